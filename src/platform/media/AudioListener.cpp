#include "platform/media/AudioListener.h"

#include <algorithm>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(AudioListener)

namespace {
float listenerVolume = 1;
}

float AudioListener::volume() {
    return listenerVolume;
}

void AudioListener::SetVolume(float v) {
    listenerVolume = std::clamp(v, 0.0f, 1.0f);
}

} // namespace Velmora::Platform
