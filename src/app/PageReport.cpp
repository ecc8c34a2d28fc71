/*
 * Describes the current screen as JSON: the scene, the time, the window size, the buttons a click
 * would reach, the coins and the state of a race. Each canvas is laid out afresh, and its buttons
 * are filtered by the same lookup of the widget at a point that the front end offers. Layout and
 * lookup use drawable pixels; only the reported numbers are converted to window points.
 */
#include "app/PageReport.h"

#include "frontend/Frontend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Text.h"
#include "shell/Manager_Game.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

namespace Velmora::App {

using namespace Platform;

namespace {
// Climbs from `inner` through its parents, so an object counts as holding itself. A null `inner`
// gives false.
bool IsOrHolds(const GameObject* outer, const GameObject* inner) {
    for (const Transform* t = inner ? &inner->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == outer) return true;
    return false;
}
} // namespace

std::string PageReport(Frontend::Frontend& frontend, long long frame) {
    nlohmann::ordered_json j;
    j["scene"] = SceneManager::ActiveSceneName();
    j["frame"] = frame;
    j["time"] = std::round(frontend.engine().time * 1000) / 1000;
    // Layout is in drawable pixels, clicks arrive in window points (fewer on high-DPI screens).
    int ww = frontend.window().pointWidth(), wh = frontend.window().pointHeight();
    float w = float(frontend.window().width()), h = float(frontend.window().height());
    // One factor from the width serves both axes: 1440 points over 2880 pixels is 0.5, so x = 600
    // is reported as 300. A zero width falls back to 1 to avoid the division.
    float scale = w > 0 ? float(ww) / w : 1;
    j["width"] = ww;
    j["height"] = wh;
    nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
    std::vector<UiNode> nodes;
    for (Canvas* c : Canvas::Roots()) {
        // Layout appends, so without this the buttons of earlier canvases would be listed again.
        nodes.clear();
        c->Layout({w, h}, nodes);
        for (const UiNode& n : nodes) {
            auto* button = n.object->GetComponent<Button>();
            if (!button || !button->IsInteractable()) continue;
            // Only what a click at its centre reaches: nothing drawn over it, inside the window.
            Vector2 centre = n.rect.center();
            if (centre.x < 0 || centre.y < 0 || centre.x >= w || centre.y >= h) continue;
            // The topmost widget may be the button's own label, so a child of the button counts as
            // a hit too.
            if (!IsOrHolds(n.object, frontend.WidgetAt(centre))) continue;
            auto* label = n.object->GetComponentInChildren<Text>();
            buttons.push_back({{"name", n.object->name},
                               {"text", label ? label->text : ""},
                               {"x", n.rect.x * scale},
                               {"y", n.rect.y * scale},
                               {"width", n.rect.width * scale},
                               {"height", n.rect.height * scale}});
        }
    }
    j["buttons"] = buttons;
    j["coins"] = Preferences::GetInt("coin");
    // Without a race manager the "race" key is left out altogether.
    if (Game::Manager_Game* m = Game::Manager_Game::instance)
        j["race"] = {{"score", m->score}, {"passes", m->passes()}, {"crashed", m->crashed()}};
    return j.dump();
}

} // namespace Velmora::App
