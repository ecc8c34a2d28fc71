/*
 * Checks sound from WAV bytes to playback: parsing into clips, lookup by name, and the position,
 * volume and one-shot voices a source keeps. Wav builds byte strings, Tone registers generated
 * clips and Source puts a clip on an object. Nothing is listened to; tests step the engine and
 * read the source's state. The listener's volume is shared by all sources and outlives a test, so
 * the fixture resets it before and after each one.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/media/AudioClips.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Velmora::Platform;

namespace {

// A clip of `seconds` at 1000 Hz, registered under `name`.
AudioClip* Tone(const std::string& name, float seconds) {
    // At 1000 Hz a sample index equals a millisecond, so 0.2 s makes 200 samples.
    auto clip = std::make_shared<AudioClip>(
        name, 1000, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000), 100));
    AudioClips::Add(clip);
    // The pointer owns nothing; it stays usable because the registry shares the clip after the
    // local pointer is gone.
    return clip.get();
}

// Low byte first, as RIFF requires: 22050 is 0x5622 and becomes 0x22, 0x56, 0, 0. The shift binds
// tighter than the mask.
std::string Le32(std::uint32_t v) {
    return {char(v & 255), char(v >> 8 & 255), char(v >> 16 & 255), char(v >> 24 & 255)};
}
std::string Le16(std::uint16_t v) {
    return {char(v & 255), char(v >> 8 & 255)};
}
// Fields go in unchecked, so a test can also build headers that the parser has to refuse.
std::string Wav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                const std::string& data) {
    // The two derived fields are bytes per second and bytes per frame: 22050 Hz, mono, 16 bits
    // gives 44100 and 2. All six fields add up to the 16 bytes announced for the chunk.
    std::string fmt = Le16(format) + Le16(channels) + Le32(rate) + Le32(rate * channels * bits / 8) +
                      Le16(static_cast<std::uint16_t>(channels * bits / 8)) + Le16(bits);
    std::string body = "WAVE" + std::string("fmt ") + Le32(16) + fmt + "data" +
                       Le32(static_cast<std::uint32_t>(data.size())) + data;
    // The RIFF size counts what follows it, from "WAVE" on: 36 bytes plus the data.
    return "RIFF" + Le32(static_cast<std::uint32_t>(body.size())) + body;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        AudioListener::SetVolume(1);
    }
    void TearDown() override {
        AudioListener::SetVolume(1);
        Log::SetEcho(true);
    }
    AudioSource* Source(AudioClip* clip, bool loop = false) {
        auto* go = GameObject::Create("Speaker");
        auto* s = go->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        return s;
    }
    Engine engine;
};

TEST_F(AudioTest, ShippedSoundsLoadAsShortMonoClips) {
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
    };
    for (Case c : {Case{"engine", 0.5f, 4}, Case{"coin", 0.1f, 1}, Case{"crash", 0.3f, 3},
                   Case{"click", 0.01f, 0.5f}, Case{"pickup", 0.1f, 1.5f}, Case{"music", 7.5f, 8.5f}}) {
        SCOPED_TRACE(c.name);
        auto clip = AudioClips::Get(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        int loud = 0;
        // Counts samples beyond about 3 percent of full scale. More than a twentieth must be that
        // loud, so a file with a good header but hardly any sound fails.
        for (std::int16_t s : clip->samples()) loud += s > 1000 || s < -1000;
        EXPECT_GT(loud, clip->sampleCount() / 20) << "a sound that is nearly silent";
    }
}

TEST_F(AudioTest, BadWavDataIsRefusedWithTheFileAndTheReason) {
    std::string pcm(8, '\0');
    struct Case {
        std::string bytes;
        const char* reason;
    };
    // The row cut to 20 bytes keeps the 12-byte RIFF header and the 8-byte head of a chunk that
    // promises 16 more. The last row has the format fields but no data chunk; its size of 28 is 4
    // for "WAVE", 8 for the chunk head and 16 for the fields.
    std::vector<Case> cases = {
        {"", "not a RIFF/WAVE file"},
        {"RIFF\0\0\0\0WAVX", "not a RIFF/WAVE file"},
        {Wav(3, 1, 22050, 32, pcm), "is not PCM"},
        {Wav(1, 6, 22050, 16, pcm), "6 channels"},
        {Wav(1, 1, 22050, 24, pcm), "24 bits"},
        {Wav(1, 1, 10, 16, pcm), "sample rate 10"},
        {Wav(1, 1, 22050, 16, pcm).substr(0, 20), "runs past the end"},
        {"RIFF" + Le32(4) + "WAVE", "no format chunk"},
        {"RIFF" + Le32(28) + "WAVEfmt " + Le32(16) + Wav(1, 1, 22050, 16, "").substr(20, 16),
         "no data chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // A fresh capture for each case makes the count of one error belong to that case alone.
        LogCapture log;
        EXPECT_EQ(AudioClip::ParseWav(c.bytes, "sounds/bad.wav", "bad"), nullptr);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("sounds/bad.wav")) << log.Lines()[0].text;
        EXPECT_TRUE(log.Contains(c.reason)) << log.Lines()[0].text;
    }
}

TEST_F(AudioTest, EightBitAndStereoSamplesDecode) {
    // 8-bit WAV samples are unsigned with silence at 128, so a byte b becomes (b - 128) * 256: 0
    // gives -32768 and 255 gives 32512.
    auto mono8 =
        AudioClip::ParseWav(Wav(1, 1, 8000, 8, std::string{char(0), char(128), char(255)}), "m8", "m8");
    ASSERT_NE(mono8, nullptr);
    EXPECT_EQ(mono8->samples(), (std::vector<std::int16_t>{-32768, 0, 32512}));

    // 65535 is the 16-bit pattern of -1. Left and right alternate, so four values are two frames,
    // and count and length go by frames.
    auto stereo =
        AudioClip::ParseWav(Wav(1, 2, 8000, 16, Le16(1000) + Le16(65535) + Le16(2) + Le16(3)), "s", "s");
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->sampleCount(), 2);
    EXPECT_EQ(stereo->samples(), (std::vector<std::int16_t>{1000, -1, 2, 3}));
    EXPECT_FLOAT_EQ(stereo->length(), 2.0f / 8000);
}

TEST_F(AudioTest, AMissingSoundIsReportedOnceByItsFileAndNeverPlays) {
    LogCapture log;
    auto* s = Source(nullptr);
    // The reference carries only a name; the failed load shows when Play needs the clip.
    s->clip = AudioClipRef("no_such_sound");
    s->Play();
    // A second try adds no further error, so a sound triggered again and again does not flood the
    // log.
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("sounds/no_such_sound.wav"));
    EXPECT_TRUE(log.Contains("cannot be opened"));
    EXPECT_TRUE(log.Contains("'no_such_sound' did not load"));
}

TEST_F(AudioTest, PlaybackPositionFollowsUnscaledTime) {
    struct Case {
        bool loop;
        float timeScale;
        std::vector<float> steps;
        float time;
        bool playing;
    };
    // Steps of 0.5 and 0.6 overrun the one-second clip, which stops and reads 0; looped, 1.25 s
    // wraps to 0.25. With a time scale of 0 the position still reaches 0.3.
    for (const Case& c : {Case{false, 1, {0.25f, 0.25f}, 0.5f, true}, Case{false, 1, {0.5f, 0.6f}, 0, false},
                          Case{true, 1, {0.5f, 0.75f}, 0.25f, true}, Case{false, 0, {0.3f}, 0.3f, true}}) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " scale " << c.timeScale);
        auto* s = Source(Tone("second", 1), c.loop);
        // The cases share one engine, so the scale is written each time and none is left over from
        // the case before.
        engine.timeScale = c.timeScale;
        s->Play();
        for (float dt : c.steps) engine.Step(dt);
        EXPECT_NEAR(s->time(), c.time, 1e-4);
        EXPECT_EQ(s->isPlaying(), c.playing);
        // A tolerance of one sample absorbs rounding when seconds are turned into an index.
        EXPECT_NEAR(s->timeSamples(), static_cast<int>(c.time * 1000), 1);
        Destroy(&s->gameObject());
        engine.Step(0);
    }
}

TEST_F(AudioTest, PauseHoldsThePositionAndPlayResumesIt) {
    auto* s = Source(Tone("second", 1));
    s->Play();
    engine.Step(0.25f);
    std::uint32_t started = s->playId();
    s->Pause();
    engine.Step(0.5f);
    EXPECT_TRUE(s->isPaused());
    EXPECT_FALSE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.25f, 1e-4);
    // Play after Pause goes on from 0.25 under the same id; only Play on a sounding source
    // restarts it with a higher id.
    s->Play();
    engine.Step(0.25f);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4);
    EXPECT_EQ(s->playId(), started) << "resuming is no restart";
    s->Play();
    EXPECT_EQ(s->time(), 0) << "playing while playing starts over";
    EXPECT_GT(s->playId(), started);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);
}

TEST_F(AudioTest, OneShotsPlayBesideTheClipAndEndOnTheirOwn) {
    auto* s = Source(Tone("music_loop", 1), true);
    AudioClip* coin = Tone("coin_short", 0.2f);
    AudioClip* crash = Tone("crash_long", 0.5f);
    s->volume = 0.8f;
    s->Play();
    s->PlayOneShot(coin, 0.5f);
    // Time passes between the two one-shots so that the voices differ in age and end apart.
    engine.Step(0.1f);
    s->PlayOneShot(AudioClipRef("crash_long"), 1);
    ASSERT_EQ(s->oneShots().size(), 2u);
    EXPECT_EQ(s->oneShots()[0].clip.get(), coin);
    EXPECT_FLOAT_EQ(s->oneShots()[0].volumeScale, 0.5f);
    EXPECT_NEAR(s->oneShots()[0].time, 0.1, 1e-6);
    EXPECT_EQ(s->oneShots()[1].clip.get(), crash);
    std::uint32_t crashVoice = s->oneShots()[1].id;
    EXPECT_NE(crashVoice, s->oneShots()[0].id);
    // The coin is now 0.25 s old and over, the crash only 0.15 s of its 0.5. The crash moves from
    // index 1 to 0, so a voice must be followed by its id and not by its index.
    engine.Step(0.15f);
    ASSERT_EQ(s->oneShots().size(), 1u) << "the coin ended at 0.2 s";
    EXPECT_EQ(s->oneShots()[0].clip.get(), crash);
    EXPECT_EQ(s->oneShots()[0].id, crashVoice) << "a voice keeps its id as others end";
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.25f, 1e-4) << "one-shots leave the own clip alone";
    s->Stop();
    EXPECT_TRUE(s->oneShots().empty());

    // A one-shot plays from a source that plays nothing itself.
    auto* quiet = Source(nullptr);
    quiet->PlayOneShot(coin, 1);
    // isPlaying speaks for the source's own clip, so a one-shot leaves it false.
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_EQ(quiet->oneShots().size(), 1u);
    LogCapture log;
    quiet->PlayOneShot(static_cast<AudioClip*>(nullptr), 1);
    EXPECT_TRUE(log.Contains("PlayOneShot on 'Speaker' was given no clip"));
    EXPECT_EQ(quiet->oneShots().size(), 1u);
}

TEST_F(AudioTest, SourcesOnActiveObjectsAreListedAndTheListenerScalesThem) {
    auto* s = Source(Tone("second", 1));
    s->volume = 1.5f;
    s->Play();
    auto listed = [&] {
        // The list is fetched at each call, since activating or deactivating an object changes it.
        const auto& live = AudioSource::Live();
        return std::find(live.begin(), live.end(), s) != live.end();
    };
    EXPECT_TRUE(listed());
    AudioListener::SetVolume(0.5f);
    // The source's 1.5 counts as 1 before the listener's 0.5 scales it; unclamped it would give
    // 0.75.
    EXPECT_FLOAT_EQ(s->EffectiveVolume(), 0.5f);
    AudioListener::SetVolume(-1);
    EXPECT_EQ(AudioListener::volume(), 0);
    EXPECT_EQ(s->EffectiveVolume(), 0);
    s->gameObject().SetActive(false);
    EXPECT_FALSE(listed());
    EXPECT_FALSE(s->isPlaying()) << "a deactivated source falls silent";
    LogCapture log;
    s->Play();
    s->PlayOneShot(s->clip.Get());
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->oneShots().empty());
    // One warning for Play and one for PlayOneShot: both are refused on an inactive object.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    s->gameObject().SetActive(true);
    // An active object is not enough; the component itself must be enabled as well.
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsADesignedSourceAtCreation) {
    Tone("awake", 1);
    for (bool onAwake : {true, false}) {
        engine.BeginBuild();
        auto* go = GameObject::Create("Designed");
        auto* s = go->AddComponent<AudioSource>();
        s->clip = AudioClipRef("awake");
        s->playOnAwake = onAwake;
        // The source wakes here, so the clip and the flag must be set before it; no engine step is
        // needed for it to be playing.
        engine.EndBuild(go);
        EXPECT_EQ(s->isPlaying(), onAwake);
    }
}

} // namespace
