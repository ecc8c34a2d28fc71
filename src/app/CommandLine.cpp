/*
 * Turns the program's arguments into a CommandLineOptions or a refusal. One pass looks each
 * argument up in a table of options, fetches its value and lets that row's apply function check
 * and store it. Rules between options are tested after the pass, because they depend on what the
 * whole line has set. A refusal travels as a string, empty when the value was taken, until it is
 * wrapped into a result with exit code 2.
 */
#include "app/CommandLine.h"

#include "game/SavedValues.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Velmora::App {

namespace {

using Mode = CommandLineOptions::Mode;

// Where an option applies, and how it reads its value.
enum Flags : unsigned {
    // The modes have a bit each, so one & with ModeBit tells whether an option applies. The two
    // flags about values sit above them in the same word: InRuns | Repeatable is 3 | 8 = 11.
    InWindow = 1,
    InHeadless = 2,
    InCheckData = 4,
    InRuns = InWindow | InHeadless,
    Repeatable = 8,
    OptionalValue = 16, // the next argument is the value unless it starts with '-'
};

// A value outside the enum gives 0, which matches no option's flags.
unsigned ModeBit(Mode mode) {
    switch (mode) {
    case Mode::Window:
        return InWindow;
    case Mode::Headless:
        return InHeadless;
    case Mode::CheckData:
        return InCheckData;
    }
    return 0;
}

// Worded to end the sentence "... does not apply to ".
const char* ModeName(Mode mode) {
    switch (mode) {
    case Mode::Window:
        return "a window run (add --headless for a run without one)";
    case Mode::Headless:
        return "a headless run";
    case Mode::CheckData:
        return "--check-data";
    }
    return "";
}

// An empty string is refused here, so a reader that permits an empty part has to test for it
// separately.
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Plain decimal numbers only: no spaces, signs other than a leading '-', exponents, hex, inf or nan.
bool ReadWhole(std::string_view s, long long& out) {
    // The sign is dropped only for the digit check; from_chars below reads the full text. A lone
    // "-" leaves nothing and "--5" leaves "-5", so both are refused.
    std::string_view digits = s.starts_with('-') ? s.substr(1) : s;
    if (!AllDigits(digits)) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Digits alone can still be too many for a long long: 9223372036854775808 comes back with an
    // error code instead of a value.
    return ec == std::errc() && end == s.data() + s.size();
}

// As ReadWhole, with one decimal point and digits on at least one side of it.
bool ReadDecimal(std::string_view s, double& out) {
    std::string_view body = s.starts_with('-') ? s.substr(1) : s;
    std::size_t dot = body.find('.');
    // Without a dot, substr(0, npos) takes the whole body. A second dot lands in the fraction, so
    // "1.2.3" fails on "2.3". "-.5" and "5." pass, while "." has no digit on either side and
    // fails.
    std::string_view whole = body.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : body.substr(dot + 1);
    if (!(whole.empty() || AllDigits(whole)) || !(fraction.empty() || AllDigits(fraction)) ||
        whole.size() + fraction.size() == 0)
        return false;
    // Plain decimal by now, which strtod reads as from_chars would in the "C" locale the game keeps
    // (the browser build's C++ library has no floating-point from_chars).
    std::string text(s);
    char* end = nullptr;
    // strtod does not clear errno when it succeeds, so an old ERANGE would otherwise refuse a good
    // number.
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno != ERANGE && end == text.c_str() + text.size() && std::isfinite(out);
}

// Drops trailing zeros, so the bounds in a refusal read as 0 and 604800, not 0.000000 and
// 604800.000000.
std::string Format(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// One option's value on its way into the options; each reader returns the refusal, or "" when taken.
struct Arg {
    // Both are views into the caller's argument strings. The readers copy what they keep into the
    // options.
    std::string_view name;
    std::string_view value;

    std::string Refuse(const std::string& what) const {
        return std::string(name) + " needs " + what + ", not '" + std::string(value) + "'";
    }
    // The range is tested as long long before the cast, so min and max must themselves fit T. On
    // refusal `out` keeps its old value: --width 63 gives "--width needs a whole number from 64 to
    // 8192, not '63'".
    template <typename T> std::string Whole(long long min, long long max, T& out) const {
        long long v = 0;
        if (!ReadWhole(value, v) || v < min || v > max)
            return Refuse("a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        out = static_cast<T>(v);
        return "";
    }
    // The lower bound is exclusive and the upper inclusive: --seconds 0 is refused and --seconds
    // 604800 is taken.
    std::string Number(double above, double max, double& out) const {
        double v = 0;
        if (!ReadDecimal(value, v) || !(v > above) || v > max)
            return Refuse("a number above " + Format(above) + " and at most " + Format(max));
        out = v;
        return "";
    }
    // Only emptiness is checked; whether the named scene, file or folder exists is not tested at
    // this point.
    std::string Text(const char* what, std::string& out) const {
        if (value.empty()) return std::string(name) + " needs " + what;
        out = value;
        return "";
    }
    std::string Pref(std::vector<PrefSetting>& prefs) const {
        // The first '=' ends the key. With no '=' the key stays empty, which the check below
        // refuses.
        std::size_t eq = value.find('=');
        PrefSetting p;
        if (eq != std::string_view::npos) p.key = value.substr(0, eq);
        std::string_view text = eq == std::string_view::npos ? std::string_view() : value.substr(eq + 1);
        // The dot alone picks the type: "K=5" is an integer and "K=5." a float.
        p.isFloat = text.find('.') != std::string_view::npos;
        long long whole = 0;
        double number = 0;
        // The limits of float and int are applied here because the casts below would not report a
        // loss: 2147483648 fits a long long but is refused as an integer preference.
        bool ok =
            !p.key.empty() && (p.isFloat ? ReadDecimal(text, number) && std::fabs(number) <= FLT_MAX
                                         : ReadWhole(text, whole) && whole >= INT_MIN && whole <= INT_MAX);
        if (!ok) return Refuse("KEY=INTEGER or KEY=FLOAT (with a decimal point, no spaces)");
        // Both fields are filled, and the one that does not match isFloat gets the 0 its variable
        // started with.
        p.i = static_cast<int>(whole);
        p.f = static_cast<float>(number);
        // A key the game reads takes only what it means to the game.
        if (std::string why =
                Game::SavedValues::Refusal(p.key, p.isFloat, p.isFloat ? number : double(whole));
            !why.empty())
            return std::string(name) + " " + std::string(value) + ": " + why;
        // Reached only when every check has passed, so a refused setting never enters the list.
        // Repeated keys are all kept, in the order given.
        prefs.push_back(std::move(p));
        return "";
    }
};

// One row of the option table. `apply` is a plain function pointer, so a lambda used there cannot
// capture; it works only on the argument and options it is handed.
struct Option {
    std::string_view name;
    // A name here makes the parser demand a value unless OptionalValue is set; the brackets in
    // names such as [DIR] are only for the help text.
    std::string_view valueName; // empty for a switch
    unsigned flags;
    std::string_view help;
    std::string (*apply)(const Arg& arg, CommandLineOptions& o);
};

// Fills the rows of --help and --version, which ParseCommandLine answers before it would call
// apply.
std::string Nothing(const Arg&, CommandLineOptions&) {
    return "";
}

// The one list of options: parsing, the mode checks and the help text all come from it.
const Option Options[] = {
    {"--help", "", InRuns | InCheckData, "this text", Nothing},
    {"--version", "", InRuns | InCheckData, "the version", Nothing},
    {"--headless", "", InHeadless, "run without a window, at a fixed step (needs --scene)",
     [](const Arg&, CommandLineOptions& o) {
         o.mode = Mode::Headless;
         // Spelled out because the lambda's return type is deduced: a bare "" would make it const
         // char*, and the lambda would no longer convert to the type of `apply`.
         return std::string();
     }},
    {"--scene", "NAME", InRuns, "start from the named scene of the scene list",
     [](const Arg& a, CommandLineOptions& o) { return a.Text("a scene name", o.run.scene); }},
    {"--seed", "S", InRuns, "seed of the random source, 0 or more (default: from the clock)",
     [](const Arg& a, CommandLineOptions& o) { return a.Whole(0, LLONG_MAX, o.run.seed); }},
    {"--frames", "N", InRuns, "stop after N frames at a fixed step",
     [](const Arg& a, CommandLineOptions& o) { return a.Whole(1, MaxFrames, o.run.frames); }},
    {"--seconds", "T", InRuns, "stop after T seconds of game time at a fixed step",
     [](const Arg& a, CommandLineOptions& o) { return a.Number(0, MaxSeconds, o.run.seconds); }},
    {"--profile", "DIR", InRuns,
     "keep preferences in DIR (default: $XDG_DATA_HOME/velmora; a headless\n"
     "                    run uses an empty store in memory)",
     [](const Arg& a, CommandLineOptions& o) { return a.Text("a folder", o.run.profile); }},
    {"--pref", "KEY=VALUE", InRuns | Repeatable, "set a preference before the first frame (repeatable)",
     [](const Arg& a, CommandLineOptions& o) { return a.Pref(o.run.prefs); }},
    {"--autopilot", "[SKILL]", InRuns | OptionalValue,
     "the autopilot drives the player's race car (the keys take over while held)\n"
     "                    or plays the run at SKILL, 0 (no action) to 1 (very good, the default)",
     [](const Arg& a, CommandLineOptions& o) {
         o.run.autopilot = true;
         // Without a value the skill keeps the default of 1 from HeadlessOptions.
         if (a.value.empty()) return std::string();
         double skill = 0;
         if (!ReadDecimal(a.value, skill) || skill < 0 || skill > 1) return a.Refuse("a skill from 0 to 1");
         o.run.autopilotSkill = static_cast<float>(skill);
         return std::string();
     }},
    {"--until-over", "", InHeadless,
     "stop once the run's end panel or revive offer is up, or the race car crashed",
     [](const Arg&, CommandLineOptions& o) {
         o.run.untilOver = true;
         return std::string();
     }},
    {"--report", "FILE|-", InRuns, "write a JSON report of the run at the end",
     [](const Arg& a, CommandLineOptions& o) { return a.Text("a file name or -", o.run.report); }},
    {"--input", "FILE", InRuns, "play the timed input of FILE through the game's input",
     [](const Arg& a, CommandLineOptions& o) { return a.Text("a file name", o.run.input); }},
    {"--record", "FILE", InRuns, "write every input the run receives to FILE, for --replay",
     [](const Arg& a, CommandLineOptions& o) { return a.Text("a file name", o.run.record); }},
    {"--daily", "", InRuns, "play the day's race: the same seed for every player on that date",
     [](const Arg&, CommandLineOptions& o) {
         o.run.daily = true;
         return std::string();
     }},
    {"--replay", "FILE", InRuns, "play a recorded game again (its seed, scene and preferences)",
     [](const Arg& a, CommandLineOptions& o) { return a.Text("a file name", o.run.replay); }},
    {"--screenshot", "FILE", InWindow, "save a PNG of the last frame",
     [](const Arg& a, CommandLineOptions& o) { return a.Text("a file name", o.window.screenshot); }},
    {"--width", "W", InWindow, "window width, 64 to 8192 (default 1280)",
     [](const Arg& a, CommandLineOptions& o) { return a.Whole(64, 8192, o.window.width); }},
    {"--height", "H", InWindow, "window height, 64 to 8192 (default 720)",
     [](const Arg& a, CommandLineOptions& o) { return a.Whole(64, 8192, o.window.height); }},
    {"--fullscreen", "", InWindow, "start in fullscreen (F11 or Alt+Enter toggles)",
     [](const Arg&, CommandLineOptions& o) {
         o.window.fullscreen = true;
         return std::string();
     }},
    {"--stereo", "", InWindow, "the headset view: two eyes side by side (Home recentres)",
     [](const Arg&, CommandLineOptions& o) {
         o.window.stereo = true;
         return std::string();
     }},
    {"--overlay", "", InWindow, "start with the developer overlay (F1 or ` toggles)",
     [](const Arg&, CommandLineOptions& o) {
         o.window.overlay = true;
         return std::string();
     }},
    {"--check-data", "[DIR]", InCheckData | OptionalValue,
     "validate every data file (default: the data folder) and exit",
     [](const Arg& a, CommandLineOptions& o) {
         o.mode = Mode::CheckData;
         o.checkDataDir = a.value;
         return std::string();
     }},
};

// Names must match in full, so "--seed=5" is unknown. The result points into the static table,
// which lets the parser recognise a repeated option by its address.
const Option* Find(std::string_view name) {
    for (const Option& o : Options)
        if (o.name == name) return &o;
    return nullptr;
}

std::string HelpText() {
    std::string text = "usage: velmora [options]\n";
    for (const Option& o : Options) {
        std::string left = "  " + std::string(o.name);
        if (!o.valueName.empty()) left += " " + std::string(o.valueName);
        // Help starts at column 21, or one space after a longer left part: "  --autopilot [SKILL]"
        // is already 21 characters and is padded to 22.
        left.resize(std::max<std::size_t>(left.size() + 1, 21), ' ');
        // Masking with InRuns leaves just the window and headless bits, so the other flags do not
        // matter. --headless gets no prefix as it is what selects that mode, and --check-data has
        // neither bit.
        if ((o.flags & InRuns) == InHeadless && o.name != "--headless") left += "headless: ";
        if ((o.flags & InRuns) == InWindow) left += "window: ";
        text += left + std::string(o.help) + "\n";
    }
    return text;
}

// Starts from a fresh CommandLine, so options read before the refusal are not passed on.
CommandLine Refused(const std::string& why) {
    CommandLine c;
    c.exitCode = 2;
    c.message = "velmora: " + why + " (try --help)\n";
    return c;
}

} // namespace

CommandLine ParseCommandLine(std::span<const char* const> args) {
    CommandLine result;
    CommandLineOptions& o = result.options;
    // Rows in the order given, used to spot repeats and, after the loop, to check each option
    // against the final mode.
    std::vector<const Option*> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        const Option* option = Find(name);
        if (!option) return Refused("unknown option '" + std::string(name) + "'");
        // Answered as soon as it is met: "--help --foo" prints the help, but "--foo --help" is
        // refused for --foo.
        if (option->name == "--help" || option->name == "--version") {
            result.exitCode = 0;
            result.message = option->name == "--help" ? HelpText() : "velmora " VELMORA_VERSION "\n";
            return result;
        }
        if (!(option->flags & Repeatable) && std::find(given.begin(), given.end(), option) != given.end())
            return Refused(std::string(name) + " is given twice");
        given.push_back(option);
        Arg arg{name, {}};
        if (option->flags & OptionalValue) {
            // A leading '-' marks the next option, so "--autopilot --seed 5" leaves the skill
            // unset, and "--autopilot -1" is refused because -1 is looked up as an option.
            // Indexing [0] also works for an empty argument, where it reads the terminator.
            if (i + 1 < args.size() && args[i + 1][0] != '-') arg.value = args[++i];
        } else if (!option->valueName.empty()) {
            // A required value is taken whatever it starts with. That lets "--report -" through,
            // and "--seed -5" reaches the range check in Whole.
            if (i + 1 >= args.size())
                return Refused(std::string(name) + " needs a value: " + std::string(option->valueName));
            arg.value = args[++i];
        }
        if (std::string why = option->apply(arg, o); !why.empty()) return Refused(why);
    }
    // Has to wait for the loop to end, as --headless may follow the options that need it. With
    // both --headless and --check-data the later one sets the mode and the earlier one is refused.
    for (const Option* option : given)
        if (!(option->flags & ModeBit(o.mode)))
            return Refused(std::string(option->name) + " does not apply to " + ModeName(o.mode));
    // Negative means not given. The accepted values start at 1 frame and above 0 seconds, so they
    // cannot be mistaken for it; the same holds for the seed, which starts at 0.
    if (o.run.frames >= 0 && o.run.seconds >= 0) return Refused("give --seconds or --frames, not both");
    if (!o.run.input.empty() && !o.run.replay.empty()) return Refused("give --input or --replay, not both");
    if (o.run.daily && o.run.seed >= 0) return Refused("give --seed or --daily, not both");
    if (o.run.daily && !o.run.replay.empty())
        return Refused("a replay plays its own seed: --daily does not apply");
    // Only headless runs insist on one of these; a window run may start with none of them.
    if (o.mode == Mode::Headless && o.run.scene.empty() && o.run.input.empty() && o.run.replay.empty() &&
        !o.run.daily)
        return Refused("--headless needs --scene NAME (or --daily, --input FILE or --replay FILE)");
    // exitCode is still -1 here, so Stops() is false and the caller goes on with the options.
    return result;
}

} // namespace Velmora::App
