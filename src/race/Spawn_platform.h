#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace Velmora::Game {

// On every road piece: driving onto it lays the next piece ahead, leaving it returns it to the pool.
class Spawn_platform : public Platform::Behaviour {
    VELMORA_COMPONENT(Spawn_platform)
public:
    Platform::Ref<Platform::GameObject> Manager;
    Platform::Vector3 position;
    Platform::Ref<Platform::GameObject> obj;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("Manager", &Spawn_platform::Manager).Field("position", &Spawn_platform::position);
        t.Field("obj", &Spawn_platform::obj);
    }

    // Four pieces ahead, a little short of 4 x 95.4 so consecutive pieces overlap slightly.
    static constexpr float Ahead = 381.3f;
    void OnStart() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void OnTriggerExit(Platform::Collider& other) override;
};

} // namespace Velmora::Game
