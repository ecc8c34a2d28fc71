/*
 * Reads the flag that adblock stores and deactivates `gomb` only when it is exactly 1; otherwise
 * the object is left as it was.
 */
#include "shell/adblokkvane.h"

#include "game/SavedValues.h"
#include "platform/data/Preferences.h"
#include "shell/adblock.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(adblokkvane)

void adblokkvane::OnStart() {
    vanad = SavedValues::ReadInt("adblokkvane", adblock::Key);
    if (vanad == 1 && gomb) gomb->SetActive(false);
}

} // namespace Velmora::Game
