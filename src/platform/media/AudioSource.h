#pragma once

#include "platform/core/Behaviour.h"
#include "platform/media/AudioClipRef.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora::Platform {

// A sound fired and forgotten by PlayOneShot; it plays to its end beside the source's own clip.
struct AudioVoice {
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1;
    double time = 0;      // seconds into the clip
    std::uint32_t id = 0; // unique among the voices of all sources, so a mixer can follow one
};

// Plays a clip. Headless it keeps the playback state; the front end mixes what it reports.
// Playback runs on unscaled time: sound does not stop with the game clock (a paused race sets the
// time scale to 0 and silences sound through the listener volume instead), so what is reported
// stays in step with what the speakers play.
class AudioSource : public Behaviour {
    VELMORA_COMPONENT(AudioSource)
public:
    AudioClipRef clip;
    float volume = 1; // 0..1 when played
    bool loop = false;
    bool playOnAwake = true;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("clip", &AudioSource::clip)
            .Field("volume", &AudioSource::volume)
            .Field("loop", &AudioSource::loop);
        t.Field("playOnAwake", &AudioSource::playOnAwake);
    }

    // Starts the clip from the beginning; after Pause it resumes where it was instead.
    void Play();
    void Pause();
    void UnPause();
    // Stops the clip and every one-shot, back to the start.
    void Stop();
    // Plays `shot` once at volume * volumeScale without touching the source's own clip.
    void PlayOneShot(const AudioClip* shot, float volumeScale = 1);
    void PlayOneShot(const AudioClipRef& shot, float volumeScale = 1) {
        PlayOneShot(shot.Get(), volumeScale);
    }

    // The own clip only; one-shots are in oneShots().
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    // Position in the own clip.
    float time() const { return static_cast<float>(time_); }
    void SetTime(float seconds);
    int timeSamples() const;
    const std::vector<AudioVoice>& oneShots() const { return oneShots_; }
    // volume clamped, times the listener's volume: what the mixer should apply.
    float EffectiveVolume() const;
    // Rises each time the clip starts over (Play from the start, a seek), so a mixer can tell
    // that its own read position must jump to time().
    std::uint32_t playId() const { return playId_; }

    // Sources on active objects that are enabled, in the order they were enabled.
    static const std::vector<AudioSource*>& Live();

    ~AudioSource() override;
    // Loads the clip now, so a sound missing from the data is reported with its object when the
    // scene starts, not in the middle of a race.
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    // Moves playback on by `seconds`; the frame does this with unscaled time.
    void Advance(double seconds);

private:
    // False, with a warning, while the source is disabled or its object inactive.
    bool ReadyToPlay() const;
    double time_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    std::uint32_t playId_ = 0;
    std::vector<AudioVoice> oneShots_;
};

} // namespace Velmora::Platform
