/*
 * Takes elapsed game time off duration; startTime stays, so a repeated call subtracts it again.
 */
#include "game/CoroutineData.h"

#include "platform/core/Time.h"

namespace Velmora::Game {

void CoroutineData::CalcuateNewDuration() {
    duration -= Platform::Time::time() - startTime;
}

} // namespace Velmora::Game
