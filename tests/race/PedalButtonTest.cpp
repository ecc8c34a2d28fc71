#include "platform/physics/car/PedalButton.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;

namespace {

// The race HUD's pedals: held, the input rises at `sensitivity` per second up to 1; let go, it falls back to
// 0 at the same rate.
TEST(RacePedal, RisesWhileHeldAndFallsWhenReleased) {
    struct Case {
        float sensitivity;
        float held;      // seconds pressed
        float afterHeld; // input expected then
        float released;  // seconds after letting go
        float afterFree; // input expected then
    };
    const Case cases[] = {
        {3, 0.5f, 1, 0.2f, 0.4f}, // full after a third of a second, and stays there
        {3, 0.5f, 1, 0.34f, 0},   // back to nothing after about 0.33 s
        {3, 0.1f, 0.3f, 0.05f, 0.15f},
        {1, 0.5f, 0.5f, 1, 0}, // a softer pedal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sensitivity << " " << c.held << " " << c.released);
        Engine engine;
        auto* pedal = GameObject::Create("Gas")->AddComponent<PedalButton>();
        pedal->sensitivity = c.sensitivity;
        engine.Step(0.01f);
        pedal->OnPointerDown();
        EXPECT_TRUE(pedal->pressing);
        for (float t = 0; t < c.held - 1e-4f; t += 0.01f) engine.Step(0.01f);
        EXPECT_NEAR(pedal->input, c.afterHeld, 0.011f);
        pedal->OnPointerUp();
        EXPECT_FALSE(pedal->pressing);
        for (float t = 0; t < c.released - 1e-4f; t += 0.01f) engine.Step(0.01f);
        EXPECT_NEAR(pedal->input, c.afterFree, 0.011f);
        EXPECT_GE(pedal->input, 0);
        EXPECT_LE(pedal->input, 1);
    }
}

} // namespace
