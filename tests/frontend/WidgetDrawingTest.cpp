/*
 * Checks canvas widgets and world text by building them in code, drawing frames and testing single
 * pixels or counts of lit ones. The fixture starts with an empty scene and one canvas. Widgets are
 * placed in 1280x720 reference units, while pixels and mouse positions are in the 320x180 window,
 * so the two differ by a factor of four. Mouse and touch input is pushed onto the SDL queue and
 * has its effect in the next Frame, so a test must draw between an input and its check.
 */
#include "FrontendFixture.h"

#include "frontend/DevOverlay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/media/Camera.h"
#include "platform/media/MeshRenderer.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Material.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/TextMesh.h"
#include "platform/widgets/UiRect.h"

#include <SDL.h>

using namespace Velmora::Platform;
using namespace Velmora::Frontend;
using namespace Velmora::Frontend::Testing;

namespace {

// A 1280x720 canvas drawn on the 320x180 test window: a quarter of every reference unit.
class WidgetDrawingTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // With no frontend the setup ends here and canvas stays null.
        if (!frontend) return;
        engine.ReplaceActiveScene(std::make_unique<Scene>("Ui"));
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // Places a widget by its centre, while the pivot is the middle, measured from the top left of
    // the parent, or of the canvas when parent is null. Both anchors sit in one corner, so
    // sizeDelta is the size itself: centre {320, 360} and size {200, 200} cover pixels x 55..105
    // and y 65..115.
    GameObject* Widget(const char* name, Vector2 centre, Vector2 size, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name, &(parent ? parent : canvas)->transform());
        auto* r = go->AddComponent<UiRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->anchoredPosition = centre;
        r->sizeDelta = size;
        return go;
    }

    // Queues one event of the left button or of motion, in window pixels and not canvas units.
    // Motion and button events fill different members of the SDL_Event union, hence the two
    // branches; both carry the id of the test window.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
            e.motion.windowID = frontend->window().windowId();
        } else {
            e.button.x = x, e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.windowID = frontend->window().windowId();
        }
        SDL_PushEvent(&e);
    }

    GameObject* canvas = nullptr;
};

struct Clicks : Behaviour {
    int count = 0;
    void OnClick() { ++count; }
};

TEST_F(WidgetDrawingTest, LabelsAreDrawnWhereTheirAlignmentPutsThemInsideTheirBox) {
    const TextAlignment cases[] = {TextAlignment::UpperLeft, TextAlignment::MiddleCenter,
                                   TextAlignment::LowerRight};
    GameObject* panel = Widget("Panel", {640, 360}, {800, 400});
    panel->AddComponent<Image>()->color = {0, 0, 0.5f, 1};
    auto* label = panel->AddComponent<Text>();
    label->text = "Best Score 4200";
    label->fontSize = 48;
    for (TextAlignment a : cases) {
        SCOPED_TRACE(static_cast<int>(a));
        label->alignment = a;
        PixelImage image = Frame();
        ASSERT_EQ(frontend->presenter().drawnText().size(), 1u);
        const DrawnText& t = frontend->presenter().drawnText()[0];
        // The panel is 800x400 at the centre of 1280x720: 200x100 pixels here, from (60, 40).
        EXPECT_FLOAT_EQ(t.box.x, 60);
        EXPECT_FLOAT_EQ(t.box.width, 200);
        EXPECT_GE(t.ink.x, t.box.x);
        EXPECT_LE(t.ink.x + t.ink.width, t.box.xMax() + 1);
        // The alignment's number counts the nine places row by row: 4 gives col 1 and row 1, so
        // half the free space lies left of the ink and half above it; 8 gives 2 and 2, all of it.
        int col = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
        EXPECT_NEAR(t.ink.x - t.box.x, (t.box.width - t.ink.width) * 0.5f * col, 1);
        EXPECT_NEAR(t.ink.y - t.box.y, (t.box.height - t.ink.height) * 0.5f * row, 1);
        // White glyph pixels inside the ink box, none of them outside the panel.
        int lit = 0;
        // The panel has no green, so green over 160 can only be glyph.
        for (int y = int(t.ink.y); y < int(t.ink.y + t.ink.height); ++y)
            for (int x = int(t.ink.x); x < int(t.ink.x + t.ink.width); ++x)
                lit += PixelAt(image, x, y).g > 160;
        EXPECT_GT(lit, 40);
        // The panel's own colour shows beside the text.
        EXPECT_TRUE(
            Near(PixelAt(image, col == 0 ? 255 : 62, int(t.ink.y + t.ink.height * 0.5f)), {0, 0, 128}, 2));
    }
}

TEST_F(WidgetDrawingTest, AClickOnAButtonRaisesItsEventAndHoverAndPressChangeItsLook) {
    GameObject* go = Widget("Play", {640, 360}, {400, 200});
    auto* image = go->AddComponent<Image>();
    image->color = {1, 1, 1, 1};
    auto* button = go->AddComponent<Button>();
    button->normalColor = {0, 1, 0, 1};
    button->highlightedColor = {1, 1, 0, 1};
    button->pressedColor = {1, 0, 0, 1};
    auto* clicks = go->AddComponent<Clicks>();
    button->onClick.Add(clicks, &Clicks::OnClick);

    EXPECT_TRUE(Near(PixelAt(Frame(), 160, 90), {0, 255, 0}, 2));
    Mouse(SDL_MOUSEMOTION, 160, 90);
    EXPECT_TRUE(Near(PixelAt(Frame(), 160, 90), {255, 255, 0}, 2));
    Mouse(SDL_MOUSEBUTTONDOWN, 160, 90);
    EXPECT_TRUE(Near(PixelAt(Frame(), 160, 90), {255, 0, 0}, 2));
    EXPECT_EQ(clicks->count, 0);
    Mouse(SDL_MOUSEBUTTONUP, 160, 90);
    Frame();
    EXPECT_EQ(clicks->count, 1);
    // Pressed on the button, released away from it: no click.
    Mouse(SDL_MOUSEBUTTONDOWN, 160, 90);
    // The button covers x 110..210 and y 65..115, so (10, 10) is well outside. All three events
    // are queued before one Frame, which must therefore take them in order.
    Mouse(SDL_MOUSEMOTION, 10, 10);
    Mouse(SDL_MOUSEBUTTONUP, 10, 10);
    Frame();
    EXPECT_EQ(clicks->count, 1);
}

TEST_F(WidgetDrawingTest, ATouchTapClicksLikeTheMouse) {
    GameObject* go = Widget("Play", {640, 360}, {400, 200});
    auto* button = go->AddComponent<Button>();
    auto* clicks = go->AddComponent<Clicks>();
    button->onClick.Add(clicks, &Clicks::OnClick);
    Frame();
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event e{};
        e.type = type;
        // SDL gives touch positions as fractions of the window, so this is pixel (160, 90), the
        // middle of the button.
        e.tfinger.x = 0.5f, e.tfinger.y = 0.5f;
        SDL_PushEvent(&e);
    }
    Frame();
    EXPECT_EQ(clicks->count, 1);
}

TEST_F(WidgetDrawingTest, ACutoffMaterialFillsTheImageFromTheBottom) {
    GameObject* icon = Widget("Icon", {640, 360}, {400, 400});
    auto* image = icon->AddComponent<Image>();
    image->color = {1, 1, 1, 1};
    GameObject* holder = GameObject::Create("IconMaterial");
    auto* material = holder->AddComponent<Material>();
    material->SetFloat("_Cutoff", 0.25f);
    // The image refers to the material, so the later SetFloat shows in the next frame without
    // assigning it again.
    image->material = material;
    PixelImage image1 = Frame();
    // 100 pixels tall from y 40: the lowest quarter is drawn.
    EXPECT_GT(PixelAt(image1, 160, 135).r, 250);
    EXPECT_LT(PixelAt(image1, 160, 100).r, 250);
    material->SetFloat("_Cutoff", 1);
    EXPECT_GT(PixelAt(Frame(), 160, 45).r, 250);
}

TEST_F(WidgetDrawingTest, SlidersShowTheirValueAndFollowADrag) {
    GameObject* go = Widget("Music", {640, 360}, {800, 80});
    auto* slider = go->AddComponent<Slider>();
    // Set before the listener is added, so seen can hold only what comes after, from the drag.
    slider->SetValue(0.25f);
    std::vector<float> seen;
    slider->onValueChanged.Add([&](float v) { seen.push_back(v); });
    Frame();
    // The track spans x 60..260 here; the fill reaches a quarter of it.
    Rgb fill = PixelAt(Frame(), 80, 90), empty = PixelAt(Frame(), 220, 90);
    // A quarter of 200 pixels ends at x 110: 80 is inside the fill, 220 beyond it.
    EXPECT_GT(fill.b, 200);
    EXPECT_LT(empty.b, 100);
    Mouse(SDL_MOUSEBUTTONDOWN, 160, 90);
    // The drag ends at (210 - 60) / 200 = 0.75 of the track, and the fill then reaches x 210, past
    // the pixel read at 200.
    Mouse(SDL_MOUSEMOTION, 210, 90);
    Mouse(SDL_MOUSEBUTTONUP, 210, 90);
    Frame();
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(slider->value(), 0.75f, 0.01f);
    EXPECT_GT(PixelAt(Frame(), 200, 90).b, 200);
}

TEST_F(WidgetDrawingTest, DisabledAndInactiveWidgetsAreNotDrawn) {
    GameObject* a = Widget("A", {320, 360}, {200, 200});
    a->AddComponent<Image>()->color = {1, 0, 0, 1};
    // A is hidden through its component and B through its whole object; their centres fall on
    // pixels (80, 90) and (240, 90).
    a->GetComponent<Image>()->SetEnabled(false);
    GameObject* b = Widget("B", {960, 360}, {200, 200});
    b->AddComponent<Image>()->color = {0, 1, 0, 1};
    b->SetActive(false);
    PixelImage image = Frame();
    EXPECT_FALSE(Near(PixelAt(image, 80, 90), {255, 0, 0}, 30));
    EXPECT_FALSE(Near(PixelAt(image, 240, 90), {0, 255, 0}, 30));
}

} // namespace

namespace {

TEST_F(WidgetDrawingTest, TextMeshesAreDrawnInTheWorldAtTheirObject) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->background = {0, 0, 0, 1};
    GameObject* sign = GameObject::Create("kmh");
    sign->transform().SetPosition({0, 0, 5});
    sign->transform().SetEulerAngles({0, 180, 0}); // facing the camera
    auto* mesh = sign->AddComponent<TextMesh>();
    mesh->text = "188";
    mesh->color = {1, 1, 1, 1};
    mesh->characterSize = 1.5f;
    PixelImage centred = Frame();
    EXPECT_EQ(frontend->textMeshes().drawn(), 1);
    // Counts lit pixels over the full height in columns x0 up to, but not including, x1, so only
    // the sideways spread of the text matters.
    auto litIn = [](const PixelImage& image, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = x0; x < x1; ++x) n += PixelAt(image, x, y).r > 128;
        return n;
    };
    EXPECT_GT(litIn(centred, 120, 160), 20);
    EXPECT_GT(litIn(centred, 160, 200), 20);
    // Anchored at its left end, the text lies right of the object only.
    mesh->anchor = TextAlignment::MiddleLeft;
    PixelImage left = Frame();
    // The object projects to column 160; two columns of slack are left on the side that must stay
    // empty.
    EXPECT_EQ(litIn(left, 0, 158), 0);
    EXPECT_GT(litIn(left, 160, 320), 40);
    // Turned away, the text reads backwards from here: its anchored end is now on the left.
    sign->transform().SetEulerAngles({0, 0, 0});
    PixelImage back = Frame();
    EXPECT_EQ(litIn(back, 162, 320), 0);
    EXPECT_GT(litIn(back, 0, 160), 40);
    // Behind the camera: nothing.
    sign->transform().SetPosition({0, 0, -5});
    EXPECT_EQ(litIn(Frame(), 0, 320), 0);
}

} // namespace

namespace {

TEST_F(WidgetDrawingTest, ATurnedWidgetIsDrawnTurnedAboutItsPivotAsANeedleIs) {
    // A needle 40 wide and 400 tall whose pivot is its bottom end, at the screen's centre.
    GameObject* needle = Widget("Needle", {640, 360}, {40, 400});
    needle->GetComponent<UiRect>()->pivot = {0.5f, 1};
    needle->AddComponent<Image>()->color = {1, 1, 1, 1};
    auto lit = [](const PixelImage& image, int x, int y) { return PixelAt(image, x, y).r > 128; };
    PixelImage upright = Frame();
    EXPECT_TRUE(lit(upright, 160, 70));  // above the pivot
    EXPECT_FALSE(lit(upright, 120, 88)); // left of it
    // A quarter turn that looks counter-clockwise lays it towards the left.
    needle->transform().SetLocalEulerAngles({0, 0, 90});
    PixelImage turned = Frame();
    EXPECT_FALSE(lit(turned, 160, 70));
    // The needle is 10x100 pixels and now covers x 60..160 and y 85..95. Turned about its own
    // middle it would lie at y 35..45 and miss (120, 88); turned the other way it would cover
    // (200, 88).
    EXPECT_TRUE(lit(turned, 120, 88));
    EXPECT_FALSE(lit(turned, 200, 88));
}

} // namespace

namespace {

TEST_F(WidgetDrawingTest, TheOverlayPinsTheWidgetUnderTheMouseBeforeAnyMeshBehindIt) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    GameObject* box = GameObject::Create("Box");
    box->transform().SetPosition({0, 0, 5});
    box->AddComponent<MeshRenderer>()->size = {4, 4, 4};
    GameObject* panel = Widget("Panel", {320, 360}, {400, 400});
    panel->AddComponent<Image>();
    frontend->overlay().SetVisible(true);
    // Moves the mouse and draws a frame first, so the new position is handled before the button
    // goes down; then clicks, draws again and returns what is pinned. Mouse() sends the left
    // button, so the right one is built here.
    auto rightClickAt = [&](int x, int y) {
        Mouse(SDL_MOUSEMOTION, x, y);
        Frame();
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_RIGHT;
            e.button.x = x, e.button.y = y;
            e.button.windowID = frontend->window().windowId();
            SDL_PushEvent(&e);
        }
        Frame();
        return frontend->overlay().pinned();
    };
    EXPECT_EQ(rightClickAt(80, 90), panel); // the panel covers the left of the screen
    EXPECT_EQ(rightClickAt(170, 90), box);  // the box shows in the middle
    // Nothing lies here, and the pin on the box from the click before must be cleared.
    EXPECT_EQ(rightClickAt(300, 10), nullptr);
}

} // namespace
