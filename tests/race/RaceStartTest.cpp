/*
 * Checks the start of a race, where parts are joined at run time: the camera receives its cull
 * distances in the first frame and the car to follow about half a second later, while the
 * dashboard finds its needles by tag and copies its readings into the HUD labels. Both tests build
 * the objects by hand and advance the engine to points before and after the delayed step.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/media/Camera.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/car/CarCamera.h"
#include "platform/physics/car/CarController.h"
#include "platform/physics/car/CarDashboard.h"
#include "platform/widgets/Text.h"
#include "race/RaceCamera.h"
#include "race/RaceDashboard.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

constexpr float Dt = 0.02f;

void Advance(Engine& engine, float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += Dt) engine.Step(Dt);
}

TEST(RaceStart, TheCameraGetsItsViewDistancesAtOnceAndTheCarHalfASecondLater) {
    Engine engine;
    auto* cam = GameObject::Create("Main Camera");
    auto* view = cam->AddComponent<Camera>();
    auto* follow = cam->AddComponent<CarCamera>();
    cam->AddComponent<RaceCamera>();
    auto* car = GameObject::Create("PlayerCar");
    car->tag = "kocsi";
    auto* body = car->AddComponent<Rigidbody>();
    engine.Step(Dt);
    // Layers 9, 10, 11, 13 and 14 have a distance. C++ fills the 17 entries left out with 0, so
    // the loop also checks that the other layers stay at 0.
    const float expected[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 300, 60, 300, 0, 50, 1300};
    for (int layer = 0; layer < 32; ++layer) {
        EXPECT_FLOAT_EQ(view->layerCullDistances[std::size_t(layer)], expected[layer]) << "layer " << layer;
        EXPECT_FLOAT_EQ(follow->layerCullDistances[std::size_t(layer)], expected[layer]) << "layer " << layer;
    }
    // With the first step this makes 0.46 s, and the next advance makes 0.56 s, on either side of
    // the half-second mark.
    Advance(engine, 0.44f);
    EXPECT_FALSE(follow->target) << "the car is taken only once the scene has settled";
    Advance(engine, 0.1f);
    EXPECT_EQ(follow->target.Get(), &car->transform());
    EXPECT_EQ(follow->targetBody.Get(), body);
}

TEST(RaceStart, TheDashboardFindsItsNeedlesByTagAndShowsItsReadingInTheHud) {
    Engine engine;
    auto* car = GameObject::Create("PlayerCar");
    car->AddComponent<Rigidbody>();
    auto* controller = car->AddComponent<CarController>();
    auto* hud = GameObject::Create("Dashboard");
    auto* dash = hud->AddComponent<CarDashboard>();
    dash->car = controller;
    auto* race = hud->AddComponent<RaceDashboard>();
    auto label = [](const char* name) { return GameObject::Create(name)->AddComponent<Text>(); };
    race->speedLabel = label("Speed");
    race->rpmLabel = label("Rpm");
    race->gearLabel = label("Gear");
    auto* kmh = GameObject::Create("SpeedNeedle");
    kmh->tag = "kmh";
    auto* rpm = GameObject::Create("RpmNeedle");
    rpm->tag = "rpm";
    engine.Step(Dt);
    // One frame is too early for the needles; they are found by 0.14 s.
    EXPECT_FALSE(dash->KMHNeedle1);
    Advance(engine, 0.12f);
    EXPECT_EQ(dash->KMHNeedle1.Get(), kmh);
    EXPECT_EQ(dash->RPMNeedle1.Get(), rpm);
    EXPECT_EQ(race->speedLabel->text, dash->speedText);
    EXPECT_EQ(race->rpmLabel->text, dash->rpmText);
    EXPECT_EQ(race->gearLabel->text, dash->gearText);
    dash->speedText = "123"; // as the reader would after a frame of driving
    // Calling the late update alone copies the text without a full frame, in which the dashboard
    // could replace "123".
    race->OnLateUpdate();
    EXPECT_EQ(race->speedLabel->text, "123");
}

} // namespace
