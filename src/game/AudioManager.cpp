#include "game/AudioManager.h"

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(AudioManager)

void AudioManager::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("backgroundMusicVolume", &AudioManager::backgroundMusicVolume);
}

void AudioManager::OnCreate() {
    instance = this;
}

void AudioManager::OnStart() {}

void AudioManager::PlayBackgroundMusic(bool play) {
    (void)play;
}

} // namespace Velmora::Game
