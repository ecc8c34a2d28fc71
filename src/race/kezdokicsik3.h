#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace Velmora::Game {

// Half a second into the race, places the first three traffic cars ahead, then leaves.
class kezdokicsik3 : public Platform::Behaviour {
    VELMORA_COMPONENT(kezdokicsik3)
public:
    Platform::Ref<Platform::GameObject> Manager2;
    Platform::Ref<Platform::GameObject> obj;
    Platform::Ref<Platform::GameObject> obj2;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("Manager2", &kezdokicsik3::Manager2)
            .Field("obj", &kezdokicsik3::obj)
            .Field("obj2", &kezdokicsik3::obj2);
    }

    static constexpr float Delay = 0.5f;
    void OnStart() override;

private:
    Platform::Routine PlaceCars();
};

} // namespace Velmora::Game
