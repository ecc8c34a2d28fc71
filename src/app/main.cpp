#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/RunSession.h"
#include "app/WindowRun.h"
#include "frontend/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataChecker.h"
#include "platform/data/DataPaths.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneList.h"
#include "platform/data/SceneManager.h"
#include "platform/services/Screen.h"
#include "platform/widgets/InputEvent.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Velmora::Platform;
namespace App = Velmora::App;

namespace {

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
    App::CommandLine line = App::ParseCommandLine({argv + 1, static_cast<std::size_t>(argc - 1)});
    if (line.Stops()) {
        std::fputs(line.message.c_str(), line.exitCode == 0 ? stdout : stderr);
        return line.exitCode;
    }
    App::CommandLineOptions& o = line.options;
    App::HeadlessOptions& run = o.run;
    if (o.mode == App::CommandLineOptions::Mode::CheckData)
        return CheckData(o.checkDataDir.empty() ? DataPaths::DataDirectory() : o.checkDataDir);
    if (o.mode == App::CommandLineOptions::Mode::Headless) return App::HeadlessRunner(run).Run();

    App::WindowRunOptions& window = o.window;
    bool plain = run.scene.empty() && window.screenshot.empty() && run.frames < 0 && run.replay.empty() &&
                 run.input.empty();
    if (plain && Velmora::Frontend::Window::NoDisplay() && !std::getenv("SDL_VIDEODRIVER")) {
        // Nobody could see a window: play a race with the autopilot and say how it went. Progress
        // counts as in any race, so the player's own profile is used.
        run.scene = "Dravik2";
        run.autopilot = true;
        run.demo = true;
        if (run.seconds < 0) run.seconds = 300;
        // The autopilot drives the first half, a minute at most.
        run.demoHandover = std::min(60.0, run.seconds / 2);
        if (run.profile.empty()) run.profile = Preferences::DefaultFolder();
        return App::HeadlessRunner(run).Run();
    }
    // A window starts at the race menu.
    App::RunSession session(run);
    if (int code = session.Prepare(true); code >= 0) return code;
    if (session.options().scene.empty() && SceneManager::List().IndexOf("Dravikmenu") >= 0)
        session.options().scene = "Dravikmenu";
    // A replay is watched: the window's own devices leave the game alone, and its size is the recorded one.
    if (!run.replay.empty()) {
        DeviceInput::SetDevicesIgnored(true);
        window.width = Screen::width();
        window.height = Screen::height();
    } else {
        // What the game will see once the window is open, so a recording starts with it.
        Screen::SetSize(window.width, window.height);
    }
    Engine engine;
    session.Begin(engine);
    if (int code = session.LoadScene(); code != 0) return code;
    // A run of a given length (or one that ends in a screenshot) runs as fast as it can; a replay
    // ends with its last frame but plays at the speed it was played.
    long long frames = session.FrameCount(-1);
    if (frames >= 0) {
        window.frames = frames;
        window.realTime = run.frames < 0 && run.seconds < 0;
    } else if (!window.screenshot.empty()) {
        window.frames = 1;
    }
    return App::RunWindow(engine, window, session);
}
