/*
 * Keeps an SDL audio device supplied with mixed sound by queueing rather than by a callback. Open
 * must succeed first; until then device_ is 0 and Update does nothing. Each Update mixes only what
 * the queue lacks.
 */
#include "frontend/AudioOutput.h"

#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"

#include <SDL.h>

namespace Velmora::Frontend {

AudioOutput::~AudioOutput() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Platform::Log::Info(std::string("audio: no sound (") + SDL_GetError() + ")");
        return false;
    }
    // Noted before the device is opened, so the destructor also shuts the subsystem down when no
    // device is found.
    started_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = mixer_.frequency();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    // No format changes are allowed, so SDL converts if the hardware differs and the queue takes
    // exactly the mixer's format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        Platform::Log::Info(std::string("audio: no sound device (") + SDL_GetError() + ")");
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::Update(bool paused) {
    if (!device_) return;
    if (paused != paused_) {
        paused_ = paused;
        SDL_PauseAudioDevice(device_, paused ? 1 : 0);
        if (paused) SDL_ClearQueuedAudio(device_);
    }
    if (paused) return;
    const int bytesPerFrame = 2 * static_cast<int>(sizeof(float));
    int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_)) / bytesPerFrame;
    int target = static_cast<int>(kLeadSeconds * mixer_.frequency());
    // The target is 0.06 * 48000 = 2880 frames, so with 1000 still queued 1880 are mixed.
    int frames = target - queued;
    if (frames <= 0) return;
    buffer_.resize(static_cast<std::size_t>(frames) * 2);
    mixer_.Mix(Platform::AudioSource::Live(), buffer_.data(), frames);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(frames * bytesPerFrame));
}

} // namespace Velmora::Frontend
