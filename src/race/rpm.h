#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace Velmora::Game {

// Copies the dashboard's rpm text (tagged "Finish") into its 3D text.
class rpm : public Platform::Behaviour {
    VELMORA_COMPONENT(rpm)
public:
    Platform::Ref<Platform::GameObject> obj2;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("obj2", &rpm::obj2);
    }

    static constexpr const char* SourceTag = "Finish";
    void OnStart() override;
    void OnUpdate() override;
};

} // namespace Velmora::Game
