#pragma once

#include <string>
#include <vector>

namespace Velmora::App {

// A --pref value, checked on the command line: an integer, or a float when written with a decimal point.
struct PrefSetting {
    std::string key;
    bool isFloat = false;
    int i = 0;
    float f = 0;
};

// What a headless run was asked to do, straight from the command line.
struct HeadlessOptions {
    std::string scene;
    long long seed = -1; // -1: from the clock
    long long frames = -1;
    double seconds = -1;
    bool autopilot = false;
    float autopilotSkill = 1; // the run autopilot's: 0 takes no action, 1 plays very well
    // A run scene's run starts at once, as its play button starts it (headless runs without an
    // input file, or a file that says so).
    bool play = false;
    // Stop once the run or race has ended: its end panel or revive offer is up, or the race car crashed.
    bool untilOver = false;
    std::string profile;
    std::vector<PrefSetting> prefs;
    std::string report; // a file, "-" for stdout, empty for none
    std::string input;  // timed input to play (--input)
    std::string replay; // a recording to play again (--replay)
    std::string record; // where to write what the run received (--record)
    bool daily = false; // the day's race (--daily)
    // The race a window-less `velmora` plays for its user: after `demoHandover` seconds the
    // autopilot hands over to a driver who keeps the throttle down and no longer steers, the run
    // ends once the crash has brought the menu back, and a plain summary is printed.
    bool demo = false;
    double demoHandover = 60;

    // Frames to run: --frames, else --seconds at the fixed step, else ten seconds.
    long long FrameCount(float step) const;
};

// Writes the --pref values into the open preference store.
void SetPreferences(const std::vector<PrefSetting>& prefs);

} // namespace Velmora::App
