#pragma once

#include "platform/core/Behaviour.h"
#include "platform/media/Particle.h"

#include <cstdint>
#include <vector>

namespace Velmora::Platform {

// An emitter of simple particles (sparks, dust, coin glints), simulated headless on game time:
// a paused game (time scale 0) freezes its effects. Particles leave the object's position within a
// cone around its forward axis and live in world space, so a moving emitter leaves a trail.
// Play, Pause, Stop and Clear act on the systems of the children as well, unless told otherwise.
class ParticleSystem : public Behaviour {
    VELMORA_COMPONENT(ParticleSystem)
public:
    float duration = 1; // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 1;
    float startSpeed = 5;
    float startSize = 0.2f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0}; // the colour reached at the end of a particle's life
    float rateOverTime = 10;    // particles per second
    int burstCount = 0;         // particles at the start of every cycle
    float coneAngle = 25;       // degrees around the forward axis
    float gravity = 0;          // downward acceleration, units / s²
    int maxParticles = 1000;
    static constexpr int MaxParticleCount = 100000;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("duration", &ParticleSystem::duration)
            .Field("looping", &ParticleSystem::looping)
            .Field("playOnAwake", &ParticleSystem::playOnAwake);
        t.Field("startLifetime", &ParticleSystem::startLifetime)
            .Field("startSpeed", &ParticleSystem::startSpeed)
            .Field("startSize", &ParticleSystem::startSize);
        t.Field("startColor", &ParticleSystem::startColor)
            .Field("endColor", &ParticleSystem::endColor)
            .Field("rateOverTime", &ParticleSystem::rateOverTime)
            .Range(0, MaxParticleCount);
        // Counts size the particle buffer: a designer typo must not cost the game its memory.
        t.Field("burstCount", &ParticleSystem::burstCount)
            .Range(0, MaxParticleCount)
            .Field("coneAngle", &ParticleSystem::coneAngle)
            .Field("gravity", &ParticleSystem::gravity);
        t.Field("maxParticles", &ParticleSystem::maxParticles).Range(0, MaxParticleCount);
    }

    // Starts emitting; after Pause, resumes instead.
    void Play(bool withChildren = true);
    // Freezes emission and particles where they are.
    void Pause(bool withChildren = true);
    // Ends emission; live particles fly on until they die, unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    // Removes every live particle.
    void Clear(bool withChildren = true);
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    // From Play until emission has ended and the last particle has died, except while paused.
    bool isPlaying() const { return playing_ && !paused_; }
    bool IsPlaying() const { return isPlaying(); }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return playing_ && emitting_ && !paused_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current emission cycle.
    float time() const { return time_; }

    // Systems on active objects that are enabled, in the order they were enabled.
    static const std::vector<ParticleSystem*>& Live();

    // Moves the effect on by `dt` seconds; the frame does this with game time.
    void Simulate(float dt);

    ~ParticleSystem() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    template <typename F> void ForTree(bool withChildren, F f);
    float NextRandom(); // 0..1
    void Age(Particle& p, float dt) const;
    void Seed();

    std::vector<Particle> particles_;
    float time_ = 0;
    float emitCarry_ = 0;
    bool burstDone_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    std::uint64_t rng_ = 0;
};

} // namespace Velmora::Platform
