/*
 * Reads the stored coin total, adds `cc` through SavedValues::AddToTotal and writes the result
 * back at start.
 */
#include "shell/coin20k.h"

#include "game/SavedValues.h"
#include "platform/data/Preferences.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(coin20k)

void coin20k::OnStart() {
    Preferences::SetInt("coin", SavedValues::AddToTotal(SavedValues::ReadInt("coin20k", "coin"), cc));
}

} // namespace Velmora::Game
