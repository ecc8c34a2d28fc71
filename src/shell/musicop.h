#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Game {

// The music volume slider: it shows the stored volume, and the slider's value-changed event (scene
// data) calls Musicsave to store each new value. It sits on the slider's object.
class musicop : public Platform::Behaviour {
    VELMORA_COMPONENT(musicop)
public:
    float slider1 = 0;

    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    static constexpr const char* Key = "Musicsave";
    static constexpr float DefaultVolume = 0.7f;
    // The stored volume, or the default when none is stored.
    static float StoredVolume();

    void OnCreate() override;
    void Musicsave();
    void exit();
};

} // namespace Velmora::Game
