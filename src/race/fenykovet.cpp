/*
 * A camera at z 250 puts this at z 350 with its own x and y kept; without a camera it stays put.
 */
#include "race/fenykovet.h"

#include "platform/core/GameObject.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(fenykovet)

void fenykovet::OnUpdate() {
    if (!cam) return;
    Vector3 p = transform().position();
    transform().SetPosition({p.x, p.y, cam->position().z + Ahead});
}

} // namespace Velmora::Game
