/*
 * Steps an engine through short spans of time and checks how many particles a ParticleSystem
 * holds, where they are and which state it reports. Make hands out a stopped system with its
 * emission figures set, a test adjusts what else it needs and calls Play, and Run moves time on in
 * small equal steps. The expected counts follow from rate, burst, lifetime and cycle length taken
 * together.
 */
#include "platform/media/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Velmora::Platform;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // Nothing is emitted until a test calls Play, because playOnAwake is off and the system is
    // stopped. Speed, cone and colours keep the component's defaults. Given a parent transform,
    // the new object becomes its child.
    ParticleSystem* Make(float rate, int burst, float lifetime, bool looping = true, float duration = 1,
                         Transform* parent = nullptr) {
        auto* go = GameObject::Create("Sparks", parent);
        auto* p = go->AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        p->Stop();
        p->rateOverTime = rate;
        p->burstCount = burst;
        p->startLifetime = lifetime;
        p->looping = looping;
        p->duration = duration;
        return p;
    }
    // The margin of 1e-4 keeps rounding in the summed float from adding a step: 0.5 s at 0.05 s
    // gives ten steps even if the tenth sum falls a hair short of 0.5.
    void Run(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) engine.Step(dt);
    }
    Engine engine;
};

TEST_F(ParticleSystemTest, EmitsItsBurstAndItsRate) {
    struct Case {
        float rate;
        int burst;
        float seconds;
        int count;
    };
    // In 0.5 s a rate of 10 gives 5 particles, and a burst of 3 makes that 8. The 0.05 s case is a
    // single step, so its burst of 4 must appear at once.
    for (Case c :
         {Case{10, 0, 0.5f, 5}, Case{10, 3, 0.5f, 8}, Case{0, 4, 0.05f, 4}, Case{10, 2, 2.0f, 10 + 2}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " / s, burst " << c.burst << ", " << c.seconds << " s");
        // Lifetime 1 s: after 2 s only the second cycle's burst and the last second's particles live.
        ParticleSystem* p = Make(c.rate, c.burst, 1);
        p->Play();
        Run(c.seconds);
        EXPECT_EQ(p->particleCount(), c.count);
        EXPECT_TRUE(p->isPlaying());
        Destroy(&p->gameObject());
        engine.Step(0);
    }
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndTheRestDieOut) {
    ParticleSystem* p = Make(20, 0, 0.5f);
    p->Play();
    Run(0.5f);
    int live = p->particleCount();
    ASSERT_GT(live, 0);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FALSE(p->isStopped()) << "its particles still fly";
    engine.Step(0.05f);
    EXPECT_LE(p->particleCount(), live);
    // With the step above this makes 0.55 s since Stop, longer than the 0.5 s lifetime, so even
    // the youngest particle is gone.
    Run(0.5f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isStopped());

    p->Play();
    Run(0.25f);
    // Without the clearing, the particles of the last 0.25 s would still be alive, as they live
    // for 0.5 s.
    p->Stop(true, true);
    EXPECT_EQ(p->particleCount(), 0) << "stop and clear";
}

TEST_F(ParticleSystemTest, ClearEmptiesButKeepsPlaying) {
    ParticleSystem* p = Make(20, 5, 1);
    p->Play();
    Run(0.25f);
    p->Clear();
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isPlaying());
    Run(0.25f);
    // Only the rate refills the system: 0.25 s at 20 a second gives 5. The burst belongs to the
    // start of the cycle; a second one would make 10.
    EXPECT_EQ(p->particleCount(), 5);
}

TEST_F(ParticleSystemTest, PauseFreezesParticlesAndPlayResumes) {
    ParticleSystem* p = Make(20, 0, 2);
    p->startSpeed = 4;
    p->Play();
    Run(0.25f);
    // A copy, so the positions can still be compared after the system has moved on. The 2 s
    // lifetime outlasts all the playing time in this test, so no particle dies and the count can
    // only grow.
    std::vector<Particle> before = p->particles();
    p->Pause();
    EXPECT_TRUE(p->isPaused());
    EXPECT_FALSE(p->isPlaying());
    Run(0.5f);
    ASSERT_EQ(p->particleCount(), static_cast<int>(before.size()));
    EXPECT_EQ(p->particles()[0].position, before[0].position);
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    EXPECT_NEAR(p->time(), 0.25f, 1e-4) << "resuming does not restart the cycle";
    Run(0.25f);
    EXPECT_GT(p->particleCount(), static_cast<int>(before.size()));
    EXPECT_NE(p->particles()[0].position, before[0].position);

    // The game's time scale freezes effects too.
    std::vector<Particle> held = p->particles();
    engine.timeScale = 0;
    Run(0.5f);
    EXPECT_EQ(p->particles()[0].position, held[0].position);
}

TEST_F(ParticleSystemTest, AOneCycleEffectPlaysUntilItsLastParticleDies) {
    // Emission ends with the 1 s cycle. At 1.2 s the particles born after 0.7 s are still alive;
    // by 1.8 s even one born at 1.0 s has passed its 0.5 s lifetime.
    ParticleSystem* p = Make(10, 0, 0.5f, false, 1);
    p->Play();
    Run(1.2f);
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->isPlaying());
    EXPECT_GT(p->particleCount(), 0);
    int atEnd = p->particleCount();
    Run(0.1f);
    EXPECT_LT(p->particleCount(), atEnd) << "nothing new is emitted";
    Run(0.5f);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(p->isStopped());
}

TEST_F(ParticleSystemTest, ParticlesLeaveInTheConeFadeAndRepeatFromTheSeed) {
    // Runs one burst of 50 from the given seed and returns the positions. Seeding comes before the
    // system is made and played, so equal seeds must lead to equal lists.
    auto positions = [&](std::uint64_t seed) {
        Random::Seed(seed);
        ParticleSystem* p = Make(0, 50, 1);
        p->startSpeed = 10;
        p->coneAngle = 30;
        p->startColor = {1, 0, 0, 1};
        p->endColor = {0, 0, 1, 0};
        p->transform().SetPosition({5, 0, 0});
        p->transform().SetEulerAngles({0, 90, 0}); // forward is +x
        p->Play();
        // Half of the 1 s lifetime in one step: speed 10 puts each particle 5 from the origin
        // whatever its direction, and red and alpha, both going from 1 to 0, stand at 0.5.
        engine.Step(0.5f);
        std::vector<Vector3> out;
        for (const Particle& q : p->particles()) {
            Vector3 d = q.position - Vector3{5, 0, 0};
            EXPECT_NEAR(d.Magnitude(), 5, 1e-3);
            EXPECT_LE(Vector3::Angle(d, {1, 0, 0}), 30.01f);
            EXPECT_NEAR(q.color.r, 0.5f, 1e-4);
            EXPECT_NEAR(q.color.a, 0.5f, 1e-4);
            out.push_back(q.position);
        }
        Destroy(&p->gameObject());
        engine.Step(0);
        return out;
    };
    auto a = positions(7), b = positions(7), c = positions(8);
    // Checked first, because two empty lists would also compare equal.
    ASSERT_EQ(a.size(), 50u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleSystemTest, CommandsReachChildSystemsUnlessAskedNotTo) {
    ParticleSystem* parent = Make(10, 0, 1);
    ParticleSystem* child = Make(10, 0, 1, true, 1, &parent->transform());
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    parent->Pause();
    EXPECT_TRUE(child->isPaused());
    // False keeps the command from the children, so the child stays paused while its parent plays
    // on.
    parent->Play(false);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_TRUE(child->isPaused());
    parent->Stop();
    EXPECT_FALSE(child->isPlaying());
}

TEST_F(ParticleSystemTest, LiveSystemsAreListedForDrawingAndCappedInCount) {
    ParticleSystem* p = Make(0, 500, 1);
    p->maxParticles = 100;
    p->Play();
    engine.Step(0.05f);
    EXPECT_EQ(p->particleCount(), 100);
    // A reference to the system's own list, so the second search sees the change made by SetActive
    // without asking again. No step runs in between: an inactive system must leave the list at
    // once.
    const auto& live = ParticleSystem::Live();
    EXPECT_NE(std::find(live.begin(), live.end(), p), live.end());
    p->gameObject().SetActive(false);
    EXPECT_EQ(std::find(live.begin(), live.end(), p), live.end());
}

} // namespace
