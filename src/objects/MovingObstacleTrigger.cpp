#include "objects/MovingObstacleTrigger.h"

#include "objects/MovingObstacleObject.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace Velmora::InfiniteObjects {

VELMORA_REGISTER_COMPONENT(MovingObstacleTrigger)

void MovingObstacleTrigger::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("parent", &MovingObstacleTrigger::parent);
}

void MovingObstacleTrigger::OnTriggerEnter(Platform::Collider& other) {
    MovingObstacleObject* obstacle = parent.Get();
    if (!obstacle) return;
    // A volume carried by the obstacle's own body already reaches the obstacle; handing it on as
    // well would report the one hit twice.
    auto* own = GetComponent<Platform::Collider>();
    Platform::Rigidbody* body = own ? own->attachedRigidbody() : nullptr;
    if (body && &body->gameObject() == &obstacle->gameObject()) return;
    obstacle->OnTriggerEnter(other);
}

} // namespace Velmora::InfiniteObjects
