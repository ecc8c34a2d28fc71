/*
 * Holds the global volume in an EngineLocal slot that starts at 1; clamping happens on write, so
 * volume() returns the value as stored.
 */
#include "platform/media/AudioListener.h"

#include "platform/core/EngineLocal.h"

#include <algorithm>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(AudioListener)

namespace {
struct ListenerVolume {
    float volume = 1;
};
} // namespace

float AudioListener::volume() {
    return EngineLocal<ListenerVolume>().volume;
}

void AudioListener::SetVolume(float v) {
    EngineLocal<ListenerVolume>().volume = std::clamp(v, 0.0f, 1.0f);
}

} // namespace Velmora::Platform
