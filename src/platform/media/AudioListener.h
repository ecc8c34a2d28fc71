#pragma once

#include "platform/core/Behaviour.h"

namespace Velmora::Platform {

// Where the game is heard from. The volume is global: it scales every source, and the race pause
// mutes everything through it.
class AudioListener : public Behaviour {
    VELMORA_COMPONENT(AudioListener)
public:
    static float volume();
    // Clamped to 0..1.
    static void SetVolume(float v);
};

} // namespace Velmora::Platform
