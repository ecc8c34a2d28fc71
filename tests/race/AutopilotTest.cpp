#include "race/Autopilot.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

TEST(Autopilot, HeadsForTheClearestLaneOneLaneAtATime) {
    struct Case {
        const char* what;
        int current;
        std::vector<float> ahead, beside;
        int lane;
        bool wait;
    };
    const float blocked = 60;
    const Case cases[] = {
        {"clear ahead: stay", 1, {10, 80, 10, 10}, {10, 80, 10, 10}, 1, false},
        {"blocked, the right is clearest", 1, {30, 20, 140, 90}, {30, 20, 140, 90}, 2, false},
        {"blocked, the left is clearest", 2, {10, 140, 20, 90}, {10, 140, 20, 90}, 1, false},
        {"the clearest two lanes over: one step", 0, {20, 25, 30, 140}, {20, 25, 30, 140}, 1, false},
        {"a gain smaller than a lane change: stay", 1, {25, 20, 28, 10}, {25, 20, 28, 10}, 1, false},
        {"something alongside in the way: wait", 1, {10, 20, 140, 10}, {10, 20, -3, 10}, 1, true},
        {"the way to the best is taken, the other side is free",
         2,
         {70, 95, 20, 44},
         {70, -4, 20, 44},
         3,
         false},
        {"too little room to move in: wait", 3, {140, 140, 8, 15}, {140, 140, 8, 15}, 3, true},
        {"nowhere better: stay without waiting", 1, {15, 20, 18, 10}, {15, 20, 18, 10}, 1, false},
        {"edge lane blocked", 3, {140, 140, 140, 15}, {140, 140, 140, 15}, 2, false},
    };
    for (const Case& c : cases) {
        Autopilot::Decision d = Autopilot::Decide(c.current, c.ahead, c.beside, blocked, 12);
        EXPECT_EQ(d.lane, c.lane) << c.what;
        EXPECT_EQ(d.wait, c.wait) << c.what;
    }
}

TEST(Autopilot, MeasuresClearanceAgainstTrafficOnlyInEachLane) {
    Engine engine;
    auto* car = GameObject::Create("car");
    car->transform().SetPosition({1.75f, 0.5f, 100});
    auto* pilot = car->AddComponent<Autopilot>();
    pilot->SetEnabled(false);
    auto block = [](const char* layer, float x, float z) {
        auto* go = GameObject::Create(layer);
        go->SetLayer(Layers::NameToLayer(layer));
        go->transform().SetPosition({x, 0.75f, z});
        go->AddComponent<BoxCollider>()->SetSize({1.8f, 1.5f, 4});
    };
    block("kocsi", -5.25f,
          150);                    // lane 0, 48 ahead of the rays' start (its back at 148)
    block("kocsi", 1.75f, 103);    // lane 2, alongside-ish: back at 101
    block("Scenery", -1.75f, 120); // not traffic: unseen
    block("kocsi", 5.25f, 96);     // lane 3, just behind the car
    engine.Step(0.02f);
    EXPECT_NEAR(pilot->Clearance(0, 0), 48, 0.05);
    EXPECT_FLOAT_EQ(pilot->Clearance(1, 0), pilot->lookAhead);
    EXPECT_NEAR(pilot->Clearance(2, 0), 1, 0.05);
    EXPECT_FLOAT_EQ(pilot->Clearance(3, 0), pilot->lookAhead) << "behind the car is not ahead";
    EXPECT_LT(pilot->Clearance(3, 9), 0) << "but it is alongside";
}

} // namespace
