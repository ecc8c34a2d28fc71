#pragma once

#include "platform/core/Vector2.h"
#include "platform/widgets/Input.h"
#include "platform/widgets/InputEvent.h"
#include "platform/widgets/Swipe.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

// A stored preference value, as a recording's header keeps it.
struct PrefValue {
    enum class Kind { Int, Float, String };
    Kind kind = Kind::Int;
    int i = 0;
    float f = 0;
    std::string s;

    // Writes it into the open preference store under `key`, with its kind.
    void Store(const std::string& key) const;
};

class Engine;

// Timed input read from a text file: what a tester scripts by hand, and what a recording writes.
// One line each, `#` starts a comment:
//
//   seed 7                      header lines, without a time: the run to play them on
//   0.5 click Race              at 0.5 s: click the widget named Race
//   2   key down UpArrow        at 2 s: the key goes down...
//   150f key up UpArrow         ...and up again before frame 150
//
// Times are seconds of the unscaled game clock (a paused race does not stop it); `Nf` is a frame.
// The format is described in full in the README.
struct InputScript {
    // How far each number may go; a line outside is refused with the range.
    static constexpr long long MaxFrames = 36'288'000;            // a week at 60 frames a second
    static constexpr long long MaxClockFrame = 1'000'000'000'000; // the frame count of a session
    static constexpr double MaxTime = 1e9;                        // seconds, some thirty years
    static constexpr float MaxCoordinate = 1e6f;                  // pixels, either way
    static constexpr float MaxG = 16;                             // a tilt or sensor reading
    static constexpr float MaxTimeScale = 100;
    static constexpr long long MaxScreen = 16384;

    // One timed line. Most are a device event as is; the rest (a click or tap, possibly on a widget
    // found by name when the line comes due, a swipe, a key or button press) expand when played.
    struct Action {
        enum class Op { Event, Click, Tap, Swipe, KeyPress, MousePress, PadPress, Step };
        Op op = Op::Event;
        long long frame = 0;
        int line = 0;
        InputEvent event;
        std::string widget; // click and tap by name; empty for a point
        Vector2 point;
        bool hasPoint = false;
        SwipeDirection swipe = SwipeDirection::None;
        float step = 0;
    };

    std::string file;
    long long seed = -1;
    std::string scene;
    int width = 0, height = 0; // 0: as the run has it
    bool splitView = false;
    bool autopilot = false; // the autopilot drives, as with --autopilot
    float autopilotSkill = 1;
    bool play = false;  // a run scene's run starts at once, as its play button starts it
    std::string date;   // the day it was played ("2026-12-23"); empty: today
    bool daily = false; // the day's challenge
    // Where the engine's clocks stood when a recording started in the middle of a session (a race
    // started from the menu); a replay starts its engine there.
    struct Clock {
        bool set = false;
        long long frame = 0;
        double time = 0, unscaledTime = 0, realtime = 0, accumulator = 0;
        float timeScale = 1, volume = 1;

        // Sets the engine's clocks (and the listener's volume) to where they stood.
        void Restore(Engine& engine) const;
    } clock;
    // What was held when such a recording started (keys, buttons, fingers, tilt); a replay starts
    // holding it. Empty when nothing was.
    std::optional<Input::Held> held;
    long long frames = -1;
    float step = 0; // seconds per frame; 0: the runner's own
    std::vector<std::pair<std::string, PrefValue>> prefs;
    std::vector<Action> actions; // by frame; lines of one frame keep their order

    // False with `error` naming the file, the line and what was expected. Seconds become frames at
    // `frameStep` (or the script's own `step`).
    static bool Parse(std::string_view text, const std::string& fileName, float frameStep, InputScript& out,
                      std::string& error);
    static bool Load(const std::string& path, float frameStep, InputScript& out, std::string& error);

    // The line a recording writes for an event received before `frame`.
    static std::string FormatEvent(long long frame, const InputEvent& event);
    static std::string FormatPref(const std::string& key, const PrefValue& value);
    // The `held` lines for what differs from nothing held; none when nothing does.
    static std::vector<std::string> FormatHeld(const Input::Held& held);
    // A float with the digits that read back as the same float.
    static std::string Number(float value);
    // Quoted when it must be (spaces, quotes, `#`, empty) or when asked.
    static std::string Quote(std::string_view text, bool always = false);
};

} // namespace Velmora::Platform
