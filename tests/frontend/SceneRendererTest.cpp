#include "FrontendFixture.h"

#include "frontend/MeshLibrary.h"
#include "frontend/ShowcaseScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/media/Camera.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/ParticleSystem.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/UiRect.h"

#include <set>

using namespace Velmora::Platform;
using namespace Velmora::Frontend;
using namespace Velmora::Frontend::Testing;

namespace {

const Color kSky{0.2f, 0.4f, 0.8f, 1};

class SceneRendererTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        if (!frontend) return;
        auto scene = std::make_unique<Scene>("Test");
        GameObject* cam = scene->CreateObject("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
        camera->background = kSky;
        GameObject* sun = scene->CreateObject("sun");
        sun->transform().SetEulerAngles({90, 0, 0}); // straight down
        light = sun->AddComponent<Light>();
        engine.ReplaceActiveScene(std::move(scene));
    }

    MeshRenderer* Put(PrimitiveShape shape, Vector3 at, Vector3 size, Color color,
                      const char* material = "emissive") {
        GameObject* go = GameObject::Create("shape");
        go->transform().SetPosition(at);
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->shape = shape;
        mr->size = size;
        mr->color = color;
        mr->material = material;
        return mr;
    }

    Camera* camera = nullptr;
    Light* light = nullptr;
};

struct ShapeCase {
    PrimitiveShape shape;
    Vector3 size;
    Vector3 rotation;
};

TEST_F(SceneRendererTest, EachPrimitiveCoversTheCentreAndLeavesTheCornersToTheSky) {
    const ShapeCase cases[] = {{PrimitiveShape::Box, {2, 2, 2}, {}},
                               {PrimitiveShape::Sphere, {2, 2, 2}, {}},
                               {PrimitiveShape::Cylinder, {2, 2, 2}, {}},
                               {PrimitiveShape::Capsule, {1, 2, 1}, {}},
                               // A plane lies flat: turn it to face the camera, from its back side.
                               {PrimitiveShape::Plane, {2, 1, 2}, {90, 0, 0}}};
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        MeshRenderer* mr = Put(c.shape, {0, 0, 5}, c.size, {1, 0.5f, 0, 1});
        mr->transform().SetEulerAngles(c.rotation);
        PixelImage image = Frame();
        ASSERT_EQ(image.width, 320);
        EXPECT_TRUE(Near(PixelAt(image, 160, 90), ToRgb(1, 0.5f, 0), 2));
        EXPECT_TRUE(Near(PixelAt(image, 2, 2), ToRgb(kSky.r, kSky.g, kSky.b), 2));
        EXPECT_TRUE(Near(PixelAt(image, 317, 177), ToRgb(kSky.r, kSky.g, kSky.b), 2));
        EXPECT_EQ(frontend->sceneStats().drawCalls, 1);
        Destroy(&mr->gameObject());
        engine.Step(0);
    }
}

TEST_F(SceneRendererTest, ScreenAxesFollowTheWorld) {
    // Left-handed, y up: +x is to the right on screen and +y is up.
    Put(PrimitiveShape::Box, {2, 0, 5}, {1, 1, 1}, {1, 0, 0, 1});
    Put(PrimitiveShape::Box, {0, 1.5f, 5}, {1, 1, 1}, {0, 1, 0, 1});
    PixelImage image = Frame();
    bool redRight = false, greenTop = false;
    for (int x = 170; x < 320; ++x) redRight |= Near(PixelAt(image, x, 90), {255, 0, 0}, 2);
    for (int y = 0; y < 80; ++y) greenTop |= Near(PixelAt(image, 160, y), {0, 255, 0}, 2);
    EXPECT_TRUE(redRight);
    EXPECT_TRUE(greenTop);
}

TEST_F(SceneRendererTest, RepeatedShapesShareOneDrawCallPerShapeAndMaterial) {
    for (int i = 0; i < 100; ++i)
        Put(PrimitiveShape::Box, {float(i % 10) - 5, float(i / 10) - 5, 20}, {0.5f, 0.5f, 0.5f}, {1, 1, 1, 1},
            "");
    for (int i = 0; i < 30; ++i)
        Put(PrimitiveShape::Sphere, {float(i % 6) - 3, 3, 15}, {0.5f, 0.5f, 0.5f}, {1, 0, 1, 1}, "");
    Put(PrimitiveShape::Box, {0, -3, 10}, {1, 1, 1}, {0, 1, 1, 1}, "emissive");
    Frame();
    EXPECT_EQ(frontend->sceneStats().instances, 131);
    EXPECT_EQ(frontend->sceneStats().drawCalls, 3);
}

TEST_F(SceneRendererTest, HiddenRenderersAreNotDrawn) {
    MeshRenderer* off = Put(PrimitiveShape::Box, {0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1});
    off->SetEnabled(false);
    MeshRenderer* inactive = Put(PrimitiveShape::Box, {0, 0, 5}, {2, 2, 2}, {0, 1, 0, 1});
    inactive->gameObject().SetActive(false);
    Put(PrimitiveShape::Box, {0, 0, -5}, {2, 2, 2}, {0, 0, 1, 1}); // behind the camera
    PixelImage image = Frame();
    EXPECT_TRUE(Near(PixelAt(image, 160, 90), ToRgb(kSky.r, kSky.g, kSky.b), 2));
    EXPECT_EQ(frontend->sceneStats().instances, 0);
    EXPECT_EQ(frontend->sceneStats().culled, 1);
}

TEST_F(SceneRendererTest, ALayerWithAViewDistanceIsNotDrawnBeyondIt) {
    // A far box on a limited layer in front of a far wall on an unlimited one.
    camera->farClip = 2000;
    camera->layerCullDistances[11] = 300;
    camera->layerCullDistances[13] = 50;
    Put(PrimitiveShape::Box, {0, 0, 400}, {600, 600, 1}, {0, 0, 1, 1});
    MeshRenderer* car = Put(PrimitiveShape::Box, {0, 0, 250}, {60, 60, 4}, {1, 0, 0, 1});
    car->gameObject().SetLayer(11);
    EXPECT_TRUE(Near(PixelAt(Frame(), 160, 90), {255, 0, 0}, 2)) << "within its distance";
    car->transform().SetPosition({0, 0, 320});
    EXPECT_TRUE(Near(PixelAt(Frame(), 160, 90), {0, 0, 255}, 2)) << "beyond it";
    EXPECT_EQ(frontend->sceneStats().instances, 1);
    EXPECT_EQ(frontend->sceneStats().culled, 1);
    // Another layer's distance is its own.
    car->gameObject().SetLayer(13);
    car->transform().SetPosition({0, 0, 45});
    car->transform().SetLocalScale({0.2f, 0.2f, 1});
    EXPECT_TRUE(Near(PixelAt(Frame(), 160, 90), {255, 0, 0}, 2));
    car->transform().SetPosition({0, 0, 60});
    EXPECT_TRUE(Near(PixelAt(Frame(), 160, 90), {0, 0, 255}, 2));
}

// A second camera over the canvas: it draws only its layers, inside its own rectangle (given as
// fractions of the window or by a widget), over the UI, while the main view leaves those layers out.
TEST_F(SceneRendererTest, AnOverlayCameraDrawsItsLayersInsideItsRectangleOverTheUi) {
    const int preview = Layers::NameToLayer("UI");
    camera->hiddenLayers = {"UI"};
    // In the main view: a red box on the default layer, and beside it one on the preview layer.
    Put(PrimitiveShape::Box, {-2, -1, 6}, {1.5f, 1.5f, 1.5f}, {1, 0, 0, 1});
    Put(PrimitiveShape::Box, {2, -1, 6}, {1.5f, 1.5f, 1.5f}, {1, 0, 1, 1})->gameObject().SetLayer(preview);
    // Far below: a blue wall on the preview layer that fills the overlay's view, and a default-layer
    // box in front of it that the overlay must not draw.
    Put(PrimitiveShape::Box, {0, -500, 10}, {40, 40, 1}, {0, 0, 1, 1})->gameObject().SetLayer(preview);
    Put(PrimitiveShape::Box, {0, -500, 5}, {1, 1, 1}, {1, 1, 0, 1});
    GameObject* eye = GameObject::Create("Preview");
    eye->transform().SetPosition({0, -500, 0});
    auto* overlay = eye->AddComponent<Camera>();
    overlay->overlay = true;
    overlay->cullingLayers = {"UI"};
    // The UI under it: a green panel over the whole top right quarter.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto widget = [&](const char* name, Vector2 anchorMin, Vector2 anchorMax) {
        GameObject* w = GameObject::Create(name);
        w->transform().SetParent(&canvas->transform());
        auto* r = w->AddComponent<UiRect>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->sizeDelta = {0, 0};
        return w;
    };
    widget("Panel", {0.5f, 0}, {1, 0.5f})->AddComponent<Image>()->color = {0, 1, 0, 1};
    GameObject* frame = widget("Frame", {0.5f, 0.5f}, {0.75f, 1});
    ASSERT_EQ(Camera::main(), camera) << "an overlay is never the main camera";

    const Rgb blue{0, 0, 255}, green{0, 255, 0}, red{255, 0, 0};
    struct Case {
        const char* how;
        bool byWidget;
        int x0, y0, x1, y1; // the rectangle drawn into, in pixels of the 320 x 180 frame
    };
    for (Case c : {Case{"fractions", false, 160, 0, 320, 90}, Case{"widget", true, 160, 90, 240, 180}}) {
        SCOPED_TRACE(c.how);
        if (c.byWidget) {
            overlay->viewportWidget = frame;
        } else {
            overlay->viewportPosition = {0.5f, 0};
            overlay->viewportSize = {0.5f, 0.5f};
        }
        PixelImage image = Frame();
        int inside = 0, outside = 0;
        for (int y = 0; y < 180; y += 3)
            for (int x = 0; x < 320; x += 3) {
                bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                bool isBlue = Near(PixelAt(image, x, y), blue, 8);
                (in ? inside : outside) += in ? !isBlue : isBlue;
            }
        EXPECT_EQ(inside, 0)
            << "the overlay's rectangle is all its wall: over the panel, without the yellow box";
        EXPECT_EQ(outside, 0) << "nothing of it outside";
        // The panel under it, where the overlay does not reach.
        if (c.byWidget) {
            EXPECT_TRUE(Near(PixelAt(image, 300, 45), green, 8));
        }
        EXPECT_EQ(frontend->sceneStats().instances, 2) << "the red box and the wall: both views count";
        // The main view: the red box, not the preview-layer one beside it.
        EXPECT_TRUE(Near(PixelAt(image, 80, 125), red, 8));
        if (!c.byWidget) {
            EXPECT_TRUE(Near(PixelAt(image, 240, 125), ToRgb(kSky.r, kSky.g, kSky.b), 8));
        }
    }
    // A hidden widget: no overlay at all.
    frame->SetActive(false);
    PixelImage image = Frame();
    EXPECT_FALSE(Near(PixelAt(image, 200, 135), blue, 8));
}

TEST_F(SceneRendererTest, NearerShapesHideFartherOnesWhateverTheOrder) {
    Put(PrimitiveShape::Box, {0, 0, 4}, {1, 1, 1}, {1, 0, 0, 1});
    Put(PrimitiveShape::Sphere, {0, 0, 8}, {4, 4, 4}, {0, 1, 0, 1});
    EXPECT_TRUE(Near(PixelAt(Frame(), 160, 90), {255, 0, 0}, 2));
}

TEST_F(SceneRendererTest, SeeThroughShapesBlendOverWhatIsBehind) {
    Put(PrimitiveShape::Box, {0, 0, 10}, {8, 8, 1}, {0, 0, 1, 1});
    Put(PrimitiveShape::Box, {0, 0, 5}, {2, 2, 0.1f}, {1, 0, 0, 0.5f});
    Rgb c = PixelAt(Frame(), 160, 90);
    EXPECT_TRUE(Near(c, {128, 0, 128}, 3)) << c.r << " " << c.g << " " << c.b;
}

TEST_F(SceneRendererTest, LightFacingSurfacesAreBrighterAndFogTakesOverWithDistance) {
    // Lit from straight above: the top of a box is brighter than its front.
    camera->transform().SetPosition({0, 3, 0});
    camera->transform().SetEulerAngles({30, 0, 0});
    Put(PrimitiveShape::Box, {0, 0, 5}, {3, 3, 3}, {0.8f, 0.8f, 0.8f, 1}, "");
    PixelImage image = Frame();
    int topY = -1, frontY = -1;
    for (int y = 0; y < 180; ++y) {
        Rgb c = PixelAt(image, 160, y);
        if (!Near(c, ToRgb(kSky.r, kSky.g, kSky.b), 4)) {
            if (topY < 0) topY = y + 3;
            frontY = y - 3;
        }
    }
    ASSERT_GT(frontY, topY);
    EXPECT_GT(PixelAt(image, 160, topY).r, PixelAt(image, 160, frontY).r + 40);

    light->fog = true;
    light->fogColor = {1, 1, 0, 1};
    light->fogStart = 1;
    light->fogEnd = 2;
    EXPECT_TRUE(Near(PixelAt(Frame(), 160, (topY + frontY) / 2), {255, 255, 0}, 2));
}

// Flat-faced shapes are lit once per face, round ones per pixel: a surface facing the camera must
// come out alike either way, from a plane's front or its back, with the light behind the camera or
// behind the shape.
TEST_F(SceneRendererTest, FacesAreLitAlikeWhateverTheShapeAndFromEitherSideOfAPlane) {
    const ShapeCase cases[] = {{PrimitiveShape::Box, {2, 2, 2}, {}},
                               {PrimitiveShape::Sphere, {2, 2, 2}, {}},
                               {PrimitiveShape::Plane, {2, 1, 2}, {-90, 0, 0}}, // front to the camera
                               {PrimitiveShape::Plane, {2, 1, 2}, {90, 0, 0}}}; // back to the camera
    Rgb seen[2][4];
    for (int lightAhead = 0; lightAhead < 2; ++lightAhead) {
        light->transform().SetEulerAngles({0, lightAhead ? 0.0f : 180.0f, 0});
        for (int i = 0; i < 4; ++i) {
            MeshRenderer* mr = Put(cases[i].shape, {0, 0, 5}, cases[i].size, {0.8f, 0.6f, 0.4f, 1}, "");
            mr->transform().SetEulerAngles(cases[i].rotation);
            seen[lightAhead][i] = PixelAt(Frame(), 160, 90);
            Destroy(&mr->gameObject());
            engine.Step(0);
        }
        for (int i = 1; i < 4; ++i) {
            SCOPED_TRACE(i + lightAhead * 10);
            EXPECT_TRUE(Near(seen[lightAhead][i], seen[lightAhead][0], 3));
        }
    }
    // The light shining onto the faces seen makes them brighter than ambient light alone.
    EXPECT_GT(seen[1][0].r, seen[0][0].r + 40);
}

// Shapes wholly nearer than the fog's start are drawn without fog; one that starts near but reaches
// into the fog must still fade into it where it does.
TEST_F(SceneRendererTest, AShapeReachingIntoTheFogFromNearerThanItsStartFadesWhereItReaches) {
    camera->transform().SetPosition({0, 1, 0});
    camera->transform().SetEulerAngles({10, 0, 0});
    light->fog = true;
    light->fogColor = {1, 1, 0, 1};
    light->fogStart = 6;
    light->fogEnd = 6.5f;
    // From z = 0 to 10 under the camera: its centre is nearer than the fog, its far end is not.
    Put(PrimitiveShape::Plane, {0, 0, 5}, {4, 1, 10}, {0.2f, 0.2f, 0.8f, 1}, "");
    PixelImage image = Frame();
    int far = -1, near = -1;
    for (int y = 0; y < image.height; ++y)
        if (!Near(PixelAt(image, 160, y), ToRgb(kSky.r, kSky.g, kSky.b), 4)) {
            if (far < 0) far = y + 1;
            near = y;
        }
    ASSERT_GT(near, far);
    EXPECT_TRUE(Near(PixelAt(image, 160, far), {255, 255, 0}, 2));
    Rgb ground = PixelAt(image, 160, near);
    EXPECT_GT(ground.b, ground.r + 40);
}

TEST_F(SceneRendererTest, WithoutACameraTheFrameIsClearedAndNothingDrawn) {
    camera->SetEnabled(false);
    Put(PrimitiveShape::Box, {0, 0, 5}, {2, 2, 2}, {1, 0, 0, 1});
    PixelImage image = Frame();
    EXPECT_FALSE(Near(PixelAt(image, 160, 90), {255, 0, 0}, 40));
    EXPECT_EQ(frontend->sceneStats().instances, 0);
}

TEST_F(SceneRendererTest, TheShowcaseRoadIsDrawnInFewCallsAndIsNotBlank) {
    ShowcaseScene::Build(engine);
    PixelImage image = Frame();
    std::set<int> colours;
    for (int y = 0; y < image.height; y += 4)
        for (int x = 0; x < image.width; x += 4) {
            Rgb c = PixelAt(image, x, y);
            colours.insert((c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16));
        }
    EXPECT_GT(colours.size(), 20u);
    EXPECT_GT(frontend->sceneStats().instances, 300);
    EXPECT_LE(frontend->sceneStats().drawCalls, 12);
    // Asphalt below the centre, sky at the top.
    Rgb road = PixelAt(image, 100, 170);
    EXPECT_LT(std::abs(road.r - road.b), 20);
    EXPECT_LT(road.r, 100);
    Rgb sky = PixelAt(image, 160, 5);
    EXPECT_GT(sky.b, sky.r);
}

// Geometry only: no GL needed.
TEST(MeshLibraryTest, TrianglesFaceOutwardAndShapesFitTheUnitBox) {
    for (PrimitiveShape shape : {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Cylinder,
                                 PrimitiveShape::Capsule, PrimitiveShape::Plane}) {
        SCOPED_TRACE(static_cast<int>(shape));
        MeshData d = MeshLibrary::Build(shape, 3);
        ASSERT_FALSE(d.indices.empty());
        ASSERT_EQ(d.indices.size() % 3, 0u);
        auto vertex = [&](unsigned short i) {
            const float* v = &d.vertices[i * 6u];
            return std::pair{Vector3{v[0], v[1], v[2]}, Vector3{v[3], v[4], v[5]}};
        };
        Vector3 lo{1, 1, 1}, hi{-1, -1, -1};
        for (std::size_t i = 0; i < d.vertices.size(); i += 6)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], d.vertices[i + k]);
                hi[k] = std::max(hi[k], d.vertices[i + k]);
            }
        EXPECT_NEAR(lo.x, -0.5f, 1e-4f);
        EXPECT_NEAR(hi.x, 0.5f, 1e-4f);
        EXPECT_NEAR(hi.y, shape == PrimitiveShape::Plane ? 0.0f : 0.5f, 1e-4f);
        int inward = 0;
        for (std::size_t t = 0; t < d.indices.size(); t += 3) {
            auto [a, na] = vertex(d.indices[t]);
            auto [b, nb] = vertex(d.indices[t + 1]);
            auto [c, nc] = vertex(d.indices[t + 2]);
            Vector3 face = Vector3::Cross(b - a, c - a);
            if (face.SqrMagnitude() < 1e-12f) continue; // the pole of a sphere
            if (Vector3::Dot(face, na + nb + nc) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}

TEST(MeshLibraryTest, CapsulesKeepRoundCapsInSteps) {
    EXPECT_FLOAT_EQ(MeshLibrary::CapsuleRatio({1, 2, 1}), 2);
    EXPECT_FLOAT_EQ(MeshLibrary::CapsuleRatio({0.5f, 0.6f, 0.5f}), 1.25f);
    // Never flatter than a sphere, never longer than eight widths.
    EXPECT_FLOAT_EQ(MeshLibrary::CapsuleRatio({2, 1, 2}), 1);
    EXPECT_FLOAT_EQ(MeshLibrary::CapsuleRatio({0.1f, 5, 0.1f}), 8);
}

} // namespace

namespace {

TEST_F(SceneRendererTest, ParticlesAreDrawnAsRoundSpritesFacingTheCamera) {
    GameObject* go = GameObject::Create("sparks");
    go->transform().SetPosition({0, 0, 5});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSpeed = 0;
    ps->startSize = 2;
    ps->startLifetime = 10;
    ps->startColor = ps->endColor = {1, 0, 0, 1};
    ps->Emit(1);
    PixelImage image = Frame();
    EXPECT_EQ(frontend->particles().drawn(), 1);
    Rgb c = PixelAt(image, 160, 90);
    EXPECT_GT(c.r, 200);
    EXPECT_LT(c.g, 120);
    // Round: the corner of the sprite's square shows the sky.
    EXPECT_TRUE(Near(PixelAt(image, 160 - 28, 90 - 28), ToRgb(kSky.r, kSky.g, kSky.b), 3));
    ps->Clear();
    Frame();
    EXPECT_EQ(frontend->particles().drawn(), 0);
}

} // namespace
