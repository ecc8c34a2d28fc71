/*
 * Reads the derived class's flag once at start and destroys the cover on 2; other values leave it
 * standing.
 */
#include "shell/CarLockCover.h"

#include "game/SavedValues.h"
#include "platform/core/Engine.h"
#include "platform/data/Preferences.h"

namespace Velmora::Game {

using namespace Platform;

void CarLockCover::OnStart() {
    flag = SavedValues::ReadInt(gameObject().name, FlagKey());
    if (flag == 2 && takaro11) Destroy(takaro11.Get());
}

} // namespace Velmora::Game
