/*
 * Plays a run without a window from start to finish: a RunSession prepares and loads it, a loop
 * steps the engine frame by frame between the session's two hooks, and the session's report
 * decides whether to stop early. The session also finishes the run and supplies the exit code.
 */
#include "app/HeadlessRunner.h"

#include "app/RunSession.h"

#include "platform/core/Engine.h"
#include "platform/data/Preferences.h"

#include <cmath>
#include <cstdio>

namespace Velmora::App {

using namespace Platform;

long long HeadlessOptions::FrameCount(float step) const {
    if (frames >= 0) return frames;
    // A part of a step counts as a whole frame: 0.02 s at 1/60 is 1.2 steps and gives 2 frames.
    // The small subtraction keeps rounding noise just above a whole number from adding one.
    if (seconds >= 0) return static_cast<long long>(std::ceil(seconds / step - 1e-6));
    return static_cast<long long>(std::lround(10.0 / step));
}

void SetPreferences(const std::vector<PrefSetting>& prefs) {
    for (const PrefSetting& p : prefs) {
        if (p.isFloat)
            Preferences::SetFloat(p.key, p.f);
        else
            Preferences::SetInt(p.key, p.i);
    }
}

int HeadlessRunner::Run() {
    RunSession session(options_);
    // Any code from 0 up ends the run here, while LoadScene below uses 0 for success.
    if (int code = session.Prepare(false); code >= 0) return code;
    Engine engine;
    session.Begin(engine);
    if (int code = session.LoadScene(); code != 0) return code;

    const HeadlessOptions& o = session.options();
    long long frames = session.FrameCount(o.FrameCount(Step));
    long long ran = 0;
    while (ran < frames) {
        session.BeforeFrame(engine);
        engine.Step(session.step());
        ++ran;
        session.AfterFrame(engine);
        // A demo does not stop at the crash itself but once the reported scene is no longer the
        // starting one.
        if (o.demo && session.report().race().crashed && session.report().scene() != o.scene) break;
        if (o.untilOver && (session.report().race().crashed || session.report().run().settled)) break;
    }
    // Kept in the runner because the session ends with this function.
    run_ = session.report().run();
    if (o.demo) PrintSummary(session, engine.time);
    return session.Finish(engine, ran);
}

void HeadlessRunner::PrintSummary(const RunSession& session, double seconds) const {
    const RunReport::Race& race = session.report().race();
    // Taken from the session, since the seed in options_ may be -1.
    long long seed = session.seed();
    std::printf("No display here, so the autopilot drove a race on %s instead of opening a window.\n",
                options_.scene.c_str());
    std::string again = "velmora --seed " + std::to_string(seed);
    if (options_.seconds >= 0 && options_.seconds != 300)
        again += " --seconds " + std::to_string(std::lround(options_.seconds));
    std::printf("  seed %lld (the same race again: %s)\n", seed, again.c_str());
    std::printf("  score %d, %d cars passed, ", race.score, race.passes);
    if (race.crashed)
        std::printf("crashed after %.1f s\n", race.crashTime);
    else
        std::printf("no crash in %.0f s\n", seconds);
    std::printf("  coins %d, best score %d\n", Preferences::GetInt("coin"),
                Preferences::GetInt("Best Score"));
}

} // namespace Velmora::App
