#include "app/HeadlessOptions.h"
#include "app/HeadlessRunner.h"
#include "app/WindowRun.h"
#include "frontend/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/DataChecker.h"
#include "platform/data/DataPaths.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneList.h"
#include "platform/data/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace Velmora::Platform;
namespace App = Velmora::App;

namespace {

void PrintHelp() {
    std::printf("usage: velmora [options]\n"
                "  --headless        run without a window, at a fixed step\n"
                "  --frames N        stop after N frames\n"
                "  --seed S          seed of the random source (default: from the clock)\n"
                "  --screenshot FILE save a PNG of the last frame (with --frames N)\n"
                "  --width W, --height H   window size (default 1280x720)\n"
                "  --fullscreen      start in fullscreen (F11 or Alt+Enter toggles)\n"
                "  --stereo          the headset view: two eyes side by side (Home recentres)\n"
                "  --overlay         start with the developer overlay (F1 or ` toggles)\n"
                "  --scene NAME      start from the named scene of the scene list\n"
                "  --profile DIR     keep preferences in DIR (default: $XDG_DATA_HOME/velmora; a headless\n"
                "                    run with a scene uses an empty store in memory)\n"
                "  --seconds T       headless: stop after T seconds of game time\n"
                "  --autopilot       headless: the autopilot drives the player's race car\n"
                "  --pref KEY=VALUE  headless: set a preference before the first frame (repeatable)\n"
                "  --report FILE|-   headless: write a JSON report of the run at the end\n"
                "  --check-data [DIR] validate every data file (default: the data folder) and exit\n"
                "  --help            this text\n"
                "  --version         the version\n");
}

bool ParseInt(std::string_view text, long long& out) {
    char* end = nullptr;
    std::string s(text);
    out = std::strtoll(s.c_str(), &end, 10);
    return !s.empty() && end && *end == '\0';
}

int CheckData(const std::string& dir) {
    DataReport report = DataChecker::Check(dir);
    if (report.ok()) {
        std::printf("data in %s: no problems\n", dir.c_str());
        return 0;
    }
    std::fputs(report.ToString().c_str(), stderr);
    std::fprintf(stderr, "data in %s: %zu problem%s\n", dir.c_str(), report.size(),
                 report.size() == 1 ? "" : "s");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    long long frames = -1;
    long long seed = -1;
    bool headless = false;
    App::WindowRunOptions window;
    std::string scene;
    std::string profile;
    App::HeadlessOptions run;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](long long& out) {
            if (i + 1 >= argc || !ParseInt(argv[i + 1], out)) {
                std::fprintf(stderr, "velmora: %s needs a number\n", argv[i]);
                std::exit(2);
            }
            ++i;
        };
        auto text = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "velmora: %s needs a value\n", argv[i]);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            PrintHelp();
            return 0;
        } else if (a == "--version") {
            std::printf("velmora %s\n", VELMORA_VERSION);
            return 0;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--screenshot") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "velmora: --screenshot needs a file name\n");
                return 2;
            }
            window.screenshot = argv[++i];
        } else if (a == "--width" || a == "--height") {
            long long v = 0;
            value(v);
            if (v < 64 || v > 8192) {
                std::fprintf(stderr, "velmora: %s must be between 64 and 8192\n", argv[i - 1]);
                return 2;
            }
            (a == "--width" ? window.width : window.height) = static_cast<int>(v);
        } else if (a == "--stereo") {
            window.stereo = true;
        } else if (a == "--overlay") {
            window.overlay = true;
        } else if (a == "--fullscreen") {
            window.fullscreen = true;
        } else if (a == "--frames") {
            value(frames);
        } else if (a == "--seed") {
            value(seed);
        } else if (a == "--scene") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "velmora: --scene needs a scene name\n");
                return 2;
            }
            scene = argv[++i];
        } else if (a == "--profile") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "velmora: --profile needs a folder\n");
                return 2;
            }
            profile = argv[++i];
        } else if (a == "--seconds") {
            std::string t = text();
            char* end = nullptr;
            run.seconds = std::strtod(t.c_str(), &end);
            if (t.empty() || *end != '\0' || !(run.seconds >= 0)) {
                std::fprintf(stderr, "velmora: --seconds needs a number of seconds\n");
                return 2;
            }
        } else if (a == "--autopilot") {
            run.autopilot = true;
        } else if (a == "--pref") {
            std::string kv = text();
            auto eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "velmora: --pref needs KEY=VALUE\n");
                return 2;
            }
            run.prefs.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else if (a == "--report") {
            run.report = text();
        } else if (a == "--check-data") {
            bool dirGiven = i + 1 < argc && argv[i + 1][0] != '-';
            return CheckData(dirGiven ? argv[i + 1] : DataPaths::DataDirectory());
        } else {
            std::fprintf(stderr, "velmora: unknown option '%s' (try --help)\n", argv[i]);
            return 2;
        }
    }
    if (frames >= 0 && run.seconds >= 0) {
        std::fprintf(stderr, "velmora: give --seconds or --frames, not both\n");
        return 2;
    }
    bool plain = !headless && scene.empty() && window.screenshot.empty() && frames < 0;
    if (plain && Velmora::Frontend::Window::NoDisplay() && !std::getenv("SDL_VIDEODRIVER")) {
        // Nobody could see a window: play a race with the autopilot and say how it went. Progress
        // counts as in any race, so the player's own profile is used.
        run.scene = "Dravik2";
        run.autopilot = true;
        run.demo = true;
        if (run.seconds < 0) run.seconds = 300;
        // The autopilot drives the first half, a minute at most.
        run.demoHandover = std::min(60.0, run.seconds / 2);
        run.seed = seed;
        run.profile = profile.empty() ? Preferences::DefaultFolder() : profile;
        return App::HeadlessRunner(run).Run();
    }
    // A window starts at the race menu.
    if (!headless && scene.empty() && SceneManager::List().IndexOf("Dravikmenu") >= 0) scene = "Dravikmenu";
    if (headless && !scene.empty()) {
        run.scene = scene;
        run.frames = frames;
        run.seed = seed;
        run.profile = profile;
        return App::HeadlessRunner(run).Run();
    }
    if (seed < 0) seed = std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff;
    Random::Seed(static_cast<std::uint64_t>(seed));
    std::printf("seed %lld\n", seed);

    Preferences::Open(profile.empty() ? Preferences::DefaultFolder() : profile);
    Engine engine;
    if (!scene.empty() && !SceneManager::LoadSceneNow(scene)) return 1;
    if (!headless) {
        if (!window.screenshot.empty() && frames <= 0) frames = 1;
        window.frames = frames > 0 ? frames : 0;
        return App::RunWindow(engine, window);
    }
    if (frames < 0) frames = 600;
    const float step = 1.0f / 60.0f;
    auto start = std::chrono::steady_clock::now();
    for (long long f = 0; f < frames; ++f) engine.Step(step);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("ran %lld frames (%.2f s of game time) in %.3f ms\n", frames, engine.time, ms);
    return 0;
}
