/*
 * Calls the trigger handlers of two sound components directly with colliders on chosen layers and
 * checks what the AudioSource beside them then plays. The fixture's engine exists before its SetUp
 * registers short clips by name, and each test refers to those clips by the same names. One test
 * looks at the one-shots a source has collected, the other at whether the source itself is
 * playing.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/media/AudioClips.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Collider.h"
#include "race/matrix.h"
#include "race/powerupsound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

struct TriggerSounds : ::testing::Test {
    Engine engine;
    void SetUp() override {
        for (const char* n : {"test-chime", "test-pop", "test-echo"})
            AudioClips::Add(std::make_shared<AudioClip>(n, 8000, 1, std::vector<std::int16_t>(8000, 100)));
    }
    // The layer goes on the object that owns the collider; no contact has to happen, since the
    // tests pass the collider to the handler themselves.
    Collider* Toucher(const char* layer) {
        auto* go = GameObject::Create(std::string("toucher-") + layer);
        go->SetLayer(Layers::NameToLayer(layer));
        return go->AddComponent<BoxCollider>();
    }
};

TEST_F(TriggerSounds, PowerupsoundPlaysTheFirstClipForBabAndTheSecondForEverythingElse) {
    struct Case {
        const char* layer;
        const char* clip;
    };
    for (Case c : {Case{"bab", "test-chime"}, Case{"Player", "test-pop"}, Case{"kocsi", "test-pop"},
                   Case{"Default", "test-pop"}}) {
        SCOPED_TRACE(c.layer);
        auto* go = GameObject::Create("pickup");
        // A new source for each case, so exactly one one-shot is expected every time.
        auto* audio = go->AddComponent<AudioSource>();
        audio->playOnAwake = false;
        auto* p = go->AddComponent<powerupsound>();
        p->sound = AudioClipRef("test-chime");
        p->sound2 = AudioClipRef("test-pop");
        engine.Step(0.02f);
        p->OnTriggerEnter(*Toucher(c.layer));
        ASSERT_EQ(audio->oneShots().size(), 1u);
        EXPECT_EQ(audio->oneShots()[0].clip->name(), c.clip);
        EXPECT_FLOAT_EQ(audio->oneShots()[0].volumeScale, 1);
        EXPECT_FALSE(audio->isPlaying()) << "the source's own clip is left alone";
        Destroy(go);
    }
}

TEST_F(TriggerSounds, MatrixPlaysOnlyForThePlayer) {
    auto* go = GameObject::Create("bridge");
    auto* audio = go->AddComponent<AudioSource>();
    // Otherwise the source could already be playing after the step, and the checks below would say
    // nothing about the trigger.
    audio->playOnAwake = false;
    audio->clip = AudioClipRef("test-echo");
    auto* m = go->AddComponent<matrix>();
    EXPECT_EQ(m->playerLayer, Layers::NameToLayer("Player"));
    engine.Step(0.02f);
    for (const char* layer : {"kocsi", "Default", "bab", "Trigger"}) {
        m->OnTriggerEnter(*Toucher(layer));
        EXPECT_FALSE(audio->isPlaying()) << layer;
    }
    // Last, because a source started earlier would still be playing when the other layers are
    // checked.
    m->OnTriggerEnter(*Toucher("Player"));
    EXPECT_TRUE(audio->isPlaying());
}

} // namespace
