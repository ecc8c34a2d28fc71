#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <vector>

namespace Velmora::Game {

// A volume that makes one random object just ahead of itself each time the player enters it. The
// objects are plain copies that stay as its children.
class Spawn3 : public Platform::Behaviour {
    VELMORA_COMPONENT(Spawn3)
public:
    std::vector<Platform::Ref<Platform::GameObject>> spawnObjects;
    Platform::Ref<Platform::GameObject> spawnpont;
    Platform::Vector3 position;
    Platform::Ref<Platform::GameObject> obj;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("spawnObjects", &Spawn3::spawnObjects).Field("spawnpont", &Spawn3::spawnpont);
        t.Field("position", &Spawn3::position).Field("obj", &Spawn3::obj);
    }

    static constexpr float Spread = 4;
    void OnTriggerEnter(Platform::Collider& other) override;
};

} // namespace Velmora::Game
