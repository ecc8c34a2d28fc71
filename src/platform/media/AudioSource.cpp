/*
 * Keeps the playback state of a source without making sound itself: a clock for its own clip and
 * one for each one-shot voice, moved on by Advance from OnUpdate. OnEnable and OnDisable put the
 * source into and take it out of one shared list, which Live() hands to whatever mixes the sound.
 * A fresh Play and SetTime raise playId_, while resuming after Pause and wrapping round a loop do
 * not.
 */
#include "platform/media/AudioSource.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/media/AudioListener.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(AudioSource)

namespace {

std::vector<AudioSource*>& LiveSources() {
    static std::vector<AudioSource*> live;
    return live;
}

void Unlist(AudioSource* s) {
    auto& live = LiveSources();
    live.erase(std::remove(live.begin(), live.end(), s), live.end());
}

} // namespace

const std::vector<AudioSource*>& AudioSource::Live() {
    return LiveSources();
}

AudioSource::~AudioSource() {
    // Usually OnDisable has done this already; removing an absent pointer does nothing, while one
    // left in the list would dangle.
    Unlist(this);
}

void AudioSource::OnCreate() {
    // Room for the overlapping one-shots now, so that the first sound of a source never allocates.
    oneShots_.reserve(8);
    if (!clip.name.empty() && !clip.Get())
        Log::Error("AudioSource on '" + gameObject().name + "': field clip names sound '" + clip.name +
                   "', which did not load");
}

void AudioSource::OnEnable() {
    if (std::find(LiveSources().begin(), LiveSources().end(), this) == LiveSources().end())
        LiveSources().push_back(this);
    if (playOnAwake && !clip.name.empty()) Play();
}

void AudioSource::OnDisable() {
    Stop();
    Unlist(this);
}

bool AudioSource::ReadyToPlay() const {
    if (IsActiveAndEnabled()) return true;
    Log::Warning("AudioSource on '" + gameObject().name + "' cannot play while it is disabled or inactive");
    return false;
}

void AudioSource::Play() {
    // Resuming comes before the other checks and leaves time_ and playId_ alone, so a mixer
    // carries on without a jump.
    if (playing_ && paused_) {
        paused_ = false;
        return;
    }
    if (!ReadyToPlay()) return;
    if (!clip.Get()) {
        Log::Warning("AudioSource on '" + gameObject().name + "' has no clip to play" +
                     (clip.name.empty() ? std::string() : " ('" + clip.name + "' did not load)"));
        return;
    }
    if (oneShots_.capacity() == 0) oneShots_.reserve(8);
    // Only a playing clip is rewound. A stopped one keeps time_, so SetTime(2) followed by Play
    // starts 2 s in.
    if (playing_) time_ = 0; // playing again restarts
    playing_ = true;
    paused_ = false;
    ++playId_;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClip* shot, float volumeScale) {
    if (!shot) {
        Log::Warning("PlayOneShot on '" + gameObject().name + "' was given no clip");
        return;
    }
    if (!ReadyToPlay()) return;
    if (oneShots_.capacity() == 0) oneShots_.reserve(8);
    static std::uint32_t nextVoice = 0;
    // The voice shares ownership of the clip, so it can outlive the caller's reference; the clip
    // must already be held by a shared_ptr. Counting up before use makes the first id 1, apart
    // from the default 0.
    oneShots_.push_back(AudioVoice{shot->shared_from_this(), volumeScale, 0, ++nextVoice});
}

void AudioSource::SetTime(float seconds) {
    const AudioClip* c = clip.Get();
    // With no clip the length is 0, so any seek lands on 0.
    double len = c ? c->length() : 0;
    time_ = std::clamp(static_cast<double>(seconds), 0.0, len);
    ++playId_;
}

int AudioSource::timeSamples() const {
    const AudioClip* c = clip.Get();
    if (!c) return 0;
    // The cast drops the fraction: 0.5 s at 44100 Hz is sample 22050.
    return std::min(c->sampleCount(), static_cast<int>(time_ * c->frequency()));
}

float AudioSource::EffectiveVolume() const {
    return std::clamp(volume, 0.0f, 1.0f) * AudioListener::volume();
}

void AudioSource::OnUpdate() {
    Advance(Time::unscaledDeltaTime());
}

void AudioSource::Advance(double seconds) {
    // A pause holds the one-shots too, since this returns before they are aged.
    if (seconds <= 0 || paused_) return;
    if (playing_) {
        const AudioClip* c = clip.Get();
        double len = c ? c->length() : 0;
        time_ += seconds;
        // Without a length there is nothing to play, and looping would take fmod by zero.
        if (len <= 0) {
            playing_ = false;
            time_ = 0;
        } else if (time_ >= len) {
            if (loop) {
                // Keeps the overshoot so loops stay in time: a 2 s clip at 1.9 moved by 0.25 goes
                // to 0.15.
                time_ = std::fmod(time_, len);
            } else {
                playing_ = false;
                time_ = 0;
            }
        }
    }
    for (AudioVoice& v : oneShots_) v.time += seconds;
    std::erase_if(oneShots_, [](const AudioVoice& v) { return v.time >= v.clip->length(); });
}

} // namespace Velmora::Platform
