#include "PhysicsTestScene.h"

#include <gtest/gtest.h>

namespace Velmora::Tests {

VELMORA_REGISTER_COMPONENT(ContactJournal)

namespace {

using Lines = std::vector<std::string>;

struct TriggerFixture : ::testing::Test {
    PhysicsTestGuard guard;
    Engine engine;
    GameObject* volume = nullptr;
    GameObject* probe = nullptr;
    Rigidbody* body = nullptr;

    void SetUp() override {
        volume = MakeBox("volume", {0, 0, 0}, {2, 2, 2}, true);
        volume->AddComponent<ContactJournal>();
        probe = MakeProbe("probe", {0, 0, -5});
        probe->AddComponent<ContactJournal>();
        body = probe->GetComponent<Rigidbody>();
        engine.Step(0.02f);
    }
    // Moves the probe by the body, one physics step per call.
    void MoveTo(Vector3 p, int steps = 1) {
        body->MovePosition(p);
        Steps(engine, steps);
    }
    Lines& lines() { return ContactJournal::lines(); }
};

TEST_F(TriggerFixture, EnterOnceLeaveOnceAndEnterAgain) {
    // Many steps inside give one enter; many outside one leave.
    for (float z = -5; z <= 5; z += 0.25f) MoveTo({0, 0, z});
    EXPECT_EQ(lines(), (Lines{"volume+probe", "probe+volume", "volume-probe", "probe-volume"}));
    lines().clear();
    MoveTo({0, 0, 0}, 3);
    EXPECT_EQ(lines(), (Lines{"volume+probe", "probe+volume"}));
}

TEST_F(TriggerFixture, AHandOfStepsStandingStillInsideSendsNothingMore) {
    MoveTo({0, 0.3f, 0});
    lines().clear();
    Steps(engine, 20);
    EXPECT_TRUE(lines().empty());
}

TEST_F(TriggerFixture, DisabledBehavioursStillHearContacts) {
    volume->GetComponent<ContactJournal>()->SetEnabled(false);
    MoveTo({0, 0, 0});
    EXPECT_EQ(lines(), (Lines{"volume+probe", "probe+volume"}));
}

TEST_F(TriggerFixture, DeactivatingTheProbeInsideLeavesAtOnceAndReactivatingEntersAgain) {
    MoveTo({0, 0, 0});
    lines().clear();
    probe->SetActive(false);
    // The inactive probe hears nothing; the volume hears the leave without waiting for a step.
    EXPECT_EQ(lines(), (Lines{"volume-probe"}));
    Steps(engine, 5);
    EXPECT_EQ(lines().size(), 1u);
    probe->SetActive(true);
    engine.Step(0.02f);
    EXPECT_EQ(lines(), (Lines{"volume-probe", "volume+probe", "probe+volume"}));
}

TEST_F(TriggerFixture, DeactivatingTheVolumeInsideLeavesTheProbe) {
    MoveTo({0, 0, 0});
    lines().clear();
    volume->SetActive(false);
    EXPECT_EQ(lines(), (Lines{"probe-volume"}));
}

TEST_F(TriggerFixture, DestroyingTheProbeInsideLeavesAtTheEndOfThatFrame) {
    MoveTo({0, 0, 0});
    lines().clear();
    Destroy(probe);
    EXPECT_TRUE(lines().empty());
    engine.Step(0.02f);
    EXPECT_EQ(lines(), (Lines{"volume-probe", "probe-volume"}));
    Steps(engine, 3);
    EXPECT_EQ(lines().size(), 2u);
}

TEST_F(TriggerFixture, DisablingTheColliderInsideLeavesBothSides) {
    MoveTo({0, 0, 0});
    lines().clear();
    probe->GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_EQ(lines(), (Lines{"volume-probe", "probe-volume"}));
    probe->GetComponent<SphereCollider>()->SetEnabled(true);
    engine.Step(0.02f);
    EXPECT_EQ(lines(), (Lines{"volume-probe", "probe-volume", "volume+probe", "probe+volume"}));
}

TEST_F(TriggerFixture, ALeaveHandlerThatDestroysOrDeactivatesDoesNotUpsetTheWorld) {
    // A handler that switches the volume off while its own enter is being delivered.
    struct Switcher : ContactJournal {
        void OnTriggerEnter(Collider& other) override {
            ContactJournal::OnTriggerEnter(other);
            gameObject().SetActive(false);
        }
    };
    GameObject* gate = MakeBox("gate", {0, 0, 3}, {2, 2, 2}, true);
    gate->AddComponent<Switcher>();
    for (float z = -5; z <= 5; z += 0.5f) MoveTo({0, 0, z});
    // The gate was made after the probe, so the probe hears of it first; the gate goes dark inside
    // its own enter and the probe is told it left.
    EXPECT_EQ(lines(), (Lines{"volume+probe", "probe+volume", "volume-probe", "probe-volume", "probe+gate",
                              "gate+probe", "probe-gate"}));
}

TEST_F(TriggerFixture, ContactsWithoutAnyBodyAreScenery) {
    // Two colliders moved by game code, neither carried by a body, never meet.
    GameObject* a = MakeBox("a", {10, 0, 0}, {1, 1, 1}, true);
    a->AddComponent<ContactJournal>();
    GameObject* b = MakeBox("b", {14, 0, 0}, {1, 1, 1});
    b->AddComponent<ContactJournal>();
    for (int i = 0; i < 10; ++i) {
        b->transform().Translate({-0.5f, 0, 0}, true);
        engine.Step(0.02f);
    }
    EXPECT_TRUE(lines().empty());
}

TEST_F(TriggerFixture, ATriggerOnAChildOfABodyTellsTheBodysObjectToo) {
    GameObject* car = GameObject::Create("car");
    car->transform().SetPosition({20, 0, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    car->AddComponent<ContactJournal>();
    GameObject* sensor = MakeBox("sensor", {20, 0, 2}, {1, 1, 1}, true, 0, &car->transform());
    sensor->AddComponent<ContactJournal>();
    MakeBox("wall", {20, 0, 6}, {4, 4, 1});
    engine.Step(0.02f);
    EXPECT_TRUE(lines().empty());
    for (int i = 1; i <= 4; ++i) {
        rb->MovePosition({20, 0, static_cast<float>(i)});
        engine.Step(0.02f);
    }
    EXPECT_EQ(lines(), (Lines{"sensor+wall", "car+wall"}));
}

} // namespace
} // namespace Velmora::Tests
