#pragma once

#include "app/HeadlessOptions.h"
#include "app/RunReport.h"

namespace Velmora::App {

class RunSession;

// Runs one scene without a window at a fixed step and writes what happened as one JSON object, so testers and
// designers can check behaviour from a script.
class HeadlessRunner {
public:
    static constexpr float Step = 1.0f / 60.0f;

    explicit HeadlessRunner(HeadlessOptions options) : options_(std::move(options)) {}
    // The process exit code: 0 when the run completed, 2 for bad options or a bad input file, 1 when the
    // scene, the report or the recording could not be opened.
    int Run();
    // The run of a run scene as it stood at the end (for the balance tool).
    const RunReport::Run& run() const { return run_; }

private:
    void PrintSummary(const RunSession& session, double seconds) const;

    HeadlessOptions options_;
    RunReport::Run run_;
};

} // namespace Velmora::App
