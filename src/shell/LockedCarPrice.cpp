/*
 * Turns a tap on a lock cover into a notice: Tell finds the price through the enclosing cover's
 * flag key, reads the saved coins and shows the text that Message builds with Grouped.
 */
#include "shell/LockedCarPrice.h"

#include "game/SavedValues.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/widgets/UiActions.h"
#include "shell/CarLockCover.h"
#include "shell/Manager_Game.h"

#include <cstring>

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(LockedCarPrice)
VELMORA_UI_ACTION(LockedCarPrice, Tell)

std::string LockedCarPrice::Grouped(int n) {
    // Widened before negating, since the lowest int has no positive counterpart in int.
    std::string digits = std::to_string(n < 0 ? -static_cast<long long>(n) : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever a multiple of three digits remains: 25000 breaks before index
        // 2, where three are left.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

std::string LockedCarPrice::Message(const std::string& car, int price, int coins) {
    std::string head = car + ": " + Grouped(price) + " coins to unlock.\n";
    // Equal counts as enough, as in the race's own unlock check, so the shortfall below is at
    // least 1.
    if (coins >= price)
        return head + "You have " + Grouped(coins) + ": it unlocks when your next race starts.";
    return head + "You have " + Grouped(coins) + ", " + Grouped(price - coins) + " more to go.";
}

int LockedCarPrice::Price() const {
    const auto* cover = GetComponentInParent<CarLockCover>();
    if (!cover) return -1;
    for (const Manager_Game::Unlock& u : Manager_Game::UnlockTable())
        if (std::strcmp(u.key, cover->FlagKey()) == 0) return u.threshold;
    return -1;
}

void LockedCarPrice::Tell() {
    int price = Price();
    if (price < 0) {
        Log::Error("LockedCarPrice on '" + gameObject().name + "': no car lock cover above it");
        return;
    }
    int coins = SavedValues::ReadInt("LockedCarPrice", "coin");
    if (TimedNotice* n = notice) n->Show(Message(carName, price, coins));
}

} // namespace Velmora::Game
