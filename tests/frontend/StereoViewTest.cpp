/*
 * Checks the two-eye view in pictures of the showcase scene, then the projection behind it without
 * drawing. The picture tests switch stereo through the frontend and compare halves or whole frames
 * by one summed pixel difference. Input is queued as SDL events, which the next frame acts on.
 */
#include "FrontendFixture.h"

#include "frontend/SceneRenderer.h"
#include "frontend/ShowcaseScene.h"
#include "frontend/StereoView.h"
#include "platform/core/Mathf.h"
#include "platform/media/Camera.h"

#include <SDL.h>

using namespace Velmora::Platform;
using namespace Velmora::Frontend;
using namespace Velmora::Frontend::Testing;

namespace {

using StereoViewTest = FrontendTest;

// Sums the channel differences over every third column and row of two strips w wide, starting at
// ax and bx. The rows come from a, so b must be at least as tall; 0 means only that the sampled
// pixels match.
int Difference(const PixelImage& a, int ax, const PixelImage& b, int bx, int w) {
    int d = 0;
    for (int y = 0; y < a.height; y += 3)
        for (int x = 0; x < w; x += 3) {
            Rgb p = PixelAt(a, ax + x, y), q = PixelAt(b, bx + x, y);
            d += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return d;
}

TEST_F(StereoViewTest, TwoEyeViewsSideBySideWithDarkenedLensCorners) {
    ShowcaseScene::Build(engine);
    PixelImage mono = Frame();
    frontend->SetStereo(true);
    PixelImage both = Frame();
    ASSERT_EQ(both.width, 320);
    // The barrel leaves each eye's corners black, and the middle of each eye shows the road.
    for (int x : {0, 159, 160, 319}) EXPECT_TRUE(Near(PixelAt(both, x, 0), {0, 0, 0}, 1)) << x;
    EXPECT_FALSE(Near(PixelAt(both, 80, 90), {0, 0, 0}, 20));
    EXPECT_FALSE(Near(PixelAt(both, 240, 90), {0, 0, 0}, 20));
    // The eyes are alike but not the same picture.
    int eyes = Difference(both, 0, both, 160, 160);
    EXPECT_GT(eyes, 0);
    EXPECT_LT(eyes, Difference(both, 0, mono, 0, 160));
    frontend->SetStereo(false);
    EXPECT_EQ(Difference(Frame(), 0, mono, 0, 320), 0);
}

TEST_F(StereoViewTest, DraggingTurnsTheHeadAndTheRecentreKeyBringsItBack) {
    ShowcaseScene::Build(engine);
    frontend->SetStereo(true);
    PixelImage ahead = Frame();
    auto push = [&](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    push(e);
    // SDL_Event is a union, so it is cleared before reuse; bytes of the button event could
    // otherwise be read as motion fields.
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 120;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_RIGHT;
    push(e);
    PixelImage turned = Frame();
    // A drag of 120 gives a yaw of 30, a quarter for each step of xrel.
    EXPECT_FLOAT_EQ(frontend->stereo().yaw(), 30);
    EXPECT_GT(Difference(turned, 0, ahead, 0, 320), 0);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_HOME;
    push(e);
    PixelImage back = Frame();
    EXPECT_FLOAT_EQ(frontend->stereo().yaw(), 0);
    EXPECT_EQ(Difference(back, 0, ahead, 0, 320), 0);
}

} // namespace

namespace {

// An eye has half the window; it opens up and down so that it still sees as far to the sides.
TEST(StereoEye, SeesAsFarToTheSidesAsTheWholeWindowUpToAWidestView) {
    Engine engine;
    auto* camera = GameObject::Create("Eye")->AddComponent<Camera>();
    camera->fieldOfView = 55;
    const float window = 16.0f / 9;
    ViewParams mono = ViewParams::FromCamera(*camera, window);
    // At 55 degrees the half-wide eye needs twice the tangent, 2 * 0.5206 = 1.041, or about 92
    // degrees up and down: element (0, 0) stays near 1.08 while (1, 1) falls from 1.92 to 0.96.
    ViewParams eye = ViewParams::FromCamera(*camera, window / 2, 0, Quaternion::Identity(), window);
    EXPECT_NEAR(eye.projection.at(0, 0), mono.projection.at(0, 0), 1e-4f);
    EXPECT_LT(eye.projection.at(1, 1), mono.projection.at(1, 1));
    // Without a wider picture to match, the camera's own view.
    ViewParams plain = ViewParams::FromCamera(*camera, window / 2);
    EXPECT_FLOAT_EQ(plain.projection.at(1, 1), mono.projection.at(1, 1));
    camera->fieldOfView = 100;
    // Here twice the tangent would need over 134 degrees, so the cap MaxFieldOfView decides.
    eye = ViewParams::FromCamera(*camera, window / 2, 0, Quaternion::Identity(), window);
    EXPECT_NEAR(eye.projection.at(1, 1), 1 / std::tan(Mathf::Deg2Rad * ViewParams::MaxFieldOfView / 2),
                1e-4f);
}

} // namespace
