#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/media/MeshRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "race/LaneChanges.h"
#include "race/TrafficLane.h"
#include "race/dragon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

// A traffic car as the pool hands it out: placed at a spot, then switched on.
TrafficLane* Car(float z) {
    GameObject* go = GameObject::Create("Traffic");
    go->SetActive(false);
    go->AddComponent<dragon>();
    auto* lane = go->AddComponent<TrafficLane>();
    go->transform().SetPosition({0, 0, z});
    go->SetActive(true);
    return lane;
}

TEST(TrafficLanes, EachCarTakesALaneWithRoomAndDrivesAtThatLanesSpeed) {
    Engine engine;
    Random::Seed(3);
    std::vector<TrafficLane*> cars;
    for (int i = 0; i < 24; ++i) cars.push_back(Car(float(i * 37 % 700)));
    for (TrafficLane* c : cars) {
        ASSERT_GE(c->lane(), 0);
        const auto l = std::size_t(c->lane());
        EXPECT_FLOAT_EQ(c->transform().position().x, c->lanes[l]);
        EXPECT_FLOAT_EQ(c->GetComponent<dragon>()->speed, c->laneSpeeds[l]);
    }
    // Where there was room, no two cars of a lane are closer than the gap a car wants.
    int tooClose = 0;
    for (std::size_t i = 0; i < cars.size(); ++i)
        for (std::size_t j = i + 1; j < cars.size(); ++j)
            tooClose += cars[i]->lane() == cars[j]->lane() &&
                        std::fabs(cars[i]->transform().position().z - cars[j]->transform().position().z) <
                            cars[i]->minGap;
    EXPECT_EQ(tooClose, 0);
}

TEST(TrafficLanes, ACarNeverClosesTheLastWayThrough) {
    Engine engine;
    Random::Seed(8);
    std::vector<TrafficLane*> cars;
    for (int i = 0; i < 4; ++i) cars.push_back(Car(100));
    std::set<int> lanes;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(cars[std::size_t(i)]->transform().position().z, 100);
        lanes.insert(cars[std::size_t(i)]->lane());
    }
    EXPECT_EQ(lanes.size(), 3u) << "three lanes of the four are taken at the spot";
    EXPECT_GE(cars[3]->transform().position().z, 100 + cars[3]->wallGap) << "the fourth keeps out of it";
}

TEST(TrafficLanes, TheOpeningDiffersFromRaceToRace) {
    std::set<std::vector<int>> openings;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        Engine engine;
        Random::Seed(seed);
        std::vector<int> lanes;
        for (int i = 0; i < 5; ++i) lanes.push_back(Car(100 + 80.0f * float(i))->lane());
        openings.insert(lanes);
    }
    EXPECT_GE(openings.size(), 5u);
}

// The rule a car changes lanes by, on a road of four lanes at 34/24/14/6 m/s: a car in the slow lane at 100 m
// looks at the lane beside it, with the other cars and the player's car placed around it.
TEST(TrafficLanes, ACarChangesLanesOnlyWithRoomAllTheWayAndTimeForThePlayerToBrake) {
    struct Other {
        int lane;
        float z;
    };
    using Driver = TrafficLane::Driver;
    const Driver nobody;
    struct Case {
        const char* what;
        std::vector<Other> others;
        Driver player;
        int to;
        bool allowed;
    };
    // Signal 1 s, move 1.6 s, 12 m kept clear: the car is at 106 m as it starts across and at 122 m once
    // over, at 14 m/s. The player's car (half length 2) at 40 m/s closes at 34 m/s on the car's 6: braking at
    // 7 m/s^2 half a second after the signal takes it 17 + 82.6 m.
    const std::vector<Case> cases = {
        {"open road", {}, nobody, 2, true},
        {"only to a lane beside its own", {}, nobody, 1, false},
        {"not to its own lane", {}, nobody, 3, false},
        {"a car far behind in the new lane", {{2, 60}}, nobody, 2, true},
        {"a car behind in the new lane that would catch up", {{2, 80}}, nobody, 2, false},
        {"a car ahead in its own lane it would speed up into", {{3, 115}}, nobody, 2, false},
        {"a car further ahead in its own lane", {{3, 125}}, nobody, 2, true},
        {"two lanes taken where it ends up, its own lane free", {{0, 34}, {1, 60}}, nobody, 2, true},
        {"the last way through would close", {{0, 34}, {1, 60}, {3, 80}}, nobody, 2, false},
        {"the player just out of reach behind", {}, {1.75f, -10, 40, 2, 1}, 2, true},
        {"the player too close to brake", {}, {1.75f, 0, 40, 2, 1}, 2, false},
        {"the player coming up behind in the car's own lane, too close", {}, {5.25f, 0, 40, 2, 1}, 2, false},
        {"the player close behind but in another lane", {}, {-1.75f, 0, 40, 2, 1}, 2, true},
        {"the player beside it", {}, {1.75f, 100, 14, 2, 1}, 2, false},
        {"the player ahead, slower than the new lane", {}, {1.75f, 150, 10, 2, 1}, 2, false},
        {"the player ahead and faster", {}, {1.75f, 150, 20, 2, 1}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        auto place = [](int lane, float z) {
            TrafficLane* car = Car(z);
            car->laneSpeeds = {34, 24, 14, 6};
            car->SetLane(lane);
            return car;
        };
        TrafficLane* car = place(3, 100);
        for (const Other& o : c.others) place(o.lane, o.z);
        EXPECT_EQ(car->CanChangeTo(c.to, c.player), c.allowed);
    }
    // One change at a time on a stretch of road.
    Engine engine;
    TrafficLane* car = Car(100);
    car->laneSpeeds = {34, 24, 14, 6};
    car->SetLane(3);
    TrafficLane* other = Car(160);
    other->laneSpeeds = car->laneSpeeds;
    other->SetLane(0);
    ASSERT_TRUE(other->ChangeTo(1, nobody));
    EXPECT_FALSE(car->CanChangeTo(2, nobody)) << "another car changes lanes close by";
    other->transform().SetPosition({other->transform().position().x, 0, 400});
    EXPECT_TRUE(car->CanChangeTo(2, nobody)) << "and once it is far away";
}

TEST(TrafficLanes, ACarSignalsThenMovesOverAndTakesTheNewLanesSpeed) {
    Engine engine;
    // Moves the cars that change lanes; with no player's car it starts no change of its own.
    GameObject::Create("LaneChanges")->AddComponent<LaneChanges>();
    GameObject* go = GameObject::Create("Traffic");
    go->SetActive(false);
    auto* body = go->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    go->AddComponent<dragon>();
    auto* car = go->AddComponent<TrafficLane>();
    car->laneSpeeds = {34, 24, 14, 6};
    const Color off{0.3f, 0.2f, 0.1f, 1};
    MeshRenderer* lamps[2];
    for (int side = 0; side < 2; ++side) {
        GameObject* lamp = GameObject::Create(side ? "Right" : "Left");
        lamp->transform().SetParent(&go->transform());
        lamps[side] = lamp->AddComponent<MeshRenderer>();
        lamps[side]->color = off;
    }
    car->leftIndicator = lamps[0];
    car->rightIndicator = lamps[1];
    go->SetActive(true);
    car->SetLane(2);
    ASSERT_TRUE(car->ChangeTo(1, {}));
    const float dt = Time::fixedDeltaTime();
    int blinks = 0;
    bool wasOn = true;
    float lastX = car->lanes[2];
    for (float t = 0; t < car->signalTime + car->moveTime + 0.2f; t += dt) {
        engine.Step(dt);
        const float x = go->transform().position().x;
        if (car->changingTo() >= 0) {
            // The indicator on the side it goes (left: towards the smaller x), never the other.
            EXPECT_EQ(lamps[1]->color, off);
            bool on = lamps[0]->color == car->indicatorColor;
            EXPECT_TRUE(on || lamps[0]->color == off);
            blinks += on && !wasOn;
            wasOn = on;
            if (car->signalledFor() < car->signalTime - dt) {
                EXPECT_NEAR(x, car->lanes[2], 1e-4f) << t;
            }
        }
        EXPECT_LE(x, lastX + 1e-4f) << "one way across";
        EXPECT_GE(x, car->lanes[1] - 1e-3f) << "and no further";
        lastX = x;
    }
    EXPECT_GE(blinks, 3) << "it blinks all through the change";
    EXPECT_EQ(car->changingTo(), -1);
    EXPECT_EQ(car->lane(), 1);
    EXPECT_NEAR(go->transform().position().x, car->lanes[1], 1e-3f);
    EXPECT_FLOAT_EQ(car->speed(), 24);
    EXPECT_FLOAT_EQ(go->GetComponent<dragon>()->speed, 24);
    EXPECT_EQ(lamps[0]->color, off) << "the indicator goes off";
    // Handed out again by the pool mid-change, a car starts afresh with its indicator off.
    ASSERT_TRUE(car->ChangeTo(2, {}));
    engine.Step(dt);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(car->changingTo(), -1);
    EXPECT_EQ(lamps[1]->color, off);
}

} // namespace
