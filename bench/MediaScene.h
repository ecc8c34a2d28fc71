/*
 * Builds the coins and one runner object in the current engine, filling in component fields
 * between BeginBuild and EndBuild. MediaDriver then keeps the scene busy: its OnUpdate writes the
 * Speed parameter that the two transitions compare, and starts chimes on the music source. It
 * holds plain pointers to its sibling components and the clip, set before EndBuild receives the
 * object.
 */
#pragma once

// The media benchmark's scene, shared with the allocation test: spinning coins on clip players, a
// runner on an animator that switches states, a looping spark effect and a music source that
// fires a one-shot every few frames.

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioClips.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"

#include <memory>
#include <vector>

namespace Velmora::Bench {

class MediaDriver : public Platform::Behaviour {
public:
    Platform::Animator* runner = nullptr;
    Platform::AudioSource* music = nullptr;
    Platform::AudioClip* chime = nullptr;
    int frame = 0;
    void OnUpdate() override {
        ++frame;
        // Integer division gives blocks of 30 frames: frames 1 to 29 write 0, 30 to 59 write 1, 60
        // to 89 write 0 again.
        runner->SetFloat("Speed", (frame / 30) % 2 ? 1.0f : 0.0f);
        if (frame % 10 == 0) music->PlayOneShot(chime, 0.5f);
    }
};

inline Platform::AnimationClip Spin() {
    Platform::AnimationClip c;
    c.name = "Spin";
    c.wrapMode = Platform::WrapMode::Loop;
    // The end keys 0 and 360 are the same pose, so the loop restarts without a jump; the position
    // track likewise ends where it began.
    c.tracks.push_back({"", Platform::AnimatedProperty::Rotation, {{0, {0, 0, 0}}, {1, {0, 360, 0}}}});
    c.tracks.push_back(
        {"", Platform::AnimatedProperty::Position, {{0, {0, 0, 0}}, {0.5f, {0, 0.3f, 0}}, {1, {0, 0, 0}}}});
    return c;
}

inline void BuildMediaScene(int coins = 200) {
    using namespace Platform;
    Engine& engine = *Engine::Current();
    for (int i = 0; i < coins; ++i) {
        engine.BeginBuild();
        auto* go = GameObject::Create("coin");
        auto* a = go->AddComponent<Animation>();
        a->clips = {Spin()};
        a->clip = "Spin";
        engine.EndBuild(go);
    }

    engine.BeginBuild();
    auto* runnerObject = GameObject::Create("runner");
    auto* runner = runnerObject->AddComponent<Animator>();
    runner->parameters = {{"Speed", AnimatorParameterType::Float, false, 0}};
    AnimationClip run = Spin();
    run.name = "Run";
    runner->clips = {Spin(), run};
    runner->states = {{"Idle", "Spin", 1}, {"Run", "Run", 1}};
    // A Speed of exactly 0.5 meets neither condition; the driver writes 0 or 1, which each meet
    // one.
    runner->transitions = {{"Idle", "Run", 0.2f, false, 1, {{"Speed", AnimatorConditionMode::Greater, 0.5f}}},
                           {"Run", "Idle", 0.2f, false, 1, {{"Speed", AnimatorConditionMode::Less, 0.5f}}}};
    auto* sparks = runnerObject->AddComponent<ParticleSystem>();
    sparks->rateOverTime = 200;
    sparks->startLifetime = 2;
    sparks->gravity = 9.8f;
    AudioClips::Add(
        std::make_shared<AudioClip>("bench_music", 22050, 1, std::vector<std::int16_t>(22050 * 8)));
    AudioClips::Add(
        std::make_shared<AudioClip>("bench_chime", 22050, 1, std::vector<std::int16_t>(22050 / 4)));
    auto* music = runnerObject->AddComponent<AudioSource>();
    music->clip = AudioClipRef("bench_music");
    music->loop = true;
    auto* driver = runnerObject->AddComponent<MediaDriver>();
    driver->runner = runner;
    driver->music = music;
    // get() takes no share of ownership, so the clip has to stay registered while the driver uses
    // it.
    driver->chime = AudioClips::Get("bench_chime").get();
    engine.EndBuild(runnerObject);
}

} // namespace Velmora::Bench
