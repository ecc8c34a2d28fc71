/*
 * Shows the stored best score and coin total at start, and deactivates the lock objects whose
 * threshold the total has reached.
 */
#include "shell/coin.h"

#include "game/SavedValues.h"
#include "platform/data/Preferences.h"
#include "shell/SaveManager.h"

#include <string>

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(coin)

void coin::OnStart() {
    int t = SavedValues::ReadInt("coin", "coin");
    if (Cointext) Cointext->text = std::to_string(SavedValues::ReadInt("coin", SaveManager::BestScoreKey));
    if (Cointext2) Cointext2->text = std::to_string(t);
    auto hide = [](const Ref<GameObject>& o) {
        if (o) o->SetActive(false);
    };
    // Each lock needs the ones before it opened.
    if (t >= 1000) {
        // The steps are 1000, 3000, 5000 and 8000: a total of 5200 hides bl1, bl2 and bl3 and
        // leaves bl4.
        hide(bl1);
        if (t >= 3000) {
            hide(bl2);
            if (t >= 5000) {
                hide(bl3);
                if (t >= 8000) hide(bl4);
            }
        }
    }
}

} // namespace Velmora::Game
