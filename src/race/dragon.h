#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace Velmora::Platform {
class Rigidbody;
}

namespace Velmora::Game {

// Drives its physics body forward along the road at a steady speed (traffic, scenery vehicles).
class dragon : public Platform::Behaviour {
    VELMORA_COMPONENT(dragon)
public:
    float speed = 0; // world units per second
    // Across the road, in world units per second: set while a traffic car changes lanes.
    float sideSpeed = 0;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("speed", &dragon::speed);
    }

    void OnFixedUpdate() override;

private:
    // Found once: every traffic car looks for it each physics step.
    Platform::Ref<Platform::Rigidbody> body_;
};

} // namespace Velmora::Game
