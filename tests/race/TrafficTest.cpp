#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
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

} // namespace
