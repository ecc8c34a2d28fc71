#pragma once

#include "app/HeadlessOptions.h"
#include "app/WindowRun.h"

#include <span>
#include <string>
#include <string_view>

namespace Velmora::App {

// Everything the command line asked for. `run` holds what window and headless runs share (scene,
// seed, length, profile, preferences) and the headless extras; `window` the window's own settings.
struct CommandLineOptions {
    enum class Mode { Window, Headless, CheckData };
    Mode mode = Mode::Window;
    std::string checkDataDir; // --check-data's folder; empty for the data folder
    HeadlessOptions run;
    WindowRunOptions window;
};

struct CommandLine {
    CommandLineOptions options;
    // Zero or more when the program stops at once (help, version or a refused command line): print
    // `message` (to stdout for 0, else to stderr) and exit with this code.
    int exitCode = -1;
    std::string message;
    bool Stops() const { return exitCode >= 0; }
};

// Reads the arguments after the program name. Never exits or prints: every refusal comes back as an
// exit code of 2 with a message naming the option.
CommandLine ParseCommandLine(std::span<const char* const> args);

// Game time a run may be asked for: a week, so frame counts stay far from any overflow.
constexpr long long MaxFrames = 7LL * 24 * 60 * 60 * 60;
constexpr double MaxSeconds = 7.0 * 24 * 60 * 60;

} // namespace Velmora::App
