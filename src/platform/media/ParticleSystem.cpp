/*
 * Emits particles and moves them on, frame by frame, through OnUpdate and Simulate. Simulate ages
 * the particles already there, then walks through the step one emission cycle at a time, adding
 * the burst and the rate's share, and finally drops the dead. Play sets up the cycle state which
 * that walk uses up; Pause, Stop and Clear act on the same state, for one system or a whole object
 * tree. Enabled systems also stand in one shared list, read through Live().
 */
#include "platform/media/ParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Velmora::Platform {

VELMORA_REGISTER_COMPONENT(ParticleSystem)

namespace {

std::vector<ParticleSystem*>& LiveSystems() {
    static std::vector<ParticleSystem*> live;
    return live;
}

void Unlist(ParticleSystem* s) {
    auto& live = LiveSystems();
    live.erase(std::remove(live.begin(), live.end(), s), live.end());
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

const std::vector<ParticleSystem*>& ParticleSystem::Live() {
    return LiveSystems();
}

ParticleSystem::~ParticleSystem() {
    Unlist(this);
}

void ParticleSystem::OnEnable() {
    if (std::find(LiveSystems().begin(), LiveSystems().end(), this) == LiveSystems().end())
        LiveSystems().push_back(this);
    // Children are left out because each starts from its own OnEnable, according to its own
    // playOnAwake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // Particles and play state stay as they are, so a system disabled while emitting picks up its
    // cycle when enabled again.
    Unlist(this);
}

namespace {
// Every system of the tree, the object's own first, depth first; nothing is allocated, since a
// track piece clears its effects each time it goes back to its pool.
template <typename F> void VisitSystems(const GameObject& go, F& f) {
    for (const auto& c : go.components())
        if (auto* s = dynamic_cast<ParticleSystem*>(c.get())) f(*s);
    for (Transform* child : go.transform().children()) VisitSystems(child->gameObject(), f);
}
} // namespace

template <typename F> void ParticleSystem::ForTree(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // The walk starts at the object, not at this component, so other systems on the same object
    // are included.
    VisitSystems(gameObject(), f);
}

void ParticleSystem::Seed() {
    // One draw from the game's random per start keeps effects repeatable from the seed without
    // tying the game's own draws to how many particles were emitted.
    rng_ = Random::Next() | 1;
}

float ParticleSystem::NextRandom() {
    // Zero means not seeded yet, as when Emit runs before any Play. The shifts below would turn
    // zero into zero forever, which is why Seed sets the lowest bit.
    if (rng_ == 0) Seed();
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    std::uint64_t r = rng_ * 2685821657736338717ull;
    // The top 24 bits fit a float exactly; dividing by the largest such value makes both 0 and 1
    // possible.
    return static_cast<float>(r >> 40) / static_cast<float>((1u << 24) - 1);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& s) {
        if (s.paused_) {
            s.paused_ = false;
            // A pause can also hold leftover particles of a system that is no longer playing; that
            // one goes on to a fresh start.
            if (s.playing_) return;
        }
        if (s.playing_ && s.emitting_) return;
        // The floor of 1 keeps a negative maxParticles from turning into a huge size_t.
        if (s.particles_.capacity() == 0)
            s.particles_.reserve(static_cast<std::size_t>(std::max(1, s.maxParticles)));
        s.Seed();
        s.playing_ = true;
        s.emitting_ = true;
        s.time_ = 0;
        s.emitCarry_ = 0;
        s.burstDone_ = false;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& s) {
        if (s.playing_ || !s.particles_.empty()) s.paused_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForTree(withChildren, [clear](ParticleSystem& s) {
        s.emitting_ = false;
        s.playing_ = false;
        s.paused_ = false;
        s.time_ = 0;
        if (clear) s.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    Vector3 origin = t.position();
    Quaternion facing = t.rotation();
    // The angle is measured from the axis to the cone's side: 25 lets cosTheta run from 1 down to
    // about 0.906, and 180 covers the whole sphere.
    float spread = std::clamp(coneAngle, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180;
    // Births beyond maxParticles are dropped, not put off.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // Uniform over the cone's cap, not bunched at its axis.
        float cosTheta = 1 - NextRandom() * (1 - std::cos(spread));
        // Rounding could push the difference just below zero, and its root would be NaN.
        float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        float phi = NextRandom() * 2 * std::numbers::pi_v<float>;
        Vector3 dir = facing * Vector3{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        particles_.push_back(
            Particle{origin, dir * startSpeed, startSize, startColor, 0, std::max(0.0001f, startLifetime)});
    }
}

void ParticleSystem::OnUpdate() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Age(Particle& p, float dt) const {
    p.age += dt;
    // Velocity changes before position, so gravity already counts in the step being taken. The
    // result depends on step length.
    p.velocity += Vector3::Down() * (gravity * dt);
    p.position += p.velocity * dt;
    p.color = Mix(startColor, endColor, std::min(1.0f, p.age / p.lifetime));
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0) return;
    // Runs before emission, so that newborns are aged only by their own share of the step.
    for (Particle& p : particles_) Age(p, dt);

    if (playing_ && emitting_) {
        // A cycle of zero length would never use up the step, and the loop below would not end.
        float cycle = std::max(0.0001f, duration);
        float done = 0; // of dt
        // Particles born inside the step have flown for the rest of it.
        auto born = [&](std::size_t first, float at, float span) {
            // Counted from the buffer because Emit may stop short at maxParticles; with none born
            // the loop, and its division, is skipped.
            std::size_t n = particles_.size() - first;
            for (std::size_t k = 0; k < n; ++k) {
                // Spreads births evenly: four over a 0.2 s step come at 0.05, 0.1, 0.15 and 0.2,
                // and so age by 0.15, 0.1, 0.05 and 0. A burst has span 0, so all its particles
                // share one moment.
                float moment = at + span * static_cast<float>(k + 1) / static_cast<float>(n);
                Age(particles_[first + k], dt - moment);
            }
        };
        while (done < dt && emitting_) {
            if (!burstDone_) {
                std::size_t first = particles_.size();
                Emit(burstCount);
                born(first, done, 0);
                burstDone_ = true;
            }
            float left = dt - done;
            // Splits a step that crosses a cycle's end: with duration 1, time_ 0.9 and dt 0.25,
            // the first pass covers 0.1 and a looping system spends 0.15 in the next cycle.
            bool cycleEnds = left >= cycle - time_;
            float span = cycleEnds ? cycle - time_ : left;
            emitCarry_ += rateOverTime * span;
            // The fraction is carried over, or low rates would emit nothing: 10 a second at 60
            // frames adds about 0.17 a frame, one particle every six.
            int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            std::size_t first = particles_.size();
            Emit(n);
            born(first, done, span);
            time_ += span;
            // Set to dt outright, since a rounded sum could fall just short and cause another
            // pass.
            done = cycleEnds ? done + span : dt;
            if (cycleEnds) {
                if (looping) {
                    time_ = 0;
                    burstDone_ = false;
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // Checked after the removal, so playing ends in the same step as the last particle.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

} // namespace Velmora::Platform
