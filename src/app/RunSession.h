#pragma once

#include "app/HeadlessOptions.h"
#include "app/RunReport.h"
#include "platform/replay/InputPlayer.h"
#include "platform/replay/InputRecorder.h"

#include <memory>
#include <optional>
#include <string>

namespace Velmora::Platform {
class Engine;
}

namespace Velmora::App {

// What a window run and a headless run share around their frame loops: the preference store and
// the seed, scripted input (--input) and replays (--replay) played before each frame, the
// recording (--record) and the report (--report). The order of calls:
//   Prepare (before the engine exists), Begin (with it, before the first scene), LoadScene,
//   then each frame BeforeFrame, engine.Step(step()), AfterFrame; Finish at the end.
class RunSession {
public:
    static constexpr float Step = 1.0f / 60.0f;
    // The player's games are recorded into this folder of the profile, the newest kept.
    static constexpr const char* ReplayFolder = "replays";
    static constexpr std::size_t KeptRecordings = 20;
    // The car of the day's race when none is named.
    static constexpr const char* DailyScene = "Dravik2";

    explicit RunSession(HeadlessOptions options) : options_(std::move(options)) {}

    // Reads the input file and opens the store. -1 when the run can start, else the exit code (the
    // reason is printed).
    int Prepare(bool window);
    void Begin(Platform::Engine& engine);
    // 0, or 1 when the scene cannot be loaded (printed).
    int LoadScene();

    void BeforeFrame(Platform::Engine& engine);
    void AfterFrame(Platform::Engine& engine);
    // Seconds per frame: the replay's, else the fixed step.
    float step() const;
    // The window's step when its target frame rate asks for fewer frames a second.
    void SetStep(float step);
    // Frames to run: asked on the command line, else the replay's, else `fallback`.
    long long FrameCount(long long fallback) const;

    // Ends the recording and writes it and the report. The exit code: 0, or 1 when a file
    // could not be written.
    int Finish(Platform::Engine& engine, long long framesRun);

    HeadlessOptions& options() { return options_; }
    long long seed() const { return options_.seed; }
    const RunReport& report() const { return *report_; }

private:
    void DriveWithAutopilot(double time);
    void PressPlay();
    Platform::InputScript Header(const std::string& scene, long long seed) const;
    void SceneStarting(const std::string& scene, long long seed);
    void SaveGameRecording();
    void PruneRecordings() const;

    HeadlessOptions options_;
    std::optional<Platform::InputPlayer> player_;
    Platform::InputRecorder recorder_;
    std::unique_ptr<RunReport> report_;
    float step_ = Step;
    long long replayFrames_ = -1;
    Platform::InputScript::Clock clock_;
    std::optional<Platform::Input::Held> held_;
    long long startFrame_ = 0;
    std::string date_;
    bool daily_ = false;
    bool playPending_ = false;
    std::string replayFolder_; // empty: the run's scenes are not recorded one by one
};

} // namespace Velmora::App
