/*
 * Steers the player at a junction: entering the volume picks a side from the parent platform's
 * turn flags and hands it to the PlayerController, and hasTurned blocks further turns until a
 * player collider leaves.
 */
#include "player/TurnTrigger.h"

#include "objects/PlatformObject.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "player/PlayerController.h"

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(TurnTrigger)

namespace {
bool IsPlayer(const Platform::Collider& other) {
    return other.gameObject().layer() == Platform::Layers::NameToLayer("Player");
}
} // namespace

void TurnTrigger::OnStart() {
    Platform::Transform* parent = transform().parent();
    platform = parent ? parent->gameObject().GetComponent<InfiniteObjects::PlatformObject>() : nullptr;
}

void TurnTrigger::OnTriggerEnter(Platform::Collider& other) {
    if (!IsPlayer(other) || hasTurned) return;
    const InfiniteObjects::PlatformObject* junction = platform.Get();
    bool leftTurn = junction && junction->leftTurn;
    bool rightTurn = junction && junction->rightTurn;
    // With a single branch both arms agree: right only gives true or !false, left only gives false
    // or !true. When the flags are equal, also when no platform was found, the random value
    // decides.
    bool right = Platform::Random::Value() > 0.5f ? rightTurn : !leftTurn;
    if (PlayerController* player = PlayerController::instance) player->Turn(right, false);
    hasTurned = true;
}

void TurnTrigger::OnTriggerExit(Platform::Collider& other) {
    if (IsPlayer(other) && hasTurned) hasTurned = false;
}

} // namespace Velmora::Player
