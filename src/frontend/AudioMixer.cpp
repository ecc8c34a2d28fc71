/*
 * Resamples the clips of all playing sources to the output rate and sums them into one stereo
 * block. Mix clears the seen marks, Find claims or creates a voice for each sound, and Play adds
 * that voice's samples and moves its position on. Voices left unclaimed are then dropped, and the
 * sum is clamped last.
 */
#include "frontend/AudioMixer.h"

#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Frontend {

using namespace Platform;

// The reference points into voices_, so it holds only until the next call adds a voice; Mix hands
// it straight to Play.
AudioMixer::Voice& AudioMixer::Find(const AudioSource* s, const AudioClip* clip, bool own,
                                    std::uint32_t playId, double seconds) {
    double wanted = seconds * clip->frequency();
    double tolerance = kResyncSeconds * clip->frequency();
    for (Voice& v : voices_) {
        // A voice already claimed in this block is passed over, so one voice never serves two
        // sounds. A new playId finds no match and starts a fresh voice.
        if (v.seen || v.source != s || v.clip != clip || v.own != own || v.playId != playId) continue;
        // Small differences are left alone, since a jump would click. For a 44100 Hz clip the
        // limit is 11025 frames.
        if (std::fabs(v.position - wanted) > tolerance) v.position = wanted;
        v.seen = true;
        return v;
    }
    voices_.push_back({s, clip, playId, own, true, wanted});
    return voices_.back();
}

void AudioMixer::Play(Voice& v, float volume, bool loop, float* out, int frames) const {
    const AudioClip& c = *v.clip;
    const std::vector<std::int16_t>& samples = c.samples();
    const int channels = c.channels();
    const double length = c.sampleCount();
    // A muted sound still moves on, so it is at the right place when its volume returns.
    if (length <= 0 || volume <= 0) {
        v.position += static_cast<double>(frames) * c.frequency() / frequency_;
        return;
    }
    const double step = static_cast<double>(c.frequency()) / frequency_;
    const float k = volume / 32768.0f;
    // Reading past the end wraps for a loop and gives silence otherwise, which the last frame
    // needs when it blends with its successor. A mono clip feeds both sides.
    auto at = [&](long long frame, int ch) {
        if (frame >= static_cast<long long>(length))
            frame = loop ? frame % static_cast<long long>(length) : -1;
        if (frame < 0) return 0.0f;
        return static_cast<float>(
            samples[static_cast<std::size_t>(frame * channels + (channels > 1 ? ch : 0))]);
    };
    for (int i = 0; i < frames; ++i) {
        if (v.position >= length) {
            if (!loop) break;
            v.position = std::fmod(v.position, length);
        }
        auto f = static_cast<long long>(v.position);
        auto t = static_cast<float>(v.position - static_cast<double>(f));
        for (int ch = 0; ch < 2; ++ch) {
            float a = at(f, ch), b = at(f + 1, ch);
            // Linear interpolation: at position 10.25, samples 100 and 200 give 125 before
            // scaling.
            out[i * 2 + ch] += (a + (b - a) * t) * k;
        }
        v.position += step;
    }
}

void AudioMixer::Mix(const std::vector<AudioSource*>& sources, float* out, int frames) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    for (Voice& v : voices_) v.seen = false;
    for (const AudioSource* s : sources) {
        float volume = s->EffectiveVolume();
        if (s->isPlaying()) {
            if (const AudioClip* c = s->clip.Get(); c && c->frequency() > 0 && c->channels() > 0)
                Play(Find(s, c, true, s->playId(), s->time()), volume, s->loop, out, frames);
        }
        for (const AudioVoice& shot : s->oneShots()) {
            const AudioClip* c = shot.clip.get();
            if (!c || c->frequency() <= 0 || c->channels() <= 0) continue;
            Play(Find(s, c, false, shot.id, shot.time), volume * shot.volumeScale, false, out, frames);
        }
    }
    // A source that stops loses its voice here, and on resuming gets a new one placed at its
    // reported time.
    std::erase_if(voices_, [](const Voice& v) { return !v.seen; });
    for (std::ptrdiff_t i = 0, n = static_cast<std::ptrdiff_t>(frames) * 2; i < n; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace Velmora::Frontend
