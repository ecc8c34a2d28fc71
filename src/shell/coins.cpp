#include "shell/coins.h"

#include "game/DataManager.h"

#include <string>

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(coins)

void coins::OnUpdate() {
    if (!statsCoinsText || !DataManager::instance) return;
    int total = DataManager::instance->GetTotalCoins(true);
    // Only a changed total is formatted again, so the label costs nothing per frame.
    if (total == shown_ && !statsCoinsText->text.empty()) return;
    shown_ = total;
    statsCoinsText->text = std::to_string(total);
}

} // namespace Velmora::Game
