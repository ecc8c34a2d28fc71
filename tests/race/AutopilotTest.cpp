/*
 * Checks how the autopilot picks a lane, first on hand-written roads and then in a running scene.
 * Evaluate scores a single plan, a target lane and a delay before moving over, and a negative
 * progress rules it out; Best returns the plan to follow. The last test feeds the same planning
 * from traffic objects instead of lists, and follows the choice through to the steering input.
 */
#include "race/Autopilot.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/car/CarController.h"
#include "race/TrafficLane.h"
#include "race/dragon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

// The player's car (4.3 long, 1.8 wide) with its autopilot, in lane 2 of four.
struct Pilot : ::testing::Test {
    Engine engine;
    GameObject* car = nullptr;
    Autopilot* pilot = nullptr;
    void SetUp() override {
        car = GameObject::Create("car");
        // Lane centres are 3.5 apart: x = -1.75 is lane 1, 1.75 is lane 2 and 5.25 is lane 3.
        car->transform().SetPosition({1.75f, 0.6f, 100});
        car->AddComponent<BoxCollider>()->SetSize({1.8f, 1, 4.3f});
        pilot = car->AddComponent<Autopilot>();
    }
};

using Car = Autopilot::SeenCar;
// Half sizes: a sedan's 2.3 belongs to a body 4.6 long. In the roads below a car is its distance
// ahead, half length, half width and speed, listed by lane from 0 to 3.
constexpr float Sedan = 2.3f, Bus = 5.5f, Wide = 1.0f;

TEST_F(Pilot, PlansTheLaneChangesThatKeepItGoingWithoutTouchingACar) {
    struct Case {
        const char* what;
        Autopilot::Road road;
        int lane;
        bool now; // moves over now rather than later
    };
    const Case cases[] = {
        {"an open road: it stays", {{}, {}, {}, {}}, 2, true},
        {"a slow car ahead, the next lane open: it moves over now",
         {{{60, Sedan, Wide, 24}}, {}, {{40, Sedan, Wide, 14}}, {{30, Sedan, Wide, 9}}},
         1,
         true},
        {"a car ahead far off, the other lanes no better: it stays",
         {{{150, Sedan, Wide, 14}},
          {{150, Sedan, Wide, 14}},
          {{190, Sedan, Wide, 14}},
          {{150, Sedan, Wide, 9}}},
         2,
         true},
        {"the open lane is two over but the one between is taken where it would cross: the other side",
         {{}, {{22, Bus, Wide, 19}}, {{45, Sedan, Wide, 14}}, {{120, Sedan, Wide, 9}}},
         3,
         true},
        {"a car just ahead in the open lane: it waits until it is past, then moves over",
         {{{30, Sedan, Wide, 24}}, {{12, Sedan, Wide, 19}}, {{55, Sedan, Wide, 14}}, {{20, Sedan, Wide, 9}}},
         1,
         false},
    };
    for (const Case& c : cases) {
        Autopilot::Plan best = pilot->Best(c.road, 1.75f, 2, 40);
        // Even the best plan could be one that is ruled out, so this comes before the lane is
        // compared.
        EXPECT_GE(best.progress, 0) << c.what;
        EXPECT_EQ(best.lane, c.lane) << c.what;
        EXPECT_EQ(best.delay == 0, c.now) << c.what;
    }
}

TEST_F(Pilot, APlanThatTouchesACarIsRuledOut) {
    // At 40 against 19 the gap of 12 is used up after about 0.57 s. Moving over at once meets the
    // car, while starting half a second later lets it drop behind first.
    const Autopilot::Road beside{{}, {{12, Sedan, Wide, 19}}, {}, {}};
    EXPECT_LT(pilot->Evaluate(beside, 1.75f, 2, {1, 0}, 40).progress, 0) << "into the side of a car";
    EXPECT_LT(pilot->Evaluate(beside, 1.75f, 2, {0, 0}, 40).progress, 0) << "across its lane";
    EXPECT_GE(pilot->Evaluate(beside, 1.75f, 2, {1, 0.5f}, 40).progress, 0) << "once past it";
    EXPECT_GE(pilot->Evaluate(beside, 1.75f, 2, {3, 0}, 40).progress, 0) << "the other way";
    // Part way into lane 1 with a car closing fast in it: carrying on hits it, going back does not.
    const Autopilot::Road closing{{}, {{30, Sedan, Wide, 9}}, {}, {}};
    EXPECT_LT(pilot->Evaluate(closing, 0.2f, 1, {1, 0}, 40).progress, 0);
    EXPECT_GE(pilot->Evaluate(closing, 0.2f, 1, {2, 0}, 40).progress, 0);
}

// A traffic car on the road at a spot, driving at a speed.
GameObject* Traffic(float x, float z, float speed) {
    GameObject* go = GameObject::Create("traffic");
    // Kept inactive while it is put together, so that it goes live with its lane component and the
    // child's collider already in place; its size is taken from that collider.
    go->SetActive(false);
    go->AddComponent<dragon>();
    // The same speed for each of the four lanes, so the car's speed does not depend on where it is
    // placed.
    go->AddComponent<TrafficLane>()->laneSpeeds.assign(4, speed);
    GameObject* body = GameObject::Create("Body");
    body->transform().SetParent(&go->transform());
    body->AddComponent<BoxCollider>()->SetSize({1.8f, 1.5f, 4.6f});
    go->SetActive(true);
    go->transform().SetPosition({x, 0, z});
    return go;
}

TEST_F(Pilot, SeesTheTrafficOnTheRoadAndSteersAroundIt) {
    car->AddComponent<Rigidbody>();
    auto* control = car->AddComponent<CarController>();
    GameObject* ahead = Traffic(1.75f, 150, 14);
    Traffic(5.25f, 130, 9);
    GameObject* left = Traffic(-1.75f, 112, 19); // just ahead on the left: not yet
    auto* lane = ahead->GetComponent<TrafficLane>();
    EXPECT_FLOAT_EQ(lane->halfLength(), 2.3f);
    EXPECT_FLOAT_EQ(lane->halfWidth(), 0.9f);
    EXPECT_FLOAT_EQ(lane->speed(), 14);
    auto* body = car->GetComponent<Rigidbody>();
    // It plans a few times a second.
    auto drive = [&] {
        for (int i = 0; i < 4; ++i) {
            // Set again before each step, so the car holds 40 whatever its other components do to
            // it in between.
            body->SetVelocity({0, 0, 40});
            engine.Step(0.02f);
        }
    };
    drive();
    EXPECT_EQ(pilot->targetLane(), 2) << "boxed in for now";
    // Once the car on the left is behind, the way is open.
    left->transform().SetPosition({-1.75f, 0, 90});
    drive();
    EXPECT_EQ(pilot->targetLane(), 1);
    EXPECT_LT(control->steerInput, 0) << "steers left, towards lane 1";
    // Off the road, the cars are no longer seen.
    ahead->SetActive(false);
    // Switching the object off takes its lane out of the shared list, though the component itself
    // still exists.
    EXPECT_EQ(std::count(TrafficLane::OnTheRoad().begin(), TrafficLane::OnTheRoad().end(), lane), 0);
}

} // namespace
