/*
 * Removes the cover object, if one is set, and stores 2 under "car2buy" at each start.
 */
#include "shell/kocsi1megveve.h"

#include "platform/core/Engine.h"
#include "platform/data/Preferences.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(kocsi1megveve)

void kocsi1megveve::OnStart() {
    if (takaro1) Destroy(takaro1.Get());
    Preferences::SetInt("car2buy", 2);
}

} // namespace Velmora::Game
