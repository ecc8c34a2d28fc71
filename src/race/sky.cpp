/*
 * Follows only the camera's z; x and y are pinned to 0.
 */
#include "race/sky.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(sky)

void sky::OnUpdate() {
    if (cam) transform().SetPosition({0, 0, cam->transform().position().z});
}

} // namespace Velmora::Game
