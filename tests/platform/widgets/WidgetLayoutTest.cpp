/*
 * Checks how anchors, pivots, offsets and the canvas scale turn widget settings into window
 * pixels. Rectangles are worked out for whatever window size is passed in, so one widget tree can
 * be measured against several windows without being rebuilt. Later tests cover a fixed scale and
 * the order in which the canvas lists its widgets.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/UiRect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Velmora::Platform;

namespace {

struct WidgetLayout : ::testing::Test {
    Engine engine;
    Canvas* canvas = nullptr;
    void SetUp() override { canvas = GameObject::Create("Canvas")->AddComponent<Canvas>(); }
    UiRect* Widget(const char* name, Transform* parent) {
        return GameObject::Create(name, parent)->AddComponent<UiRect>();
    }
};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    // The tolerance is needed because scales such as the root of 1.5 are not exact in floating
    // point.
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(WidgetLayout, AnchorsKeepPanelsAtTheirEdgesOnEveryWindowSize) {
    // A corner badge pinned 10 units in from the bottom right, a panel inset 20 units all round and
    // a button in that panel's top left corner.
    UiRect* badge = Widget("badge", &canvas->transform());
    badge->anchorMin = badge->anchorMax = badge->pivot = {1, 1};
    badge->anchoredPosition = {-10, -10};
    badge->sizeDelta = {200, 100};
    UiRect* panel = Widget("panel", &canvas->transform());
    panel->Stretch();
    // On a stretched widget sizeDelta is added to the parent's size, so -40 leaves 20 units on
    // each side.
    panel->sizeDelta = {-40, -40};
    UiRect* button = Widget("button", &panel->transform());
    button->anchorMin = button->anchorMax = button->pivot = {0, 0};
    button->anchoredPosition = {10, 10};
    button->sizeDelta = {50, 50};

    struct Case {
        Vector2 screen;
        float scale;
    };
    const Case cases[] = {
        {{1280, 720}, 1},
        {{2560, 1440}, 2},
        // Wider than the reference: halfway between fitting width (1.5) and height (1) in log space.
        {{1920, 720}, std::sqrt(1.5f)},
        {{640, 720}, std::sqrt(0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        float s = c.scale;
        EXPECT_NEAR(canvas->ScaleFor(c.screen), s, 1e-4f);
        Rect b = badge->ScreenRect(c.screen);
        // The badge ends 10 units before the corner and measures 200 by 100, so it starts 210 and
        // 110 units before it, times the scale.
        ExpectRect(b, c.screen.x - 210 * s, c.screen.y - 110 * s, 200 * s, 100 * s);
        ExpectRect(panel->ScreenRect(c.screen), 20 * s, 20 * s, c.screen.x - 40 * s, c.screen.y - 40 * s);
        // The panel's inset of 20 and the button's own offset of 10 add up to 30.
        ExpectRect(button->ScreenRect(c.screen), 30 * s, 30 * s, 50 * s, 50 * s);
    }
}

TEST_F(WidgetLayout, CentredWidgetAndFixedScaleCanvas) {
    UiRect* w = Widget("w", &canvas->transform());
    w->sizeDelta = {300, 100};
    w->anchoredPosition = {0, 50};
    // A new widget is centred by default: x is 640 less half the width, 490. In y the offset of 50
    // and half the height cancel out.
    ExpectRect(w->ScreenRect({1280, 720}), 490, 360 + 50 - 50, 300, 100);

    // From here the window size no longer affects the scale: 300 by 100 becomes 450 by 150, and
    // the offset of 50 becomes 75.
    canvas->scaleWithScreenSize = false;
    canvas->scaleFactor = 1.5f;
    // Centred on the window, size in canvas units times the fixed scale.
    ExpectRect(w->ScreenRect({1000, 600}), 500 - 225, 300 + 75 - 75, 450, 150);
}

TEST_F(WidgetLayout, LayoutListsActiveWidgetsInDrawingOrder) {
    UiRect* a = Widget("a", &canvas->transform());
    UiRect* hidden = Widget("hidden", &canvas->transform());
    Widget("underHidden", &hidden->transform());
    UiRect* b = Widget("b", &canvas->transform());
    UiRect* bChild = Widget("bChild", &b->transform());
    // The child of this widget stays active itself but must vanish from the list along with its
    // parent.
    hidden->gameObject().SetActive(false);

    std::vector<UiNode> nodes;
    canvas->Layout({1280, 720}, nodes);
    std::vector<std::string> names;
    for (const UiNode& n : nodes) names.push_back(n.object->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "a", "b", "bChild"}));
    // Depth counts from the canvas at 0, so b is at 1 and its child at 2.
    EXPECT_EQ(nodes[3].depth, 2);
    // Layout and ScreenRect have to agree, or widgets would be listed in one place and measured in
    // another.
    EXPECT_EQ(nodes[1].rect, a->ScreenRect({1280, 720}));
    EXPECT_EQ(nodes[3].rect, bChild->ScreenRect({1280, 720}));
}

} // namespace
