/*
 * Checks that CalcuateNewDuration takes the time passed since startTime off the duration, so a
 * timer paused several times keeps what is left.
 */
#include "game/CoroutineData.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

namespace Velmora::Testing {
namespace {

using Velmora::Game::CoroutineData;

TEST(CoroutineData, KeepsTheTimeLeftAcrossPauses) {
    Platform::Engine engine;
    CoroutineData timer;
    EXPECT_EQ(timer.startTime, 0.0f);
    EXPECT_EQ(timer.duration, 0.0f);

    struct Step {
        double startAt, pauseAt;
        float left;
    };
    timer.duration = 10;
    // 10 runs down to 6, 4, 4 and -0.5: the last span, 4.5, overshoots and is not clamped.
    for (Step s : {Step{100, 104, 6}, Step{105, 107, 4}, Step{110, 110, 4}, Step{111, 115.5, -0.5f}}) {
        engine.time = s.startAt;
        timer.startTime = Platform::Time::time();
        engine.time = s.pauseAt;
        timer.CalcuateNewDuration();
        EXPECT_FLOAT_EQ(timer.duration, s.left) << s.startAt;
    }
}

} // namespace
} // namespace Velmora::Testing
