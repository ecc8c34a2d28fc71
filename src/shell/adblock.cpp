/*
 * Stores 1 under the flag's key at start, whatever was there before.
 */
#include "shell/adblock.h"

#include "platform/data/Preferences.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(adblock)

void adblock::OnStart() {
    Preferences::SetInt(Key, 1);
}

} // namespace Velmora::Game
