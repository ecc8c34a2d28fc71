#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Velmora::App {

// What a headless run was asked to do, straight from the command line.
struct HeadlessOptions {
    std::string scene;
    long long seed = -1; // -1: from the clock
    long long frames = -1;
    double seconds = -1;
    bool autopilot = false;
    std::string profile;
    std::vector<std::pair<std::string, std::string>> prefs; // KEY, VALUE as written
    std::string report;                                     // a file, "-" for stdout, empty for none

    // Frames to run: --frames, else --seconds at the fixed step, else ten seconds.
    long long FrameCount(float step) const;
};

} // namespace Velmora::App
