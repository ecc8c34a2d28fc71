/*
 * Checks quads, cached text, mesh picking and the developer window by reading pixels or results
 * back at 320x180. The quad tests skip the scene: they hand a callback to one helper, which clears
 * to black, runs it between Begin and End and reads the picture, so lit pixels can come only from
 * those quads. The picking and overlay tests build the showcase scene instead, and the overlay
 * test draws whole frames.
 */
#include "FrontendFixture.h"

#include "frontend/DevOverlay.h"
#include "frontend/ScenePicker.h"
#include "frontend/Screenshot.h"
#include "frontend/ShowcaseScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/media/Camera.h"

#include <SDL.h>

using namespace Velmora::Platform;
using namespace Velmora::Frontend;
using namespace Velmora::Frontend::Testing;

namespace {

class UiDrawingTest : public FrontendTest {
protected:
    // Draws quads over a black frame and reads it back.
    template <typename F> PixelImage DrawUi(F&& draw) {
        SceneRenderer::Clear({0, 0, 0, 1});
        frontend->ui().Begin(320, 180);
        draw(frontend->ui());
        frontend->ui().End();
        return Screenshot::Read(320, 180);
    }
    // Counts pixels with red over 128 from (x0, y0) up to, but not including, (x1, y1); nothing is
    // clipped to the image here.
    static int Lit(const PixelImage& image, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += PixelAt(image, x, y).r > 128;
        return n;
    }
};

TEST_F(UiDrawingTest, TextIsDrawnInsideItsRectangleOnly) {
    ASSERT_TRUE(frontend->text().ready()) << "no TrueType font (fonts-dejavu-core)";
    const TextTexture* t = frontend->text().Get("Score 120", 24);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->width, 60);
    EXPECT_GT(t->height, 15);
    PixelImage image = DrawUi([&](UiRenderer& ui) {
        UiQuad q;
        q.x = 40, q.y = 30, q.w = float(t->width), q.h = float(t->height);
        q.texture = t->texture;
        ui.Draw(q);
    });
    EXPECT_GT(Lit(image, 40, 30, 40 + t->width, 30 + t->height), 80);
    EXPECT_EQ(Lit(image, 0, 0, 320, 28), 0);
    EXPECT_EQ(Lit(image, 40 + t->width + 2, 0, 320, 180), 0);
    // The same string comes from the cache; a new one adds an entry.
    std::size_t cached = frontend->text().cachedCount();
    EXPECT_EQ(frontend->text().Get("Score 120", 24), t);
    frontend->text().Get("Score 130", 24);
    EXPECT_EQ(frontend->text().cachedCount(), cached + 1);
}

TEST_F(UiDrawingTest, UnusedTextIsDroppedAfterAWhile) {
    frontend->text().Get("old score", 20);
    std::size_t cached = frontend->text().cachedCount();
    // Nothing asks for the string during these 200 frame ends, so an entry must go within them;
    // the test does not fix the exact number.
    for (int i = 0; i < 200; ++i) frontend->text().EndFrame();
    EXPECT_LT(frontend->text().cachedCount(), cached);
}

// One row of the table below: a mode and share, and the quarters expected to be lit. With
// FillMode::None the share has no effect, as 0.1 still fills the quad.
struct FillCase {
    FillMode mode;
    float fill;
    // Which quarter of the quad is drawn: top-left, top-right, bottom-left, bottom-right.
    bool tl, tr, bl, br;
};

TEST_F(UiDrawingTest, FillsShowOnlyTheirShare) {
    // Horizontal grows from the left and Vertical from the bottom. Radial starts at the top and
    // runs clockwise: 0.25 lights the top right, 0.75 all but the top left.
    const FillCase cases[] = {{FillMode::None, 0.1f, true, true, true, true},
                              {FillMode::Horizontal, 0.5f, true, false, true, false},
                              {FillMode::Vertical, 0.5f, false, false, true, true},
                              {FillMode::Radial, 0.25f, false, true, false, false},
                              {FillMode::Radial, 0.75f, false, true, true, true},
                              {FillMode::Radial, 0.0f, false, false, false, false}};
    for (const FillCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 100 + static_cast<int>(c.fill * 100));
        PixelImage image = DrawUi([&](UiRenderer& ui) {
            UiQuad q;
            q.x = 100, q.y = 40, q.w = 100, q.h = 100;
            q.fillMode = c.mode;
            q.fill = c.fill;
            ui.Draw(q);
        });
        // The quad spans x 100..200 and y 40..140, so each sample lies 30 pixels from the centre
        // (150, 90) both ways, clear of the edges between quarters.
        EXPECT_EQ(PixelAt(image, 120, 60).r > 128, c.tl);
        EXPECT_EQ(PixelAt(image, 180, 60).r > 128, c.tr);
        EXPECT_EQ(PixelAt(image, 120, 120).r > 128, c.bl);
        EXPECT_EQ(PixelAt(image, 180, 120).r > 128, c.br);
    }
}

TEST_F(UiDrawingTest, RoundedCornersLeaveTheCornerPixelEmptyAndQuadsOfOneTextureShareACall) {
    PixelImage image = DrawUi([&](UiRenderer& ui) {
        for (int i = 0; i < 5; ++i) {
            UiQuad q;
            q.x = 10 + i * 60.0f, q.y = 10, q.w = 50, q.h = 50, q.radius = 12;
            ui.Draw(q);
        }
    });
    // The corner arc has its centre at (22, 22) and radius 12; the middle of pixel (10, 10) is
    // about 16 away, so it stays black.
    EXPECT_EQ(PixelAt(image, 10, 10).r, 0);
    EXPECT_GT(PixelAt(image, 35, 35).r, 250);
    EXPECT_GT(PixelAt(image, 35, 11).r, 250);
    // None of the five sets a texture, so they can share one batch.
    EXPECT_EQ(frontend->ui().drawCalls(), 1);
}

TEST_F(UiDrawingTest, ThePickerFindsTheNearestMeshUnderThePoint) {
    ShowcaseScene::Build(engine);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    // The leading car sits straight ahead of the camera, a little below the centre.
    GameObject* hit = ScenePicker::Pick(engine.ActiveScene(), *camera, 160, 115, 320, 180);
    ASSERT_NE(hit, nullptr);
    // The ray hits a mesh that is a child of the car, so the name is looked up one level higher.
    ASSERT_NE(hit->transform().parent(), nullptr);
    EXPECT_EQ(hit->transform().parent()->gameObject().name, "car");
    EXPECT_EQ(ScenePicker::Pick(engine.ActiveScene(), *camera, 160, 2, 320, 180), nullptr); // the sky
}

TEST_F(UiDrawingTest, TheOverlayKeyShowsTheDeveloperWindow) {
    ShowcaseScene::Build(engine);
    Rgb before = PixelAt(Frame(), 40, 40);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F1;
    key.key.keysym.scancode = SDL_SCANCODE_F1;
    key.key.windowID = frontend->window().windowId();
    SDL_PushEvent(&key);
    Frame();
    ASSERT_TRUE(frontend->overlay().visible());
    Rgb after = PixelAt(Frame(), 40, 40);
    EXPECT_FALSE(Near(before, after, 30));
    SDL_PushEvent(&key);
    Frame();
    EXPECT_FALSE(frontend->overlay().visible());
    EXPECT_TRUE(Near(PixelAt(Frame(), 40, 40), before, 4));
}

} // namespace
