/*
 * Drives AudioMixer directly, with no sound device, and compares the floats it produces with
 * values known from ramp-shaped clips. A test registers a clip, attaches it to a source and then
 * calls Mix, which passes the live sources to the mixer. The mixer remembers where it stopped in a
 * clip, so the number and size of earlier Mix calls decide what the next one returns. Output is
 * interleaved stereo: frame n sits at indexes 2n and 2n + 1.
 */
#include "frontend/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/media/AudioClips.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Velmora::Platform;
using namespace Velmora::Frontend;

namespace {

// Clips whose every sample says where it is, so the mix shows which part of the clip was read.
std::shared_ptr<AudioClip> Ramp(const char* name, int frequency, int channels, int frames) {
    // Frame 3 of a stereo ramp holds 30 and -30. The values must fit 16 bits, so a ramp can have
    // at most 3277 frames; the longest here has 2000.
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<std::int16_t>(c == 0 ? i * 10 : -i * 10));
    auto clip = std::make_shared<AudioClip>(name, frequency, channels, samples);
    // Registered by name because Source refers to its clip by name; the returned pointer serves
    // PlayOneShot.
    AudioClips::Add(clip);
    return clip;
}

// The listener volume is static and outlives a test, so it is put back to 1 on both sides.
class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override { AudioListener::SetVolume(1); }
    void TearDown() override { AudioListener::SetVolume(1); }
    AudioSource* Source(const char* clip, bool loop = false, float volume = 1) {
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = AudioClipRef(std::string(clip));
        s->loop = loop;
        s->volume = volume;
        return s;
    }
    std::vector<float> Mix(int frames) {
        // The filler of 99 lies far outside the range of sound, so a sample that Mix failed to
        // overwrite would show up.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
        mixer.Mix(AudioSource::Live(), out.data(), frames);
        return out;
    }
    // Scales a 16-bit sample to the mixer's float range: At(16384) is 0.5.
    static float At(int sample) { return static_cast<float>(sample) / 32768.0f; }

    Engine engine;
    // At 1000 Hz one output frame is one millisecond, and a 1000 Hz clip advances exactly one
    // sample per frame.
    AudioMixer mixer{1000};
};

TEST_F(AudioMixerTest, APlayingSourceIsReadOnFromWhereTheLastMixStopped) {
    Ramp("ramp-stereo", 1000, 2, 100);
    AudioSource* s = Source("ramp-stereo", false, 0.5f);
    EXPECT_EQ(Mix(4), std::vector<float>(8, 0.0f)); // not playing yet: silence, overwritten
    s->Play();
    auto a = Mix(4);
    EXPECT_FLOAT_EQ(a[0], At(0) * 0.5f);
    EXPECT_FLOAT_EQ(a[6], At(30) * 0.5f);
    EXPECT_FLOAT_EQ(a[7], At(-30) * 0.5f); // the right channel is its own
    // The previous mix used frames 0 to 3, so this one starts at frame 4, whose sample is 40.
    auto b = Mix(2);
    EXPECT_FLOAT_EQ(b[0], At(40) * 0.5f);
}

TEST_F(AudioMixerTest, ClipsOfAnotherRateAreResampledAndMonoGoesToBothSides) {
    Ramp("ramp-slow", 500, 1, 100);
    Source("ramp-slow")->Play();
    auto out = Mix(4);
    // Half the rate: every second output frame falls between two samples.
    EXPECT_FLOAT_EQ(out[0], At(0));
    // Output frame 1 lies at position 0.5 in the clip, halfway between samples 0 and 10, which
    // gives 5.
    EXPECT_FLOAT_EQ(out[2], At(5));
    EXPECT_FLOAT_EQ(out[4], At(10));
    EXPECT_FLOAT_EQ(out[5], out[4]);
}

TEST_F(AudioMixerTest, LoopingWrapsAndAnEndedClipFallsSilent) {
    Ramp("short", 1000, 1, 3);
    AudioSource* looped = Source("short", true);
    looped->Play();
    auto out = Mix(5);
    EXPECT_FLOAT_EQ(out[6], At(0)); // frame 3 is frame 0 again
    EXPECT_FLOAT_EQ(out[8], At(10));
    looped->loop = false;
    // Five frames of a three-frame loop leave the reader in the middle of the clip; Stop and Play
    // take it back to the top, so frame 2 reads 20 again and frame 3 is past the end.
    looped->Stop();
    looped->Play();
    out = Mix(5);
    EXPECT_FLOAT_EQ(out[4], At(20));
    EXPECT_FLOAT_EQ(out[6], 0.0f);
}

TEST_F(AudioMixerTest, OneShotsPlayBesideTheClipAtTheirOwnVolume) {
    auto shot = Ramp("shot", 1000, 1, 50);
    Ramp("bed", 1000, 1, 50);
    AudioSource* s = Source("bed", true, 0.5f);
    s->Play();
    s->PlayOneShot(shot.get(), 0.5f);
    auto out = Mix(3);
    // Frame 2 holds 20 in both clips. The bed is scaled by the source's 0.5, the shot by that and
    // its own 0.5, hence 0.25.
    EXPECT_FLOAT_EQ(out[4], At(20) * 0.5f + At(20) * 0.25f);
    EXPECT_EQ(mixer.voiceCount(), 2);
}

TEST_F(AudioMixerTest, TheListenerVolumeSilencesEverythingAndARestartReadsFromTheTop) {
    Ramp("music", 1000, 1, 100);
    AudioSource* s = Source("music");
    s->Play();
    Mix(10);
    AudioListener::SetVolume(0);
    auto quiet = Mix(10);
    EXPECT_EQ(quiet, std::vector<float>(20, 0.0f));
    AudioListener::SetVolume(1);
    // Silence does not stop time: the clip went on under it.
    EXPECT_FLOAT_EQ(Mix(1)[0], At(200));
    s->Stop();
    s->Play();
    EXPECT_FLOAT_EQ(Mix(1)[0], At(0));
}

TEST_F(AudioMixerTest, ASourceThatDriftedFarIsFollowed) {
    Ramp("long", 1000, 1, 2000);
    AudioSource* s = Source("long", true);
    s->Play();
    Mix(10);
    // The source is now at one second, frame 1000 of 2000, while the mixer stands at frame 10. The
    // tolerance is far below the step between neighbouring samples, so the mixer has to land on
    // that very frame.
    s->Advance(1.0); // the game says a second went by; the mixer heard 10 ms
    EXPECT_NEAR(Mix(1)[0], At(1000 * 10), 1e-6f);
}

} // namespace

namespace {

TEST_F(AudioMixerTest, TwoOneShotsOfOneClipPlayAsTwoVoices) {
    auto shot = Ramp("twice", 1000, 1, 100);
    Ramp("quiet", 1000, 1, 100);
    // This source is never told to play, so its own clip adds nothing and both counted voices are
    // one-shots.
    AudioSource* s = Source("quiet");
    s->PlayOneShot(shot.get());
    Mix(5);
    s->PlayOneShot(shot.get());
    auto out = Mix(1);
    // The first is 5 frames in, the second starts from the top.
    EXPECT_FLOAT_EQ(out[0], At(50) + At(0));
    EXPECT_EQ(mixer.voiceCount(), 2);
}

} // namespace
