#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Text.h"

namespace Velmora::Game {

// The menu's headset switch, called by its button (scene data). The first time on, it wakes `starter` (an
// object carrying `vr`) so the device is started as a scene would start it; after that it switches the stereo
// view directly. The view stays as chosen for the scenes that follow.
class VrToggle : public Platform::Behaviour {
    VELMORA_COMPONENT(VrToggle)
public:
    Platform::Ref<Platform::GameObject> starter;
    Platform::Ref<Platform::Text> label;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("starter", &VrToggle::starter).Field("label", &VrToggle::label);
    }

    void OnUpdate() override;
    void Toggle();
};

} // namespace Velmora::Game
