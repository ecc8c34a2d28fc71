/*
 * Checks how ParseCommandLine turns arguments into options, a refusal or a text to print. Each
 * test writes its command as one line; Parse splits it into words and hands them over directly, so
 * no process is started. A refusal comes back as exit code 2 with the reason in message, while
 * help and version come back as 0 with their text in that same field. Where a line should be
 * accepted, the tests ask Stops first and then look at the options.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Velmora::App::CommandLine;
using Velmora::App::CommandLineOptions;
using Mode = CommandLineOptions::Mode;

// Splits at spaces outside single quotes, as a shell would.
CommandLine Parse(const std::string& line) {
    std::vector<std::string> words;
    // The two flags are separate so that quotes can open inside a word or around a space: --pref
    // 'coin= 5' gives the two words "--pref" and "coin= 5", the second with its space kept.
    bool quoted = false, inWord = false;
    for (char c : line) {
        if (c == '\'') {
            quoted = !quoted;
            // A quote opens a word before any character follows, so '' becomes an empty argument.
            // The cases with an empty scene, folder or file name depend on this.
            if (!inWord) words.emplace_back();
            inWord = true;
        } else if (c == ' ' && !quoted) {
            // Only the flag changes here; the next word is added when its first character comes,
            // so several spaces in a row make no empty words.
            inWord = false;
        } else {
            if (!inWord) words.emplace_back();
            inWord = true;
            words.back() += c;
        }
    }
    // No program name goes in front: the first word is already an option. The pointers lead into
    // the strings of words, so words must not change between this loop and the call below.
    std::vector<const char*> args;
    for (const std::string& w : words) args.push_back(w.c_str());
    return Velmora::App::ParseCommandLine(args);
}

TEST(CommandLine, RefusesBadNumbersValuesAndModesWithExitTwoAndANamedOption) {
    struct Case {
        const char* line;
        const char* message; // part of the refusal
    };
    // Many lines sit one step outside a limit: 604801 seconds against 604800, 36288001 frames
    // against 36288000, 2147483648 against the largest 32-bit integer. The two length limits agree
    // at 60 frames a second, as 604800 x 60 = 36288000. The forms inf, nan, 0x10 and ' 5' would
    // all pass strtod, so the options must be stricter than that. A preference's type counts as
    // well as its size: Musicsave=1 lies within 0 to 1 but has no point, so it is refused as not a
    // float.
    const Case cases[] = {
        {"--headless --scene A --seconds inf", "--seconds needs a number above 0"},
        {"--headless --scene A --autopilot 1.5", "--autopilot needs a skill from 0 to 1, not '1.5'"},
        {"--until-over", "--until-over does not apply to a window run"},
        {"--headless --scene A --seconds 1e300", "--seconds needs a number"},
        {"--headless --scene A --seconds nan", "--seconds needs a number"},
        {"--headless --scene A --seconds 0x10", "--seconds needs a number"},
        {"--headless --scene A --seconds -1", "--seconds needs a number"},
        {"--headless --scene A --seconds 0", "--seconds needs a number above 0"},
        {"--headless --scene A --seconds 604801", "at most 604800"},
        {"--headless --scene A --seconds .", "--seconds needs a number"},
        {"--headless --scene A --seconds ' 5'", "--seconds needs a number"},
        {"--headless --scene A --frames 9e18", "--frames needs a whole number from 1 to 36288000"},
        {"--headless --scene A --frames 1234567890123456789012", "--frames needs a whole number"},
        {"--headless --scene A --frames 36288001", "--frames needs a whole number"},
        {"--headless --scene A --frames -5", "--frames needs a whole number"},
        {"--headless --scene A --frames 0", "--frames needs a whole number"},
        {"--headless --scene A --frames +5", "--frames needs a whole number"},
        {"--headless --scene A --frames 5.0", "--frames needs a whole number"},
        {"--headless --scene A --seed -5", "--seed needs a whole number from 0"},
        {"--headless --scene A --seed 99999999999999999999", "--seed needs a whole number"},
        {"--headless --scene A --pref coin=", "--pref needs KEY=INTEGER or KEY=FLOAT"},
        {"--headless --scene A --pref 'coin= 5'", "--pref needs KEY="},
        {"--headless --scene A --pref 'coin=5 '", "--pref needs KEY="},
        {"--headless --scene A --pref =5", "--pref needs KEY="},
        {"--headless --scene A --pref coin", "--pref needs KEY="},
        {"--headless --scene A --pref coin=lots", "--pref needs KEY="},
        {"--headless --scene A --pref coin=1e3", "--pref needs KEY="},
        {"--headless --scene A --pref coin=2147483648", "--pref needs KEY="},
        {"--headless --scene A --pref Musicsave=1e39.0", "--pref needs KEY="},
        {"--headless --scene A --pref Musicsave=nan", "--pref needs KEY="},
        {"--headless --scene A --pref Musicsave=-5.0", "\"Musicsave\" holds 0 to 1"},
        {"--headless --scene A --pref Musicsave=1", "\"Musicsave\" holds a float"},
        {"--headless --scene A --pref coin=-1", "\"coin\" holds 0 to 2147483647"},
        {"--headless --scene A --pref coin=5.0", "\"coin\" holds an integer"},
        {"--headless --scene A --pref PowerUp2=-3", "\"PowerUp2\" holds 0 to"},
        {"--headless --scene A --pref blokk1=3", "\"blokk1\" holds 0 to 2"},
        {"--headless --scene A --frames", "--frames needs a value"},
        {"--headless --scene ''", "--scene needs a scene name"},
        {"--headless --scene A --profile ''", "--profile needs a folder"},
        {"--headless --scene A --report ''", "--report needs a file name"},
        {"--headless", "--headless needs --scene NAME"},
        {"--headless --frames 5", "--headless needs --scene NAME"},
        {"--headless --scene A --seconds 1 --frames 10", "not both"},
        {"--headless --scene A --frames 1 --frames 2", "--frames is given twice"},
        {"--headless --scene A --width 400", "--width does not apply to a headless run"},
        {"--headless --scene A --screenshot x.png", "--screenshot does not apply to a headless run"},
        {"--headless --scene A --stereo", "--stereo does not apply to a headless run"},
        {"--input a.txt --replay b.txt", "give --input or --replay, not both"},
        {"--check-data --replay r.txt", "--replay does not apply to --check-data"},
        {"--headless --record ''", "--record needs a file name"},
        {"--check-data --frames 5", "--frames does not apply to --check-data"},
        {"--headless --check-data", "--headless does not apply to --check-data"},
        {"--width 10", "--width needs a whole number from 64 to 8192"},
        {"--height lots", "--height needs a whole number"},
        {"--fly", "unknown option '--fly'"},
        {"''", "unknown option ''"},
    };
    // The checks do not stop the loop, so one run shows every line that fails; the line is printed
    // with each failure because all cases share these two checks.
    for (const Case& c : cases) {
        CommandLine r = Parse(c.line);
        EXPECT_EQ(r.exitCode, 2) << c.line;
        // Only a fragment has to occur, which leaves the rest of the wording free. It still has to
        // be the right refusal: --headless --record '' also lacks a scene, yet the empty file name
        // is what must be reported.
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.line << " -> " << r.message;
    }
}

TEST(CommandLine, ReadsEachOptionIntoItsMode) {
    // Small and unusual forms that are still valid: 0 is the lowest seed, .25 and 7. have digits
    // on one side of the point only, and the "-" after --report is a value although it starts like
    // an option. The word after --autopilot is another option, so the skill keeps its default.
    CommandLine h = Parse("--headless --scene Dravik2 --seed 0 --seconds 2.5 --autopilot --profile /p "
                          "--pref unread=-3 --pref Musicsave=.25 --pref x=7. --report -");
    // A refusal ends the test here, since checking the options one by one would then only bury the
    // message.
    ASSERT_FALSE(h.Stops()) << h.message;
    const CommandLineOptions& o = h.options;
    EXPECT_EQ(o.mode, Mode::Headless);
    EXPECT_EQ(o.run.scene, "Dravik2");
    EXPECT_EQ(o.run.seed, 0);
    EXPECT_DOUBLE_EQ(o.run.seconds, 2.5);
    // -1 stands for no frame count; a run's length is given in seconds or in frames, not both.
    EXPECT_EQ(o.run.frames, -1);
    EXPECT_TRUE(o.run.autopilot);
    EXPECT_FLOAT_EQ(o.run.autopilotSkill, 1) << "very good unless told";
    EXPECT_FALSE(o.run.untilOver);
    EXPECT_EQ(o.run.profile, "/p");
    EXPECT_EQ(o.run.report, "-");
    // The preferences keep the order of the command line, so the checks below can go by index.
    ASSERT_EQ(o.run.prefs.size(), 3u);
    EXPECT_EQ(o.run.prefs[0].key, "unread") << "keys the game does not read take any value";
    EXPECT_FALSE(o.run.prefs[0].isFloat);
    EXPECT_EQ(o.run.prefs[0].i, -3);
    EXPECT_TRUE(o.run.prefs[1].isFloat);
    EXPECT_FLOAT_EQ(o.run.prefs[1].f, 0.25f);
    EXPECT_TRUE(o.run.prefs[2].isFloat);
    EXPECT_FLOAT_EQ(o.run.prefs[2].f, 7.0f);

    // The far ends of the ranges are accepted: 36288000 frames, a width of 64, a height of 8192
    // and the largest signed 64-bit seed, 2^63 - 1. Without --headless the mode is Window.
    CommandLine w = Parse("--frames 36288000 --width 64 --height 8192 --fullscreen --stereo --overlay "
                          "--screenshot s.png --pref multi=1 --seed 9223372036854775807 --autopilot");
    ASSERT_FALSE(w.Stops()) << w.message;
    EXPECT_EQ(w.options.mode, Mode::Window);
    EXPECT_EQ(w.options.run.frames, 36288000);
    EXPECT_EQ(w.options.run.seed, 9223372036854775807LL);
    EXPECT_EQ(w.options.window.width, 64);
    EXPECT_EQ(w.options.window.height, 8192);
    EXPECT_TRUE(w.options.window.fullscreen && w.options.window.stereo && w.options.window.overlay);
    EXPECT_EQ(w.options.window.screenshot, "s.png");
    EXPECT_EQ(w.options.run.prefs.size(), 1u) << "--pref works in a window run too";
    EXPECT_TRUE(w.options.run.autopilot) << "the autopilot can be watched in a window";

    // A headless run may take its scene from the day's race or from the file it plays.
    for (const char* line : {"--headless --daily", "--headless --replay r.txt", "--headless --input i.txt"}) {
        CommandLine run = Parse(line);
        EXPECT_FALSE(run.Stops()) << line << ": " << run.message;
        // Parsing fills in no default scene; the field stays empty.
        EXPECT_TRUE(run.options.run.scene.empty()) << line;
    }

    CommandLine d = Parse("--check-data /some/dir");
    ASSERT_FALSE(d.Stops()) << d.message;
    EXPECT_EQ(d.options.mode, Mode::CheckData);
    EXPECT_EQ(d.options.checkDataDir, "/some/dir");
    // The folder after --check-data may be left out, and the field is then empty.
    EXPECT_TRUE(Parse("--check-data").options.checkDataDir.empty());
}

TEST(CommandLine, HelpAndVersionStopAtOnceWithExitZero) {
    // The unknown option would be refused with exit code 2 if it were reached, so 0 shows that
    // reading stops at --help, even with another option before it.
    CommandLine help = Parse("--frames 5 --help --no-such-option");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.message.find("usage: velmora"), std::string::npos);
    for (const char* option : {"--headless", "--pref KEY=VALUE", "--report FILE|-", "--check-data [DIR]"})
        EXPECT_NE(help.message.find(option), std::string::npos) << option;
    CommandLine version = Parse("--version");
    EXPECT_EQ(version.exitCode, 0);
    // A search with rfind from position 0 can match only at the very start, so the message has to
    // begin with this word and a space.
    EXPECT_EQ(version.message.rfind("velmora ", 0), 0u) << version.message;
}

} // namespace
