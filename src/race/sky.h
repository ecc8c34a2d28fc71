#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace Velmora::Game {

// The sky dome travels with the camera along the road so the player never reaches its edge.
class sky : public Platform::Behaviour {
    VELMORA_COMPONENT(sky)
public:
    Platform::Ref<Platform::GameObject> cam;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("cam", &sky::cam);
    }

    void OnUpdate() override;
};

} // namespace Velmora::Game
