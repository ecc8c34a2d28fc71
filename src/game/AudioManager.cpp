/*
 * Sets up the run's music and starts or pauses it on request. OnStart takes the object tagged
 * MainCamera, or failing that the current main camera, and keeps its first AudioSource, configured
 * but stopped. When either lookup fails, backgroundAudio stays unset and PlayBackgroundMusic does
 * nothing.
 */
#include "game/AudioManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/media/Camera.h"

#include <vector>

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(AudioManager)

using Platform::AudioSource;
using Platform::GameObject;
using Platform::Log;

void AudioManager::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("backgroundMusic", &AudioManager::backgroundMusic);
    t.Field("backgroundMusicVolume", &AudioManager::backgroundMusicVolume);
}

void AudioManager::OnCreate() {
    instance = this;
}

void AudioManager::OnStart() {
    GameObject* cameraObject = GameObject::FindWithTag("MainCamera");
    if (!cameraObject) {
        if (Platform::Camera* main = Platform::Camera::main()) cameraObject = &main->gameObject();
    }
    if (!cameraObject) {
        Log::Error("AudioManager '" + gameObject().name +
                   "': the scene has no main camera to play the music from");
        return;
    }
    std::vector<AudioSource*> sources;
    cameraObject->GetComponents(sources);
    if (sources.empty()) {
        Log::Error("AudioManager '" + gameObject().name + "': the main camera '" + cameraObject->name +
                   "' has no AudioSource for the music");
        return;
    }
    // With several sources on the camera the first one carries the music; the others are left as
    // they are.
    backgroundAudio = sources.front();
    if (!backgroundMusic)
        Log::Warning("AudioManager '" + gameObject().name + "': backgroundMusic is not set");
    // The music starts with the first run, not with the scene.
    backgroundAudio->Stop();
    backgroundAudio->clip = backgroundMusic;
    backgroundAudio->loop = true;
    // A designer value of 1.5 is applied as 1 and -0.2 as 0; later changes to
    // backgroundMusicVolume are not picked up here.
    backgroundAudio->volume = Platform::Mathf::Clamp01(backgroundMusicVolume);
}

void AudioManager::PlayBackgroundMusic(bool play) {
    if (!backgroundAudio) return;
    if (play)
        backgroundAudio->Play();
    else
        backgroundAudio->Pause();
}

} // namespace Velmora::Game
