/*
 * Reads and writes the line-based text form of an input script. Parse cuts the text into tokens,
 * reads `step` headers first because they decide which frame a time in seconds means, then sends
 * each remaining line to the header or the timed-input reader and sorts the actions by frame.
 * LineParser carries the reading position and the first error through those readers. The Format
 * functions, Number and Quote produce lines for the same grammar, so a change to a word, a field
 * order or an escape has to be made on both the reading and the writing side.
 */
#include "platform/replay/InputScript.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "platform/data/Preferences.h"
#include "platform/media/AudioListener.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Velmora::Platform {

namespace {

// A name's position is its enum value: parsing casts the index to the enum and formatting indexes
// the table with it. Reordering a table changes what existing scripts mean.
constexpr const char* ButtonNames[] = {"South",         "East",     "West",     "North",     "LeftShoulder",
                                       "RightShoulder", "Back",     "Start",    "LeftStick", "RightStick",
                                       "DPadUp",        "DPadDown", "DPadLeft", "DPadRight"};
constexpr const char* AxisNames[] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
constexpr const char* PhaseNames[] = {"began", "moved", "stationary", "ended", "canceled"};
constexpr const char* MouseNames[] = {"left", "right", "middle"};
constexpr const char* SwipeNames[] = {"none", "left", "right", "up", "down"};

// These catch a button or axis added to the enum without a name here; they compare counts, not
// order.
static_assert(std::size(ButtonNames) == static_cast<std::size_t>(GamepadButton::Count));
static_assert(std::size(AxisNames) == static_cast<std::size_t>(GamepadAxis::Count));

template <std::size_t N> int IndexIn(const char* const (&names)[N], std::string_view s) {
    for (std::size_t i = 0; i < N; ++i)
        if (s == names[i]) return static_cast<int>(i);
    return -1;
}

// `from` leaves out leading names that are not valid choices, such as "none" for a swipe.
template <std::size_t N> std::string Choices(const char* const (&names)[N], std::size_t from = 0) {
    std::string out;
    for (std::size_t i = from; i < N; ++i) out += (out.empty() ? "" : ", ") + std::string(names[i]);
    return out;
}

// `quoted` survives tokenizing because it changes meaning: 7 is a number, while "7" in quotes is a
// widget name or a text preference.
struct Token {
    std::string text;
    bool quoted = false;
};

std::string Num(float v) {
    return InputScript::Number(v);
}

// The whole text has to be a number, so "1.5x" fails at the x. Infinity, NaN and values too large
// for a float are refused too. `out` may be overwritten even when the result is false.
bool ParseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

// strtoll reports overflow only through errno and never clears it, so it is reset first; otherwise
// an old error would reject a good number.
bool ParseInteger(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

std::string Range(double lo, double hi) {
    char buf[80];
    std::snprintf(buf, sizeof buf, " from %.10g to %.10g", lo, hi);
    return buf;
}

// "2.5", "2.5s" (seconds) or "150f" (a frame). False when it is no stamp; `frame` past the longest
// run when it is one too late.
bool ParseStamp(const std::string& s, float step, long long& frame) {
    // A leading digit or point is required, so header words and negative numbers are never taken
    // for stamps, nor is "inf", which strtof would accept.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.')) return false;
    if (s.back() == 'f') {
        long long f = 0;
        if (!ParseInteger(s.substr(0, s.size() - 1), f)) {
            // All digits, but too many of them.
            bool digits = s.size() > 1 && s.find_first_not_of("0123456789") == s.size() - 1;
            frame = InputScript::MaxFrames + 1;
            return digits;
        }
        // Clamped to one past the limit, which is all Parse needs to report the line as too late.
        frame = std::min(f, InputScript::MaxFrames + 1);
        return true;
    }
    std::string t = s.back() == 's' ? s.substr(0, s.size() - 1) : s;
    float seconds = 0;
    if (!ParseFloat(t, seconds) || seconds < 0) return false;
    // The first frame that starts at or after that time.
    double f = std::ceil(static_cast<double>(seconds) / step - 1e-6);
    // Compared while still a double, because converting a value too large for long long is
    // undefined.
    frame = f > InputScript::MaxFrames ? InputScript::MaxFrames + 1 : static_cast<long long>(f);
    return true;
}

// Reads one line's tokens from left to right. After the first failure the value readers return 0,
// -1 or an empty text and consume nothing, so callers can read several fields in a row and test
// ok() once before using them. The file name is held by reference and must outlive the parser.
class LineParser {
public:
    LineParser(const std::string& file, int line, std::vector<Token> tokens)
        : file_(file), line_(line), tokens_(std::move(tokens)) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    bool More() const { return next_ < tokens_.size(); }
    const Token& Peek() const { return tokens_[next_]; }

    // Keeps the first error, since later ones would only follow from it. The message quotes the
    // token at the current position, so the value readers fail before stepping past a bad token.
    void Fail(const std::string& expected) {
        if (!error_.empty()) return;
        error_ = file_ + ":" + std::to_string(line_) + ": expected " + expected;
        if (More())
            error_ += ", found '" + tokens_[next_].text + "'";
        else
            error_ += " at the end of the line";
    }
    std::string Word(const std::string& expected) {
        if (!ok()) return {};
        if (!More()) {
            Fail(expected);
            return {};
        }
        return tokens_[next_++].text;
    }
    // Returns the index in `names`, or -1 on failure. An index below `from` counts as unknown:
    // with `from` 1, "none" at index 0 is refused and "left" gives 1.
    template <std::size_t N>
    int OneOf(const char* const (&names)[N], const std::string& what, std::size_t from = 0) {
        if (!ok()) return -1;
        int i = More() ? IndexIn(names, Peek().text) : -1;
        if (i < static_cast<int>(from)) {
            Fail(what + " (" + Choices(names, from) + ")");
            return -1;
        }
        ++next_;
        return i;
    }
    // A number inside its range; one outside it is named with the range.
    float Float(const std::string& what, float lo = -InputScript::MaxCoordinate,
                float hi = InputScript::MaxCoordinate) {
        if (!ok()) return 0;
        float v = 0;
        if (!More() || !ParseFloat(Peek().text, v)) {
            Fail(what);
            return 0;
        }
        // A number of the right form but the wrong size gets the limits in its message: an axis
        // value of 2 reports "expected an axis value from -1 to 1, found '2'".
        if (v < lo || v > hi) {
            Fail(what + Range(lo, hi));
            return 0;
        }
        ++next_;
        return v;
    }
    double Double(const std::string& what, double lo, double hi) {
        if (!ok()) return 0;
        char* end = nullptr;
        double v = More() ? std::strtod(Peek().text.c_str(), &end) : 0;
        // `end` is still null when no token is left, so More() has to be tested before `*end` is
        // read.
        if (!More() || Peek().text.empty() || *end != '\0' || !std::isfinite(v)) {
            Fail(what);
            return 0;
        }
        if (v < lo || v > hi) {
            Fail(what + Range(lo, hi));
            return 0;
        }
        ++next_;
        return v;
    }
    long long Integer(const std::string& what, long long min, long long max) {
        if (!ok()) return 0;
        long long v = 0;
        bool number = More() && ParseInteger(Peek().text, v);
        // Too small a value gets the plain message because the callers' texts already describe the
        // minimum, as in "0 or more". Too large a value is reported with the range below.
        if (!number || v < min) {
            Fail(what);
            return 0;
        }
        if (v > max) {
            Fail(what + Range(static_cast<double>(min), static_cast<double>(max)));
            return 0;
        }
        ++next_;
        return v;
    }
    // Looks without consuming, so click and tap can choose between a point and a name. A quoted
    // number is not a number here.
    bool PeekNumber() const {
        float v = 0;
        return More() && !Peek().quoted && ParseFloat(Peek().text, v);
    }
    // Rejects leftover tokens, so a misplaced or extra field is reported instead of ignored.
    void End() {
        if (ok() && More()) Fail("the end of the line");
    }
    // Does not look at the position; callers check first that a token is there.
    void Skip() { ++next_; }

private:
    const std::string& file_;
    int line_;
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
    std::string error_;
};

// Splits at blanks and stops at a # outside quotes. A carriage return counts as a blank, so files
// with Windows line ends read the same. On failure `problem` holds the text that follows
// "expected" in the error.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& problem) {
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // Undoes what Quote writes: \n and \r become line breaks, and any other escaped
                // character stands for itself, so an escaped quote does not close the text.
                if (d == '\\' && i < line.size()) {
                    d = line[i++];
                    d = d == 'n' ? '\n' : d == 'r' ? '\r' : d;
                }
                t.text += d;
            }
            if (!closed) {
                problem = "a closing \" for the text";
                return false;
            }
        } else {
            // A # also ends a bare word, so Play#1 reads as Play followed by a comment; Quote puts
            // such names in quotes for that reason.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return true;
}

InputEvent Event(InputEvent::Kind kind) {
    InputEvent e;
    e.kind = kind;
    return e;
}

// Value 0 is refused along with unknown names, so the key with that value cannot be scripted. The
// name is only peeked at until it is accepted, so the error can quote it.
int KeyNamed(LineParser& p) {
    int value = 0;
    std::string name = p.ok() && p.More() ? p.Peek().text : "";
    if (!EnumInfoOf<Key>().ValueOf(name, value) || value == 0) {
        p.Fail("a key name such as UpArrow, Escape, Return or A");
        return 0;
    }
    p.Skip();
    return value;
}

// The readers depend on these positions: 0 sets `down`, 1 clears it, and 2 selects a press
// operation instead of a plain event.
constexpr const char* UpDownPress[] = {"down", "up", "press"};

// A timed line after its stamp.
void ParseAction(LineParser& p, InputScript::Action& a) {
    using K = InputEvent::Kind;
    using Op = InputScript::Action::Op;
    // After a failed read the fields of `a` may hold 0 or an enum cast from -1. That does no harm
    // because Parse keeps the action only when the parser is still ok.
    std::string what = p.Word("an input (key, mouse, move, click, tap, touch, swipe, scroll, tilt, pad, "
                              "screen, app or step)");
    if (!p.ok()) return;
    if (what == "key") {
        int how = p.OneOf(UpDownPress, "down, up or press");
        int value = KeyNamed(p);
        if (!p.ok()) return;
        a.event = Event(K::Key);
        a.event.key = static_cast<Key>(value);
        a.event.down = how == 0;
        if (how == 2) a.op = Op::KeyPress;
    } else if (what == "mouse") {
        int how = p.OneOf(UpDownPress, "down, up or press");
        // The button may be left out: "mouse press" alone means index 0, the left button.
        int button = p.More() ? p.OneOf(MouseNames, "a mouse button") : 0;
        a.event = Event(K::MouseButton);
        a.event.code = button;
        a.event.down = how == 0;
        if (how == 2) a.op = Op::MousePress;
    } else if (what == "move" || what == "scroll") {
        a.event = Event(what == "move" ? K::MouseMove : K::Scroll);
        a.event.point.x = p.Float("a number (x)");
        a.event.point.y = p.Float("a number (y)");
    } else if (what == "click" || what == "tap") {
        a.op = what == "click" ? Op::Click : Op::Tap;
        // Two numbers are a point and anything else is a widget name, so "click 100 200" goes to a
        // position and "click Play" looks for a widget. A widget whose name is a number needs
        // quotes.
        if (p.PeekNumber()) {
            a.hasPoint = true;
            a.point.x = p.Float("a number (x)");
            a.point.y = p.Float("a number (y)");
        } else {
            a.widget = p.Word("a point (x y) or the name of a widget");
        }
    } else if (what == "touch") {
        a.event = Event(K::Touch);
        a.event.phase = static_cast<TouchPhase>(p.OneOf(PhaseNames, "a touch phase"));
        a.event.code = static_cast<int>(p.Integer("a finger number (0 or more)", 0, INT32_MAX));
        a.event.point.x = p.Float("a number (x)");
        a.event.point.y = p.Float("a number (y)");
    } else if (what == "swipe") {
        a.op = Op::Swipe;
        // Starting at 1 hides "none" from the choices but keeps the index equal to the enum value.
        a.swipe = static_cast<SwipeDirection>(p.OneOf(SwipeNames, "a direction", 1));
        if (p.More()) {
            a.hasPoint = true;
            a.point.x = p.Float("a number (x)");
            a.point.y = p.Float("a number (y)");
        }
    } else if (what == "tilt") {
        a.event = Event(K::Acceleration);
        // One number is a sideways tilt with y 0 and z -1, so "tilt 0.3" gives (0.3, 0, -1). If
        // anything follows, both y and z are required, which is the form FormatEvent writes.
        a.event.value = {
            p.Float("a number (sideways acceleration in g)", -InputScript::MaxG, InputScript::MaxG), 0, -1};
        if (p.More()) {
            a.event.value.y = p.Float("a number (y, in g)", -InputScript::MaxG, InputScript::MaxG);
            a.event.value.z = p.Float("a number (z, in g)", -InputScript::MaxG, InputScript::MaxG);
        }
    } else if (what == "pad") {
        constexpr const char* PadWhat[] = {"down", "up", "press", "axis", "connect", "disconnect"};
        int how = p.OneOf(PadWhat, "what the gamepad does");
        // An unknown word gives -1, which also passes `how <= 2`; the ok() test keeps it out of
        // the button branch, and the later branches do not match it either.
        if (how <= 2 && p.ok()) {
            a.event = Event(K::PadButton);
            a.event.code = p.OneOf(ButtonNames, "a gamepad button");
            a.event.down = how == 0;
            if (how == 2) a.op = Op::PadPress;
        } else if (how == 3) {
            a.event = Event(K::PadAxis);
            a.event.code = p.OneOf(AxisNames, "a gamepad axis");
            a.event.value.x = p.Float("an axis value", -1, 1);
        } else if (how > 3) {
            a.event = Event(K::PadConnected);
            a.event.down = how == 4;
        }
    } else if (what == "screen") {
        a.event = Event(K::ScreenSize);
        a.event.point.x = static_cast<float>(p.Integer("a width in pixels", 1, InputScript::MaxScreen));
        a.event.point.y = static_cast<float>(p.Integer("a height in pixels", 1, InputScript::MaxScreen));
    } else if (what == "app") {
        constexpr const char* AppWhat[] = {"pause", "resume", "focus", "blur"};
        int how = p.OneOf(AppWhat, "what the application does");
        // Two event kinds share one word list: pause and resume set or clear `down` on AppPause,
        // focus and blur do so on AppFocus.
        a.event = Event(how <= 1 ? K::AppPause : K::AppFocus);
        a.event.down = how == 0 || how == 2;
    } else if (what == "step") {
        a.op = Op::Step;
        a.step = p.Float("seconds per frame");
        // Float's limits are inclusive, so the rule that a step is above 0 has to be tested
        // separately. NaN never gets this far.
        if (p.ok() && !(a.step > 0 && a.step <= 1)) p.Fail("seconds per frame (more than 0, at most 1)");
    } else {
        p.Fail(
            "an input (key, mouse, move, click, tap, touch, swipe, scroll, tilt, pad, screen, app or step)");
    }
    p.End();
}

// A `held` header line after its first word.
void ParseHeld(LineParser& p, Input::Held& h) {
    // The branches below go by position in this list. Keys, buttons, axes and fingers add up over
    // several lines, while the pointer, tilt and sensor keep the last value given.
    constexpr const char* What[] = {"key", "mouse", "pad", "axis", "pointer", "touch", "tilt", "sensor"};
    int what = p.OneOf(What, "what is held");
    if (what == 0) {
        if (int key = KeyNamed(p); p.ok()) h.keys.push_back(static_cast<Key>(key));
    } else if (what == 1) {
        if (int button = p.OneOf(MouseNames, "a mouse button"); p.ok()) h.mouseButtons.push_back(button);
    } else if (what == 2) {
        // "connected" is tried before the button names because it sets a flag and does not name a
        // button.
        if (p.More() && p.Peek().text == "connected") {
            p.Skip();
            h.padConnected = true;
        } else if (int button = p.OneOf(ButtonNames, "connected or a gamepad button"); p.ok()) {
            h.padButtons.push_back(static_cast<GamepadButton>(button));
        }
    } else if (what == 3) {
        int axis = p.OneOf(AxisNames, "a gamepad axis");
        float value = p.Float("an axis value", -1, 1);
        if (p.ok()) h.axes.emplace_back(static_cast<GamepadAxis>(axis), value);
    } else if (what == 4) {
        h.mousePosition.x = p.Float("a number (x)");
        h.mousePosition.y = p.Float("a number (y)");
    } else if (what == 5) {
        // The finger is filled in locally and added only when its whole line was good. Its fields
        // follow the order FormatHeld writes: id, position, start position, start time.
        Input::Held::Finger f;
        f.id = static_cast<int>(p.Integer("a finger number (0 or more)", 0, INT32_MAX));
        f.position.x = p.Float("a number (x)");
        f.position.y = p.Float("a number (y)");
        f.start.x = p.Float("a number (x where it touched down)");
        f.start.y = p.Float("a number (y where it touched down)");
        f.startTime = p.Double("the unscaled time it touched down", 0, InputScript::MaxTime);
        if (p.ok()) h.fingers.push_back(f);
    } else if (what == 6) {
        if (p.More() && p.Peek().text == "off") {
            p.Skip();
            h.tiltEmulated = false;
        } else {
            h.emulatedTilt =
                p.Float("off or the keys' sideways tilt in g", -InputScript::MaxG, InputScript::MaxG);
        }
    } else if (what == 7) {
        h.sensor.x = p.Float("a number (x, in g)", -InputScript::MaxG, InputScript::MaxG);
        h.sensor.y = p.Float("a number (y, in g)", -InputScript::MaxG, InputScript::MaxG);
        h.sensor.z = p.Float("a number (z, in g)", -InputScript::MaxG, InputScript::MaxG);
    }
}

// Handles one untimed line. Parse calls it for `step` lines in its first pass and for the other
// headers in its second.
void ParseHeader(LineParser& p, InputScript& s) {
    // `screen` and `step` are missing here because they are valid both as headers and as timed
    // inputs; without a stamp they are headers.
    constexpr const char* Inputs[] = {"key",   "mouse",  "move", "click", "tap", "touch",
                                      "swipe", "scroll", "tilt", "pad",   "app"};
    constexpr const char* Headers[] = {"seed",      "scene", "screen", "frames", "step", "split", "autopilot",
                                       "play",      "date",  "daily",  "clock",  "held", "pref"};
    std::string what = p.More() && !p.Peek().quoted ? p.Peek().text : "";
    if (IndexIn(Inputs, what) >= 0) {
        p.Fail("a time (seconds such as 2.5) or a frame (such as 150f) before '" + what + "'");
        return;
    }
    if (IndexIn(Headers, what) < 0) {
        p.Fail(
            "a time or a frame, or a header line (seed, scene, screen, frames, step, split, autopilot, play, "
            "date, daily, clock, held or pref)");
        return;
    }
    // Passed over only now, so that the failures above can still quote the word.
    p.Skip();
    if (what == "seed") {
        s.seed = p.Integer("a seed (0 or more)", 0, INT64_MAX);
    } else if (what == "scene") {
        s.scene = p.Word("a scene name");
    } else if (what == "screen") {
        s.width = static_cast<int>(p.Integer("a width in pixels", 1, InputScript::MaxScreen));
        s.height = static_cast<int>(p.Integer("a height in pixels", 1, InputScript::MaxScreen));
    } else if (what == "frames") {
        s.frames = p.Integer("a number of frames (0 or more)", 0, InputScript::MaxFrames);
    } else if (what == "step") {
        s.step = p.Float("seconds per frame");
        if (p.ok() && !(s.step > 0 && s.step <= 1)) p.Fail("seconds per frame (more than 0, at most 1)");
    } else if (what == "split") {
        s.splitView = true;
    } else if (what == "autopilot") {
        s.autopilot = true;
        if (p.More()) s.autopilotSkill = p.Float("the autopilot's skill", 0, 1);
    } else if (what == "play") {
        s.play = true;
    } else if (what == "daily") {
        s.daily = true;
    } else if (what == "date") {
        s.date = p.Word("a date (2026-12-23)");
        // Checks the shape: ten characters with a dash at positions 4 and 7, counted from 0.
        if (p.ok() && (s.date.size() != 10 || s.date[4] != '-' || s.date[7] != '-'))
            p.Fail("a date (2026-12-23)");
    } else if (what == "clock") {
        InputScript::Clock& c = s.clock;
        c.set = true;
        // The field order must match the clock line InputRecorder::Text writes.
        c.frame = p.Integer("the frame count (0 or more)", 0, InputScript::MaxClockFrame);
        c.time = p.Double("the game time", 0, InputScript::MaxTime);
        c.unscaledTime = p.Double("the unscaled time", 0, InputScript::MaxTime);
        c.realtime = p.Double("the real time", 0, InputScript::MaxTime);
        c.accumulator = p.Double("the physics time owed", 0, 1);
        c.timeScale = p.Float("the time scale", 0, InputScript::MaxTimeScale);
        c.volume = p.Float("the listener volume", 0, 1);
    } else if (what == "held") {
        // The first `held` line creates the set and later ones add to it, so a script without such
        // lines leaves `held` empty.
        ParseHeld(p, s.held ? *s.held : s.held.emplace());
    } else if (what == "pref") {
        std::string key = p.Word("a preference key");
        PrefValue v;
        // The way a value is written decides its type: "3" in quotes is text, 3 is an integer, and
        // 3.0 or 3e0 is a float. FormatPref writes values so that they come back as the same type.
        if (p.ok() && p.More() && p.Peek().quoted) {
            v.kind = PrefValue::Kind::String;
            v.s = p.Word("a value");
        } else if (p.ok()) {
            std::string t = p.More() ? p.Peek().text : "";
            long long i = 0;
            bool isFloat = t.find_first_of(".eE") != std::string::npos;
            // An integer outside 32 bits fails instead of turning into a float: 3000000000 is an
            // error, 3000000000.0 is a float.
            if (!isFloat && ParseInteger(t, i) && i >= INT32_MIN && i <= INT32_MAX) {
                v.i = static_cast<int>(i);
                p.Skip();
            } else if (isFloat && ParseFloat(t, v.f)) {
                v.kind = PrefValue::Kind::Float;
                p.Skip();
            } else {
                p.Fail("a value: an integer, a float with a decimal point or a quoted text");
            }
        }
        if (p.ok()) s.prefs.emplace_back(key, v);
    }
    p.End();
}

} // namespace

// Uses the setter for the recorded type, so a replay stores a float as a float even when its value
// is whole.
void PrefValue::Store(const std::string& key) const {
    switch (kind) {
    case Kind::Int:
        Preferences::SetInt(key, i);
        break;
    case Kind::Float:
        Preferences::SetFloat(key, f);
        break;
    case Kind::String:
        Preferences::SetString(key, s);
        break;
    }
}

// Does not look at `set`; whether there is a clock to restore is for the caller to decide.
void InputScript::Clock::Restore(Engine& engine) const {
    engine.frameCount = frame;
    engine.time = time;
    engine.unscaledTime = unscaledTime;
    engine.realtime = realtime;
    engine.SetFixedAccumulator(accumulator);
    engine.timeScale = timeScale;
    AudioListener::SetVolume(volume);
}

// Clears `out` first and stops at the first bad line, so after a false result `out` may be partly
// filled. `frameStep` is used for times in seconds when the script has no step of its own.
bool InputScript::Parse(std::string_view text, const std::string& fileName, float frameStep, InputScript& out,
                        std::string& error) {
    out = InputScript{};
    out.file = fileName;
    // A `step` header changes what seconds mean, so it is read first.
    std::vector<std::pair<int, std::vector<Token>>> lines;
    int number = 0;
    std::size_t start = 0;
    // With `<=`, the piece after a final line break, or an empty text, is still visited once as an
    // empty line; `start` then moves past the size and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        ++number;
        std::vector<Token> tokens;
        std::string problem;
        if (!Tokenize(line, tokens, problem)) {
            error = fileName + ":" + std::to_string(number) + ": expected " + problem;
            return false;
        }
        // Blank and comment lines are counted but not kept, so errors give the line number an
        // editor shows, and the loops below can rely on tokens[0].
        if (!tokens.empty()) lines.emplace_back(number, std::move(tokens));
        start = end + 1;
    }
    for (auto& [n, tokens] : lines) {
        if (tokens.size() < 2 || tokens[0].text != "step" || tokens[0].quoted) continue;
        // The parser receives a copy of the tokens, which leaves `lines` intact for the second
        // pass.
        LineParser p(fileName, n, tokens);
        ParseHeader(p, out);
        if (!p.ok()) {
            error = p.error();
            return false;
        }
    }
    // One step converts the whole script: a timed step line changes the run's speed but not the
    // meaning of later stamps. With a step of 0.5, "2.5" is frame 5 wherever it stands.
    float step = out.step > 0 ? out.step : frameStep;
    for (auto& [n, tokens] : lines) {
        LineParser p(fileName, n, tokens);
        long long frame = 0;
        // Quoting the first word keeps it from being read as a stamp.
        if (!tokens[0].quoted && ParseStamp(tokens[0].text, step, frame)) {
            if (frame > MaxFrames) {
                p.Fail("a time or a frame within a week at 60 frames a second (frame " +
                       std::to_string(MaxFrames) + " at most)");
                error = p.error();
                return false;
            }
            p.Skip();
            Action a;
            a.frame = frame;
            a.line = n;
            ParseAction(p, a);
            if (p.ok()) out.actions.push_back(std::move(a));
        } else if (tokens[0].text == "step" && !tokens[0].quoted) {
            continue; // read above
        } else {
            ParseHeader(p, out);
        }
        if (!p.ok()) {
            error = p.error();
            return false;
        }
    }
    // Lines may be written in any order. The sort has to be stable because inputs on the same
    // frame must keep their written order, such as a move before the mouse button goes down.
    std::stable_sort(out.actions.begin(), out.actions.end(),
                     [](const Action& a, const Action& b) { return a.frame < b.frame; });
    return true;
}

// An empty file loads as an empty script. The path doubles as the file name in parse errors.
bool InputScript::Load(const std::string& path, float frameStep, InputScript& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, frameStep, out, error);
}

// Nine significant digits are enough to read any finite float back unchanged; 0.1 comes out as
// 0.100000001.
std::string InputScript::Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Leaves simple words bare and quotes whatever Tokenize would split, cut off or lose: an empty
// text would otherwise leave no token. `always` forces the quotes where they mark the value as
// text.
std::string InputScript::Quote(std::string_view text, bool always) {
    bool plain = !always && !text.empty() && text.find_first_of(" \t\r\n\"#\\") == std::string_view::npos;
    if (plain) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // A text keeps to its line: a stored list of entries has a line break after each.
        if (c == '\n' || c == '\r') {
            out += c == '\n' ? "\\n" : "\\r";
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string InputScript::FormatPref(const std::string& key, const PrefValue& v) {
    std::string out = "pref " + Quote(key) + " ";
    switch (v.kind) {
    case PrefValue::Kind::Int:
        return out + std::to_string(v.i);
    case PrefValue::Kind::Float: {
        std::string n = Num(v.f);
        // A decimal point (or an exponent) marks a float.
        if (n.find_first_of(".e") == std::string::npos) n += ".0";
        return out + n;
    }
    case PrefValue::Kind::String:
        // Always quoted, so the text 7 does not come back as a number.
        return out + Quote(v.s, true);
    }
    return out;
}

// Writes the lines ParseHeld reads, without the leading stamp that marks timed input. Values equal
// to the ones tested below get no line.
std::vector<std::string> InputScript::FormatHeld(const Input::Held& h) {
    std::vector<std::string> out;
    for (Key k : h.keys)
        out.push_back(std::string("held key ") + EnumInfoOf<Key>().NameOf(static_cast<int>(k)));
    for (int b : h.mouseButtons)
        if (b >= 0 && b < 3) out.push_back(std::string("held mouse ") + MouseNames[b]);
    if (h.padConnected) out.push_back("held pad connected");
    for (GamepadButton b : h.padButtons)
        out.push_back(std::string("held pad ") + ButtonNames[static_cast<int>(b)]);
    for (const auto& [axis, value] : h.axes)
        out.push_back(std::string("held axis ") + AxisNames[static_cast<int>(axis)] + " " + Num(value));
    for (const Input::Held::Finger& f : h.fingers) {
        char start[40];
        // Full double precision, so the age of the touch is the same in the replay.
        std::snprintf(start, sizeof start, "%.17g", f.startTime);
        out.push_back("held touch " + std::to_string(f.id) + " " + Num(f.position.x) + " " +
                      Num(f.position.y) + " " + Num(f.start.x) + " " + Num(f.start.y) + " " + start);
    }
    // The pointer only matters once something was shown under it, or a button is down.
    if (h.mousePosition != Vector2{} || !out.empty())
        out.push_back("held pointer " + Num(h.mousePosition.x) + " " + Num(h.mousePosition.y));
    // The two forms exclude each other: "off" replaces the amount, and an amount of 0 is not
    // written.
    if (!h.tiltEmulated)
        out.push_back("held tilt off");
    else if (h.emulatedTilt != 0)
        out.push_back("held tilt " + Num(h.emulatedTilt));
    if (h.sensor != Vector3{0, 0, -1})
        out.push_back("held sensor " + Num(h.sensor.x) + " " + Num(h.sensor.y) + " " + Num(h.sensor.z));
    return out;
}

// Writes a device event as a line ParseAction reads back, such as "30f key down A". It always
// stamps by frame, never by seconds, so the line does not depend on the step.
std::string InputScript::FormatEvent(long long frame, const InputEvent& e) {
    using K = InputEvent::Kind;
    std::string out = std::to_string(frame) + "f ";
    auto point = [&](Vector2 p) { return Num(p.x) + " " + Num(p.y); };
    switch (e.kind) {
    case K::Key:
        return out + "key " + (e.down ? "down " : "up ") + EnumInfoOf<Key>().NameOf(static_cast<int>(e.key));
    case K::MouseMove:
        return out + "move " + point(e.point);
    case K::MouseButton:
        return out + "mouse " + (e.down ? "down " : "up ") +
               (e.code >= 0 && e.code < 3 ? MouseNames[e.code] : "left");
    case K::Scroll:
        return out + "scroll " + point(e.point);
    case K::Touch:
        return out + "touch " + PhaseNames[static_cast<int>(e.phase)] + " " + std::to_string(e.code) + " " +
               point(e.point);
    case K::Acceleration:
        return out + "tilt " + Num(e.value.x) + " " + Num(e.value.y) + " " + Num(e.value.z);
    case K::PadConnected:
        return out + (e.down ? "pad connect" : "pad disconnect");
    case K::PadButton:
        return out + "pad " + (e.down ? "down " : "up ") + ButtonNames[e.code];
    case K::PadAxis:
        return out + "pad axis " + AxisNames[e.code] + " " + Num(e.value.x);
    case K::ScreenSize:
        // Written as whole numbers because the parser reads the size with Integer, which refuses a
        // decimal point.
        return out + "screen " + std::to_string(static_cast<int>(e.point.x)) + " " +
               std::to_string(static_cast<int>(e.point.y));
    case K::AppPause:
        return out + (e.down ? "app pause" : "app resume");
    case K::AppFocus:
        return out + (e.down ? "app focus" : "app blur");
    }
    return out;
}

} // namespace Velmora::Platform
