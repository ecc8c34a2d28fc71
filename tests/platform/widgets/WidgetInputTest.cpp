/*
 * Sends pointer events in window pixels to the event system and checks which button or slider
 * reacts. The fixture supplies a canvas, an event system and buttons that add their names to a
 * click list. Pointer calls carry the window size because the canvas scale follows from it. No
 * test here steps the engine: hits, states and values must be right as soon as a call returns.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/UiRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::Platform;

namespace {

// This is the reference size of the canvas, so here one canvas unit is one pixel.
constexpr Vector2 Screen{1280, 720};

struct WidgetInput : ::testing::Test {
    Engine engine;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
    std::vector<std::string> clicks;

    void SetUp() override {
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
        events = &EventSystem::Ensure();
    }
    // A button whose top left corner is at (x, y) in reference units.
    Button* MakeButton(const char* name, float x, float y, float w, float h, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent ? parent : &canvas->transform());
        auto* r = go->AddComponent<UiRect>();
        // With both anchors on one point, sizeDelta is the full size; with the pivot at zero as
        // well, the position is that of the top left corner.
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = {x, y};
        r->sizeDelta = {w, h};
        auto* b = go->AddComponent<Button>();
        // The handler outlives this call, so it keeps its own copy of the name and not the
        // caller's pointer.
        std::string label = name;
        b->onClick.Add([this, label] { clicks.push_back(label); });
        return b;
    }
};

TEST_F(WidgetInput, TopmostInteractableButtonUnderThePointGetsTheClick) {
    Button* under = MakeButton("under", 100, 100, 200, 100);
    // The buttons overlap from (150, 120) to (300, 200), so (200, 150) lies in both and (110, 110)
    // in the lower one alone. This one ends at x = 350, and that edge no longer belongs to it.
    Button* over = MakeButton("over", 150, 120, 200, 100);

    struct Case {
        const char* what;
        std::function<void()> setup;
        Vector2 point;
        const char* expected; // nullptr: no click
    };
    // A button that is inactive, disabled or non-interactable lets the click through to the one
    // below and does not swallow it.
    const Case cases[] = {
        {"overlap goes to the later sibling", [] {}, {200, 150}, "over"},
        {"only the lower one there", [] {}, {110, 110}, "under"},
        {"outside both", [] {}, {50, 50}, nullptr},
        {"right edge is outside", [] {}, {350, 150}, nullptr},
        {"inactive object on top", [&] { over->gameObject().SetActive(false); }, {200, 150}, "under"},
        {"disabled component on top", [&] { over->SetEnabled(false); }, {200, 150}, "under"},
        {"non-interactable on top", [&] { over->interactable = false; }, {200, 150}, "under"},
        {"both off",
         [&] {
             over->interactable = false;
             under->gameObject().SetActive(false);
         },
         {200, 150},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share both buttons, so whatever an earlier setup switched off is switched on
        // again first.
        over->gameObject().SetActive(true);
        over->SetEnabled(true);
        over->interactable = true;
        under->gameObject().SetActive(true);
        clicks.clear();
        c.setup();
        Selectable* hit = events->Click(c.point, Screen);
        if (c.expected) {
            ASSERT_EQ(clicks.size(), 1u);
            EXPECT_EQ(clicks[0], c.expected);
            EXPECT_EQ(hit->gameObject().name, c.expected);
        } else {
            EXPECT_TRUE(clicks.empty());
            EXPECT_EQ(hit, nullptr);
        }
    }
}

TEST_F(WidgetInput, HigherCanvasWinsAndPointsScaleWithTheWindow) {
    MakeButton("front", 0, 0, 100, 100);
    Canvas* top = GameObject::Create("Top")->AddComponent<Canvas>();
    top->sortingOrder = 5;
    // Both buttons cover the same rectangle, so the choice between them falls to their canvases.
    MakeButton("popup", 0, 0, 100, 100, &top->transform());
    events->Click({50, 50}, Screen);
    // A disabled canvas takes its buttons out of the search, which uncovers the one behind.
    top->SetEnabled(false);
    events->Click({50, 50}, Screen);
    // At twice the reference size the button covers twice the pixels.
    events->Click({150, 150}, {2560, 1440});
    // At double size, pixel 150 was unit 75 and inside the button; here it is unit 150 and
    // outside. Four clicks therefore leave three entries.
    events->Click({150, 150}, Screen);
    EXPECT_EQ(clicks, (std::vector<std::string>{"popup", "front", "front"}));
}

TEST_F(WidgetInput, ClickNeedsPressAndReleaseOverTheSameButtonAndTracksStates) {
    Button* a = MakeButton("a", 0, 0, 100, 100);
    Button* b = MakeButton("b", 200, 0, 100, 100);
    events->PointerMove({50, 50}, Screen);
    EXPECT_EQ(a->State(), SelectionState::Highlighted);
    events->PointerDown({50, 50}, Screen);
    EXPECT_EQ(a->State(), SelectionState::Pressed);
    EXPECT_EQ(events->currentSelectedGameObject(), &a->gameObject());
    // The press stays with a while the hover moves on to b.
    events->PointerMove({250, 50}, Screen);
    EXPECT_TRUE(a->IsPressed());
    EXPECT_FALSE(a->IsHovered());
    EXPECT_TRUE(b->IsHovered());
    // A release over another button clicks neither of them.
    EXPECT_EQ(events->PointerUp({250, 50}, Screen), nullptr);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(a->State(), SelectionState::Selected);

    // Pressing a also selected it, and Submit acts on the selection, so no pointer is needed for
    // this click.
    events->Submit();
    EXPECT_EQ(clicks, std::vector<std::string>{"a"});
    a->interactable = false;
    EXPECT_EQ(a->State(), SelectionState::Disabled);
    EXPECT_FALSE(a->Press());
    // The button is still selected, but Submit must not click it while it is non-interactable.
    events->Submit();
    EXPECT_EQ(clicks.size(), 1u);

    // Clearing the selection, as the in-game screen does.
    events->SetSelectedGameObject(nullptr);
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(WidgetInput, SliderRaisesOnlyRealChangesWithinItsRange) {
    GameObject* go = GameObject::Create("music", &canvas->transform());
    auto* r = go->AddComponent<UiRect>();
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    r->sizeDelta = {400, 40};
    auto* s = go->AddComponent<Slider>();
    s->maxValue = 10;
    std::vector<float> seen;
    s->onValueChanged.Add([&](float v) { seen.push_back(v); });

    // The second 5 is no change, 25 is clamped to 10 and -3 to 0. The silent 7 raises nothing, and
    // 0.2 of the range gives 2, so four events remain.
    s->SetValue(5);
    s->SetValue(5);
    s->SetValue(25);
    s->SetValue(-3);
    s->SetValueWithoutNotify(7);
    EXPECT_FLOAT_EQ(s->value(), 7);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.7f);
    s->SetNormalizedValue(0.2f);
    EXPECT_EQ(seen, (std::vector<float>{5, 10, 0, 2}));

    // The pointer picks the value along the widget: a quarter of the way is 2.5, dragging follows.
    seen.clear();
    events->PointerDown({100, 20}, Screen);
    events->PointerMove({300, 20}, Screen);
    // The drag goes on past the 400-unit widget and stops at the maximum. The release at the same
    // point changes nothing and adds no event.
    events->PointerMove({900, 20}, Screen);
    events->PointerUp({900, 20}, Screen);
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 7.5f, 10}));

    seen.clear();
    s->wholeNumbers = true;
    s->SetValue(3.4f);
    s->direction = SliderDirection::RightToLeft;
    // Read from the right, pixel 100 of 400 is three quarters along: 7.5, which whole numbers
    // round to 8.
    EXPECT_FLOAT_EQ(s->ValueAt({100, 20}, r->ScreenRect(Screen)), 8);
    s->interactable = false;
    // The click would pick 8 if the slider took it; the list keeps just the 3 that came from 3.4.
    events->Click({100, 20}, Screen);
    EXPECT_EQ(seen, std::vector<float>{3});
}

TEST_F(WidgetInput, SliderOutOfRangeDesignerValueIsReportedAndClamped) {
    LogCapture log;
    GameObject* go = GameObject::Create("volume");
    // The field is written between BeginBuild and EndBuild, bypassing SetValue and its clamping,
    // as a value from a designer would be. The check runs by the time EndBuild returns.
    engine.BeginBuild();
    auto* s = go->AddComponent<Slider>();
    *static_cast<float*>(Slider::StaticType().FindField("value")->access(static_cast<Component*>(s))) = 4;
    engine.EndBuild(go);
    // The slider keeps its default maximum of 1 here, so 4 comes down to 1.
    EXPECT_FLOAT_EQ(s->value(), 1);
    EXPECT_TRUE(log.Contains("\"volume\""));
    EXPECT_TRUE(log.Contains("outside"));
}

} // namespace
