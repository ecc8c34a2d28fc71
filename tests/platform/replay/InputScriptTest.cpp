/*
 * Checks the text format of input scripts in both directions. One group of tests parses
 * hand-written text and looks at the error messages, the header values and the frames that times
 * turn into. The other writes events, held input and preferences with InputScript's Format
 * functions, parses the lines again and expects equal values, so writer and parser must change
 * together. Parsing goes through InputScript::Parse throughout, which reports failure by its
 * return value and a message.
 */
#include "platform/replay/InputScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Velmora::Platform;

namespace {

// The frame length given to Parse for scripts without a step line of their own; at this value one
// second is 60 frames.
constexpr float Step = 1.0f / 60.0f;

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. After a failed parse
// the caller still gets a script, so tests check sizes before they index into it.
InputScript Parsed(const std::string& text) {
    InputScript s;
    std::string error;
    EXPECT_TRUE(InputScript::Parse(text, "t.txt", Step, s, error)) << error;
    return s;
}

// Floats are compared with == on purpose: a recording has to give back the very same value, not
// one close to it. A new field in InputEvent needs a line here, or its loss in the text would go
// unnoticed.
bool SameEvent(const InputEvent& a, const InputEvent& b) {
    return a.kind == b.kind && a.key == b.key && a.code == b.code && a.down == b.down && a.phase == b.phase &&
           a.point == b.point && a.value == b.value;
}

// Each message opens with the file and line, then says what was expected. The line number counts
// comments and empty lines too: in "\n# fine\n2 jump" the bad line is the third.
TEST(InputScript, BadLinesNameTheFileTheLineAndWhatWasExpected) {
    // The message may be just the start of the full error, which lets long lists of choices be cut
    // short in the table.
    struct Case {
        const char* text;
        const char* message;
    };
    // The limit of a week is 7 * 86400 s * 60 = 36288000 frames, so 36288001 is the first frame
    // refused. The limit also holds after conversion: 1e9 s at a step of 0.001 would be 1e12
    // frames. The twenty-digit numbers do not fit in 64 bits and must give an error instead of
    // wrapping round.
    const Case cases[] = {
        {"key down UpArrow",
         "t.txt:1: expected a time (seconds such as 2.5) or a frame (such as 150f) before 'key'"},
        {"1 key down Uparrow",
         "t.txt:1: expected a key name such as UpArrow, Escape, Return or A, found 'Uparrow'"},
        {"1 key sideways A", "t.txt:1: expected down, up or press (down, up, press), found 'sideways'"},
        {"1 key down",
         "t.txt:1: expected a key name such as UpArrow, Escape, Return or A at the end of the line"},
        {"1 key down A B", "t.txt:1: expected the end of the line, found 'B'"},
        {"\n# fine\n2 jump", "t.txt:3: expected an input (key, mouse, move"},
        {"1 click", "t.txt:1: expected a point (x y) or the name of a widget at the end of the line"},
        {"1 click 10", "t.txt:1: expected a number (y) at the end of the line"},
        {"1 move 10 high", "t.txt:1: expected a number (y), found 'high'"},
        {"1 swipe sideways", "t.txt:1: expected a direction (left, right, up, down), found 'sideways'"},
        {"1 swipe none", "t.txt:1: expected a direction"},
        {"1 touch began -1 5 5", "t.txt:1: expected a finger number (0 or more), found '-1'"},
        {"1 pad down Triangle", "t.txt:1: expected a gamepad button (South, East"},
        {"1 pad axis LeftX", "t.txt:1: expected an axis value at the end of the line"},
        {"1 pad axis LeftX 1.5", "t.txt:1: expected an axis value from -1 to 1, found '1.5'"},
        {"1 tilt 1e30",
         "t.txt:1: expected a number (sideways acceleration in g) from -16 to 16, found '1e30'"},
        {"1 move 3e7 0", "t.txt:1: expected a number (x) from -1000000 to 1000000, found '3e7'"},
        {"1 screen 99999 720", "t.txt:1: expected a width in pixels from 1 to 16384, found '99999'"},
        {"99999999999999999999f key down A", "t.txt:1: expected a time or a frame within a week"},
        {"36288001f key down A", "t.txt:1: expected a time or a frame within a week"},
        {"step 0.001\n1e9 key down A", "t.txt:2: expected a time or a frame within a week"},
        {"frames 36288001", "t.txt:1: expected a number of frames (0 or more) from 0 to 36288000"},
        {"seed 99999999999999999999", "t.txt:1: expected a seed (0 or more), found"},
        {"clock 5 1e300 1 1 0 1 1", "t.txt:1: expected the game time from 0 to 1000000000, found '1e300'"},
        {"clock 5 1 1 1 0 -3 1", "t.txt:1: expected the time scale from 0 to 100, found '-3'"},
        {"held elbow",
         "t.txt:1: expected what is held (key, mouse, pad, axis, pointer, touch, tilt, sensor)"},
        {"held key Uparrow", "t.txt:1: expected a key name such as UpArrow"},
        {"held pad Triangle", "t.txt:1: expected connected or a gamepad button (South"},
        {"held touch 1 5 5 5", "t.txt:1: expected a number (y where it touched down) at the end of the line"},
        {"held tilt on", "t.txt:1: expected off or the keys' sideways tilt in g, found 'on'"},
        {"1 tilt steep", "t.txt:1: expected a number (sideways acceleration in g), found 'steep'"},
        {"1 app sleep", "t.txt:1: expected what the application does (pause, resume, focus, blur)"},
        {"1 screen 0 720", "t.txt:1: expected a width in pixels, found '0'"},
        {"-1 key down A", "t.txt:1: expected a time or a frame, or a header line"},
        {"1.5x key down A", "t.txt:1: expected a time or a frame, or a header line"},
        {"seed lots", "t.txt:1: expected a seed (0 or more), found 'lots'"},
        {"pref coin",
         "t.txt:1: expected a value: an integer, a float with a decimal point or a quoted text at the "
         "end of the line"},
        {"pref coin many",
         "t.txt:1: expected a value: an integer, a float with a decimal point or a quoted text"},
        {"step 0", "t.txt:1: expected seconds per frame (more than 0, at most 1)"},
        {"autopilot 2", "t.txt:1: expected the autopilot's skill from 0 to 1, found '2'"},
        {"1 click \"Race", "t.txt:1: expected a closing \" for the text"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "t.txt", Step, s, error)) << c.text;
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the error begins with the message.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << "\n -> " << error;
    }
}

// The line for 2.5 s comes first among the actions but ends up last, since 2.5 * 60 is frame 150
// and the others fall on 30, 30 and 31.
TEST(InputScript, ReadsTheHeaderAndTurnsTimesIntoFramesInFrameOrder) {
    InputScript s = Parsed("# a comment line\n"
                           "seed 42\n"
                           "scene \"Dravik menu\"   # the scene\n"
                           "screen 800 600\n"
                           "frames 900\n"
                           "autopilot 0.25\n"
                           "play\n"
                           "pref \"Best Score\" 430\n"
                           "pref Musicsave 0.5\n"
                           "pref name \"a \\\"quoted\\\" text\"\n"
                           "2.5 key down UpArrow\n"
                           "30f click \"Car 2/Race\"\n"
                           "0.5s tap 10 20\n"
                           "0.51 key up UpArrow\n");
    EXPECT_EQ(s.seed, 42);
    // The quotes keep the space in the name, and the comment after them is not part of the value.
    EXPECT_EQ(s.scene, "Dravik menu");
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.height, 600);
    EXPECT_EQ(s.frames, 900);
    EXPECT_TRUE(s.autopilot);
    EXPECT_FLOAT_EQ(s.autopilotSkill, 0.25f);
    EXPECT_TRUE(s.play);
    ASSERT_EQ(s.prefs.size(), 3u);
    EXPECT_EQ(s.prefs[0].first, "Best Score");
    // The way a value is written decides its kind: 430 is an integer, 0.5 is a float because of
    // its decimal point, and quoted text is a string whose escaped quotes lose their backslashes.
    EXPECT_EQ(s.prefs[0].second.i, 430);
    EXPECT_EQ(s.prefs[1].second.kind, PrefValue::Kind::Float);
    EXPECT_FLOAT_EQ(s.prefs[1].second.f, 0.5f);
    EXPECT_EQ(s.prefs[2].second.kind, PrefValue::Kind::String);
    EXPECT_EQ(s.prefs[2].second.s, "a \"quoted\" text");

    // Stops the test here if the count is wrong, as the checks below index up to the fourth
    // action.
    ASSERT_EQ(s.actions.size(), 4u);
    // The first frame starting at or after the time: 0.5 s is frame 30, 0.51 s frame 31.
    EXPECT_EQ(s.actions[0].frame, 30);
    // The click is written as frame 30 and the tap as 0.5 s, which is also frame 30, so sorting by
    // frame must not swap equal ones.
    EXPECT_EQ(s.actions[0].op, InputScript::Action::Op::Click) << "lines of one frame keep the file's order";
    EXPECT_EQ(s.actions[0].widget, "Car 2/Race");
    EXPECT_EQ(s.actions[1].frame, 30);
    EXPECT_EQ(s.actions[1].op, InputScript::Action::Op::Tap);
    EXPECT_EQ(s.actions[1].point, (Vector2{10, 20}));
    EXPECT_EQ(s.actions[2].frame, 31);
    EXPECT_EQ(s.actions[3].frame, 150);
    // An action keeps its line in the file, not its place after sorting, so a later error can
    // still name the right line.
    EXPECT_EQ(s.actions[3].line, 11);
}

// One second at 0.5 s per frame is frame 2; with the default step it would be 60. The step line
// stands below the action, so times can be turned into frames only once the header is known in
// full.
TEST(InputScript, AStepHeaderSetsWhatSecondsMeanWhereverItStands) {
    InputScript s = Parsed("1 key press A\nstep 0.5\n");
    ASSERT_EQ(s.actions.size(), 1u);
    EXPECT_EQ(s.actions[0].frame, 2);
    EXPECT_EQ(s.actions[0].op, InputScript::Action::Op::KeyPress);
}

TEST(InputScript, EveryRecordedEventReadsBackAsTheSameEvent) {
    using K = InputEvent::Kind;
    // Starts from a default event and sets only what the kind needs. The fill parameter is auto
    // because every lambda has a type of its own.
    auto e = [](K kind, auto fill) {
        InputEvent ev;
        ev.kind = kind;
        fill(ev);
        return ev;
    };
    // Several values, such as 1/3, 123.456 and 0.7, have no exact short decimal form, so the
    // writer must give enough digits to restore the same float. Fields left unset must come back
    // at their defaults, and the events with down left false check the up, unplugged and unfocused
    // forms.
    const InputEvent events[] = {
        e(K::Key, [](InputEvent& x) { x.key = Key::RightArrow, x.down = true; }),
        e(K::Key, [](InputEvent& x) { x.key = Key::F12; }),
        e(K::MouseMove,
          [](InputEvent& x) {
              x.point = {123.456f, 0.1f};
          }),
        e(K::MouseButton, [](InputEvent& x) { x.code = 2, x.down = true; }),
        e(K::Scroll,
          [](InputEvent& x) {
              x.point = {0, -3};
          }),
        e(K::Touch,
          [](InputEvent& x) {
              x.code = 3, x.phase = TouchPhase::Canceled, x.point = {1.0f / 3, 7};
          }),
        e(K::Acceleration,
          [](InputEvent& x) {
              x.value = {0.25f, -0.1f, -0.96f};
          }),
        e(K::PadConnected, [](InputEvent& x) { x.down = true; }),
        e(K::PadConnected, [](InputEvent&) {}),
        e(K::PadButton,
          [](InputEvent& x) { x.code = static_cast<int>(GamepadButton::DPadRight), x.down = true; }),
        e(K::PadAxis,
          [](InputEvent& x) { x.code = static_cast<int>(GamepadAxis::RightTrigger), x.value.x = 0.7f; }),
        e(K::ScreenSize,
          [](InputEvent& x) {
              x.point = {1920, 1080};
          }),
        e(K::AppPause, [](InputEvent& x) { x.down = true; }),
        e(K::AppFocus, [](InputEvent&) {}),
    };
    std::string text;
    long long frame = 0;
    // Each event gets a frame of its own, so the parsed order is the order of the array and the
    // frame equals the index.
    for (const InputEvent& ev : events) text += InputScript::FormatEvent(frame++, ev) + "\n";
    InputScript s = Parsed(text);
    // A lost or doubled line would shift all later pairs, so the count is settled before comparing
    // one by one.
    ASSERT_EQ(s.actions.size(), std::size(events)) << text;
    for (std::size_t i = 0; i < std::size(events); ++i) {
        EXPECT_EQ(s.actions[i].op, InputScript::Action::Op::Event);
        EXPECT_EQ(s.actions[i].frame, static_cast<long long>(i));
        EXPECT_TRUE(SameEvent(s.actions[i].event, events[i])) << InputScript::FormatEvent(0, events[i]);
    }
}

// Fills each part of the held state with something other than a plain zero or empty value where it
// can, so that a part left out of the text shows up as a difference.
TEST(InputScript, WhatWasHeldReadsBackAsHeld) {
    Input::Held held;
    held.keys = {Key::UpArrow, Key::A};
    held.mouseButtons = {0, 2};
    held.padButtons = {GamepadButton::North};
    held.axes = {{GamepadAxis::RightTrigger, 0.75f}};
    // A finger has its id, where it is now, where it went down and when. The two points differ so
    // that swapping them would be noticed, and the time has more digits than a float can hold.
    held.fingers = {{4, {10.5f, 20}, {1, 2}, 12.345678901234}};
    held.mousePosition = {320, 1.0f / 3};
    held.padConnected = true;
    held.tiltEmulated = false;
    held.sensor = {0.1f, 0.2f, -0.9f};
    std::string text;
    for (const std::string& line : InputScript::FormatHeld(held)) text += line + "\n";
    InputScript s = Parsed(text);
    // Guards the dereference below, as a script without held lines need not have a held state at
    // all.
    ASSERT_TRUE(s.held) << text;
    const Input::Held& h = *s.held;
    EXPECT_EQ(h.keys, held.keys);
    EXPECT_EQ(h.mouseButtons, held.mouseButtons);
    EXPECT_EQ(h.padButtons, held.padButtons);
    EXPECT_EQ(h.axes, held.axes);
    // Fingers are compared field by field, so a field added to them needs its own check here.
    ASSERT_EQ(h.fingers.size(), 1u);
    EXPECT_EQ(h.fingers[0].id, 4);
    EXPECT_EQ(h.fingers[0].position, held.fingers[0].position);
    EXPECT_EQ(h.fingers[0].start, held.fingers[0].start);
    EXPECT_EQ(h.fingers[0].startTime, held.fingers[0].startTime);
    EXPECT_EQ(h.mousePosition, held.mousePosition);
    EXPECT_TRUE(h.padConnected);
    EXPECT_FALSE(h.tiltEmulated);
    EXPECT_EQ(h.sensor, held.sensor);

    // Only the eased tilt is set, and exactly one line must come out: parts still at their
    // defaults are not written.
    Input::Held eased;
    eased.emulatedTilt = 0.25f;
    EXPECT_EQ(InputScript::FormatHeld(eased), std::vector<std::string>{"held tilt 0.25"});
    EXPECT_TRUE(InputScript::FormatHeld(Input::Held{}).empty()) << "nothing held, nothing written";
}

// The values are chosen for what could go wrong in plain text: a sign, a float without a fraction,
// a very small float, quotes, and line breaks.
TEST(InputScript, StoredPreferencesReadBackWithTheirKinds) {
    // The first value leaves its kind at the default, which has to match what an integer reads
    // back as.
    PrefValue whole, fraction, round, tiny, text, lines;
    whole.i = -7;
    fraction.kind = round.kind = tiny.kind = PrefValue::Kind::Float;
    fraction.f = 0.7f;
    // A whole number stored as a float must be written so that it still reads as a float; a bare 2
    // would come back as an integer.
    round.f = 2;
    tiny.f = 1e-10f;
    text.kind = PrefValue::Kind::String;
    // The quote would end the text early and the # would start a comment if the writer did not
    // protect them.
    text.s = "two words, a \"quote\" and a # sign";
    lines.kind = PrefValue::Kind::String;
    // A preference takes one line of the script, so the line breaks inside the text must be
    // escaped. The backslash followed by an n is there as two real characters, and must not come
    // back as a line break.
    lines.s = "90 2026-12-23 5 0 Dravik2 -\r\n80 2026-12-23 6 0 Dravik2 a\\n.txt\n";
    // Keys are put to the test as well: one has a space and so needs quoting, another has a slash.
    const std::pair<std::string, PrefValue> prefs[] = {{"Best Score", whole}, {"Musicsave", fraction},
                                                       {"round", round},      {"tiny", tiny},
                                                       {"text", text},        {"top10/race", lines}};
    std::string file;
    for (const auto& [key, value] : prefs) file += InputScript::FormatPref(key, value) + "\n";
    InputScript s = Parsed(file);
    ASSERT_EQ(s.prefs.size(), std::size(prefs)) << file;
    for (std::size_t i = 0; i < std::size(prefs); ++i) {
        SCOPED_TRACE(prefs[i].first);
        EXPECT_EQ(s.prefs[i].first, prefs[i].first);
        // All three value fields are compared whatever the kind, so the parser must leave those
        // the kind does not use at their defaults.
        EXPECT_EQ(s.prefs[i].second.kind, prefs[i].second.kind);
        EXPECT_EQ(s.prefs[i].second.i, prefs[i].second.i);
        EXPECT_EQ(s.prefs[i].second.f, prefs[i].second.f);
        EXPECT_EQ(s.prefs[i].second.s, prefs[i].second.s);
    }
}

} // namespace
