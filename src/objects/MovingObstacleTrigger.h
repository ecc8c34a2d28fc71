#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::InfiniteObjects {

class MovingObstacleObject;

// A second trigger volume on a child of a moving obstacle, handing its contacts to the obstacle.
class MovingObstacleTrigger : public Platform::Behaviour {
    VELMORA_COMPONENT(MovingObstacleTrigger)
public:
    Platform::Ref<MovingObstacleObject> parent;

    static void Describe(Platform::TypeBuilder& t);

    void OnTriggerEnter(Platform::Collider& other) override;
};

} // namespace Velmora::InfiniteObjects
