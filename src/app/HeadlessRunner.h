#pragma once

#include "app/HeadlessOptions.h"

#include <string>
#include <vector>

namespace Velmora::App {

// Runs one scene without a window at a fixed step and writes what happened as one JSON object, so testers and
// designers can check behaviour from a script.
class HeadlessRunner {
public:
    static constexpr float Step = 1.0f / 60.0f;

    explicit HeadlessRunner(HeadlessOptions options) : options_(std::move(options)) {}
    // The process exit code: 0 when the run completed, 2 for bad options, 1 when the scene or the report
    // could not be opened.
    int Run();

private:
    struct RaceStats {
        bool seen = false;
        int score = 0;
        int passes = 0;
        bool crashed = false;
        double crashTime = 0;
    };
    void Observe();
    void DriveWithAutopilot(double time);
    void PrintSummary(double seconds) const;
    std::string Report(long long frames, double seconds) const;

    HeadlessOptions options_;
    std::vector<std::string> scenesLoaded_;
    RaceStats race_;
    std::string lastScene_;
};

} // namespace Velmora::App
