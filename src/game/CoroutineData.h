#pragma once

namespace Velmora::Game {

// What a pausable timed routine still has to run: the owner sets startTime when the routine starts
// or resumes, shortens the duration when it pauses, and restarts the routine for what is left.
class CoroutineData {
public:
    float startTime = 0;
    float duration = 0;

    CoroutineData() = default;

    // duration -= game time passed since startTime.
    void CalcuateNewDuration();
};

} // namespace Velmora::Game
