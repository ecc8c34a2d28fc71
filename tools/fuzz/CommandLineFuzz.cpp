// libFuzzer target for the command line: the input is the arguments, separated by NUL bytes. Every
// command line is either refused (exit 2, a message) or gives options inside their ranges.
#include "app/CommandLine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Velmora::App;

namespace {

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "command line accepted %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    std::vector<const char*> args;
    for (const std::string& w : words) args.push_back(w.c_str());
    CommandLine line = ParseCommandLine(args);
    if (line.Stops()) {
        Require(line.exitCode == 0 || line.exitCode == 2, "an exit code other than 0 or 2");
        Require(!line.message.empty() && line.message.back() == '\n', "a stop without a message");
        return 0;
    }
    const CommandLineOptions& o = line.options;
    const HeadlessOptions& run = o.run;
    Require(run.frames == -1 || (run.frames >= 1 && run.frames <= MaxFrames), "a frame count out of range");
    Require(run.seconds == -1 || (run.seconds > 0 && run.seconds <= MaxSeconds), "seconds out of range");
    Require(run.frames < 0 || run.seconds < 0, "both --frames and --seconds");
    Require(run.seed >= -1, "a negative seed");
    Require(o.window.width >= 64 && o.window.width <= 8192 && o.window.height >= 64 &&
                o.window.height <= 8192,
            "a window size out of range");
    // The day's race, or the file played, names the scene when the command line does not.
    Require(o.mode != CommandLineOptions::Mode::Headless || !run.scene.empty() || run.daily ||
                !run.input.empty() || !run.replay.empty(),
            "a headless run without a scene");
    for (const PrefSetting& p : run.prefs) Require(!p.key.empty(), "a preference without a key");
    return 0;
}
