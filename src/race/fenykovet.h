#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

namespace Velmora::Game {

// Keeps a light (or anything) a fixed distance ahead of the camera along the road.
class fenykovet : public Platform::Behaviour {
    VELMORA_COMPONENT(fenykovet)
public:
    Platform::Ref<Platform::Transform> cam;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("cam", &fenykovet::cam);
    }

    static constexpr float Ahead = 100;
    void OnUpdate() override;
};

} // namespace Velmora::Game
