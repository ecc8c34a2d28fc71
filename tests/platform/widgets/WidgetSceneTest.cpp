/*
 * Loads a small menu from JSON text into an engine and checks that the data alone yields laid-out
 * widgets whose bindings reach a component. The scene text names its handlers as strings such as
 * MenuProbe.Play, which the registration macros have to make known before the loader or a button
 * can resolve them. A click then travels from the event system through the hit widget to
 * MenuProbe, which appends a line to its call list for the test to compare. Bindings that cannot
 * be resolved end as log messages, which a log capture collects.
 */
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/DataLoader.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiActions.h"
#include "platform/widgets/UiRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::Platform;

namespace {

// The scene text picks a page by number, so the order matters: intArgument 1 arrives as PowerUps
// and is recorded as "Show 1".
enum class Page { Characters, PowerUps };

class MenuProbe : public Behaviour {
    VELMORA_COMPONENT(MenuProbe)
public:
    std::vector<std::string> calls;
    void Play() { calls.push_back("Play"); }
    void Rotate(bool next) { calls.push_back(next ? "Rotate next" : "Rotate previous"); }
    void Show(Page p) { calls.push_back("Show " + std::to_string(static_cast<int>(p))); }
    // std::to_string writes six decimals, so 0.25 is recorded as "Volume 0.250000"; the test
    // builds its expected text the same way.
    void Volume(float v) { calls.push_back("Volume " + std::to_string(v)); }
};
VELMORA_REGISTER_COMPONENT(MenuProbe)
VELMORA_UI_ACTION(MenuProbe, Play)
VELMORA_UI_ACTION(MenuProbe, Rotate)
VELMORA_UI_ACTION(MenuProbe, Show)
VELMORA_UI_ACTION(MenuProbe, Volume)

constexpr const char* Menu = R"({
  "objects": [
    { "name": "Menu", "components": { "MenuProbe": {} } },
    { "name": "Canvas", "components": { "Canvas": { "referenceResolution": [1280, 720] } },
      "children": [
        { "name": "Title", "components": {
            "UiRect": { "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 80] },
            "Text": { "text": "Velmora", "fontSize": 48, "alignment": "MiddleCenter", "color": [1, 0.8, 0, 1] } } },
        { "name": "Play", "components": {
            "UiRect": { "sizeDelta": [200, 60] },
            "Image": { "sprite": "button" },
            "Button": { "onClick": [
                { "target": { "object": "Menu" }, "method": "MenuProbe.Play" },
                { "target": { "object": "Menu" }, "method": "MenuProbe.Rotate", "boolArgument": true },
                { "target": { "object": "Menu" }, "method": "MenuProbe.Show", "intArgument": 1 } ] } } },
        { "name": "Music", "components": {
            "UiRect": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [400, 40] },
            "Slider": { "value": 0.7, "onValueChanged": [
                { "target": { "object": "Menu" }, "method": "MenuProbe.Volume", "dynamic": true } ] } } },
        { "name": "Broken", "components": {
            "UiRect": { "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [40, 40] },
            "Button": { "onClick": [ { "target": { "object": "Canvas" }, "method": "MenuProbe.Play" },
                                     { "target": null, "method": "Nobody.Nothing" } ] } } }
      ] }
  ]
})";

TEST(WidgetScene, UiDescribedInSceneDataLaysOutAndCallsItsBindings) {
    Engine engine;
    LogCapture log;
    DataReport report;
    auto scene = DataLoader::LoadSceneText(engine, "menu.json", Menu, "Menu", 0, nullptr, report);
    ASSERT_TRUE(scene) << report.ToString();
    engine.ReplaceActiveScene(std::move(scene));
    engine.Step(0.02f);

    // The broken bindings are reported when the scene starts, naming the widget and the binding.
    EXPECT_TRUE(log.Contains("\"Broken\" onClick[0]: target \"Canvas\" has no MenuProbe component"));
    EXPECT_TRUE(log.Contains("\"Broken\" onClick[1]: no widget action \"Nobody.Nothing\""));

    Scene& s = engine.ActiveScene();
    auto* probe = s.Find("Menu")->GetComponent<MenuProbe>();
    auto* title = s.FindPath("Canvas/Title")->GetComponent<Text>();
    EXPECT_EQ(title->alignment, TextAlignment::MiddleCenter);
    EXPECT_EQ(title->fontSize, 48);
    EXPECT_EQ(s.FindPath("Canvas/Play")->GetComponent<Image>()->sprite, "button");
    // The bar is 80 reference units high on a 1280 by 720 canvas; at 2560 by 1440 the scale is 2,
    // which gives 160. Its anchors span the full width with no extra size, hence 2560.
    Rect bar = title->GetComponent<UiRect>()->ScreenRect({2560, 1440});
    EXPECT_EQ(bar, (Rect{0, 0, 2560, 160}));

    EventSystem& events = EventSystem::Ensure();
    Selectable* hit = events.Click({1280, 720}, {2560, 1440}); // the centre of the window is Play
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject().name, "Play");
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Play", "Rotate next", "Show 1"}));

    probe->calls.clear();
    auto* music = s.FindPath("Canvas/Music")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(music->value(), 0.7f);
    // At this window size the scale is 1, and the slider's 400 by 40 box sits in the bottom left
    // corner, covering x 0 to 400 and y 680 to 720. A click at x = 100 is a quarter of the way
    // along, so the value goes from 0.7 to 0.25.
    events.Click({100, 700}, {1280, 720});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Volume " + std::to_string(0.25f)}));

    // The messages from the scene's start are dropped, so the count of two is made by the press
    // alone, one for each of the button's unresolved bindings.
    log.Clear();
    s.FindPath("Canvas/Broken")->GetComponent<Button>()->Press();
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("Button \"Broken\" onClick: no widget action \"Nobody.Nothing\""));
}

} // namespace
