#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace Velmora::Game {

// Copies the gear-tagged dashboard text into its 3D text, so the gear shows in the world too.
class gear : public Platform::Behaviour {
    VELMORA_COMPONENT(gear)
public:
    Platform::Ref<Platform::GameObject> obj2;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("obj2", &gear::obj2);
    }

    static constexpr const char* SourceTag = "gear";
    void OnStart() override;
    void OnUpdate() override;
};

} // namespace Velmora::Game
