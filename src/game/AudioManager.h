#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Singleton.h"
#include "platform/media/AudioClipRef.h"
#include "platform/media/AudioSource.h"

namespace Velmora::Game {

// The run's background music: the first audio source of the main camera loops the designer's clip
// at a clamped volume; the game manager starts, pauses and resumes it.
class AudioManager : public Platform::Behaviour, public Platform::Singleton<AudioManager> {
    VELMORA_COMPONENT(AudioManager)
public:
    Platform::AudioClipRef backgroundMusic;
    // Clamped to 0..1 when applied.
    float backgroundMusicVolume = 1;
    // Taken from the main camera before the first frame.
    Platform::Ref<Platform::AudioSource> backgroundAudio;

    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;
    void OnStart() override;

    void PlayBackgroundMusic(bool play);
};

} // namespace Velmora::Game
