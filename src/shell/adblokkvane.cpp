#include "shell/adblokkvane.h"

#include "platform/data/Preferences.h"
#include "shell/adblock.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(adblokkvane)

void adblokkvane::OnStart() {
    vanad = Preferences::GetInt(adblock::Key);
    if (vanad == 1 && gomb) gomb->SetActive(false);
}

} // namespace Velmora::Game
