#pragma once

#include "platform/core/Behaviour.h"
#include "platform/media/AudioClipRef.h"

namespace Velmora::Game {

// A pick-up chime: one clip for things on the layer "bab", the other for everything else.
class powerupsound : public Platform::Behaviour {
    VELMORA_COMPONENT(powerupsound)
public:
    Platform::AudioClipRef sound;
    Platform::AudioClipRef sound2;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("sound", &powerupsound::sound).Field("sound2", &powerupsound::sound2);
    }

    void OnCreate() override;
    void OnTriggerEnter(Platform::Collider& other) override;
};

} // namespace Velmora::Game
