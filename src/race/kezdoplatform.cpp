#include "race/kezdoplatform.h"

#include "platform/core/Engine.h"
#include "race/RacePool.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(kezdoplatform)

void kezdoplatform::OnStart() {
    Manager2 = RacePool::FindHolder();
    Vector3 p = transform().position();
    // The piece under the starter comes last, as the designers' scenes expect.
    for (float ahead : {PieceLength, 2 * PieceLength, 3 * PieceLength, 0.0f})
        RacePool::SpawnRandom(Manager2, RacePool::RoadList, p + Vector3{0, 0, ahead}, transform().parent());
    Destroy(&gameObject());
}

} // namespace Velmora::Game
