/*
 * Drives menu widgets and held input with text scripts and checks what a game would read from
 * Input, frame by frame. The fixture builds buttons on a canvas; its Play parses a script, hands
 * each frame's input to an InputPlayer before stepping the engine, then notes key downs and
 * swipes, while the buttons log their own clicks. Later tests record such a run with
 * InputRecorder, feed the recorded text back through the same parser and expect the same results.
 * Input is reached through static calls, so the test that runs two engines resets it for each.
 */
#include "platform/replay/InputPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/replay/InputRecorder.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Input.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiRect.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <string>
#include <vector>

using namespace Velmora::Platform;

namespace {

// Used both to parse scripts and to step the engine, so that a time in a script and the frame it
// lands on agree: 0.5 s is frame 30.
constexpr float Step = 1.0f / 60.0f;

// A menu of buttons, played by scripts as a tester would.
struct InputPlayerTest : ::testing::Test {
    // Shared by all Play calls of one test. Its frameCount is not set back between them, so a
    // second Play starts at a later engine frame.
    Engine engine;
    Canvas* canvas = nullptr;
    std::vector<std::string> clicks;
    std::vector<std::string> keysDown; // GetKeyDown as the game saw it, "frame:key"
    std::vector<Swipe> swipes;

    void SetUp() override { canvas = GameObject::Create("Canvas")->AddComponent<Canvas>(); }

    // Anchors from 0 to 1 with no size delta stretch the panel over the whole canvas, so a
    // button's position inside it is also its position on the canvas, whichever panel holds it.
    GameObject* Panel(const char* name) {
        GameObject* go = GameObject::Create(name, &canvas->transform());
        auto* r = go->AddComponent<UiRect>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->sizeDelta = {0, 0};
        return go;
    }
    // With anchors and pivot at (0, 0), x and y place the button's corner and the size reaches
    // from there: a button at (100, 100) covers 100 to 300 by 100 to 180, with its centre at (200,
    // 140). Clicks by point and the recorded pointer position depend on these numbers.
    Button* MakeButton(const char* name, const char* label, float x, float y, Transform* parent) {
        GameObject* go = GameObject::Create(name, parent);
        auto* r = go->AddComponent<UiRect>();
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = {x, y};
        r->sizeDelta = {200, 80};
        auto* b = go->AddComponent<Button>();
        // The parent's name is part of the id, since two panels may hold a button of the same name
        // and the test must tell which was pressed.
        std::string id = std::string(parent->gameObject().name) + "/" + name;
        // The id is captured by copy because the local string is gone by the time a click arrives.
        b->onClick.Add([this, id] { clicks.push_back(id); });
        // The caption sits on a child object, so a click by caption has to press the button
        // although the matching text belongs to the object below it.
        GameObject* text = GameObject::Create("Label", &go->transform());
        auto* tr = text->AddComponent<UiRect>();
        tr->anchorMin = {0, 0};
        tr->anchorMax = {1, 1};
        text->AddComponent<Text>()->text = label;
        return b;
    }

    // Plays the script frame by frame and notes what the game read each frame.
    void Play(const std::string& text, int frames) {
        InputScript script;
        std::string error;
        // A failed ASSERT returns from Play alone and the calling test goes on, which is also why
        // Play has to return void.
        ASSERT_TRUE(InputScript::Parse(text, "menu.txt", Step, script, error)) << error;
        InputPlayer player(std::move(script));
        for (int f = 0; f < frames; ++f) {
            // Input goes in before the step, so that the step and the reads after it see it on the
            // same frame.
            player.Play(engine.frameCount);
            engine.Step(Step);
            // The number noted is the loop's own f, so it counts from 0 in each Play call whatever
            // the engine's frame count is.
            for (Key k : {Key::Escape, Key::UpArrow})
                if (Input::GetKeyDown(k))
                    keysDown.push_back(std::to_string(f) + ":" + std::to_string(int(k)));
            for (const Swipe& s : Input::swipes()) swipes.push_back(s);
        }
    }
};

// Both panels hold a button named Race, so the plain name must settle on the one in Car1, and only
// the path reaches the other.
TEST_F(InputPlayerTest, ClicksAndTapsFindWidgetsByNameByPathAndByCaption) {
    Transform* car1 = &Panel("Car1")->transform();
    Transform* car2 = &Panel("Car2")->transform();
    MakeButton("Race", "RACE", 100, 100, car1);
    MakeButton("Race", "RACE", 400, 100, car2);
    MakeButton("Quit", "LEAVE", 700, 100, car1)->interactable = false;
    MakeButton("Back", "BACK", 700, 300, car2);

    struct Case {
        const char* line;
        std::vector<std::string> clicks;
    };
    // The point (450, 130) lies inside Car2/Race, which covers 400 to 600 by 100 to 180, while
    // (10, 10) lies on no button and must do nothing.
    const Case cases[] = {
        {"0 click Race", {"Car1/Race"}},
        {"0 click Car2/Race", {"Car2/Race"}},
        {"0 tap Car2/Race", {"Car2/Race"}},
        {"0 click BACK", {"Car2/Back"}},
        {"0 click Quit", {}}, // shown, but it cannot be pressed
        {"0 click 450 130", {"Car2/Race"}},
        {"0 tap 10 10", {}},
        {"3f click Race\n5f click Back", {"Car1/Race", "Car2/Back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        clicks.clear();
        LogCapture log;
        // Eight frames leave room after the latest action in the table, which comes at frame 5.
        Play(c.line, 8);
        EXPECT_EQ(clicks, c.clicks);
        // Holds for the cases without a click too: a widget that is shown but not interactable, or
        // a bare point that hits nothing, is no error.
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
}

TEST_F(InputPlayerTest, AWidgetThatIsNotShownIsAnErrorNamingTheLine) {
    Transform* car = &Panel("Car1")->transform();
    MakeButton("Race", "RACE", 100, 100, car)->gameObject().SetActive(false);
    LogCapture log;
    Play("\n2f click Race\n", 4);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(log.Contains("menu.txt:2: no widget named 'Race' is on the screen at frame 2"));
}

// The second swipe starts at frame 20 and takes six frames like the first, so 40 frames see both
// strokes end.
TEST_F(InputPlayerTest, KeysPressesAndSwipesReachTheGameOnTheirFrames) {
    Play("2f key press Escape\n"
         "4f key down UpArrow\n"
         "0.1 swipe left 600 300\n" // frame 6; the stroke lifts six frames later
         "20f swipe up\n",
         40);
    // A key held down is listed once, on the frame it went down, although UpArrow stays held for
    // the rest of the run.
    EXPECT_EQ(keysDown, (std::vector<std::string>{"2:" + std::to_string(int(Key::Escape)),
                                                  "4:" + std::to_string(int(Key::UpArrow))}));
    EXPECT_TRUE(Input::GetKey(Key::UpArrow)) << "held until a key up";
    ASSERT_EQ(swipes.size(), 2u);
    EXPECT_EQ(swipes[0].direction, SwipeDirection::Left);
    EXPECT_EQ(swipes[0].start, (Vector2{600, 300}));
    // Six frames of 1/60 s make 0.1 s, measured from touch down to lift.
    EXPECT_FLOAT_EQ(swipes[0].duration, 6 * Step);
    EXPECT_EQ(swipes[1].direction, SwipeDirection::Up);
    EXPECT_EQ(swipes[1].start, (Vector2{640, 360})) << "from the middle of the screen";
}

// The recorder keeps device events, not script actions: the click comes out as a move to the
// button's centre plus a mouse down and up, all on frame 1, and the tilt gets its two unwritten
// parts filled in as 0 and -1.
TEST_F(InputPlayerTest, ARecordingHoldsWhatArrivedOnItsFramesAndPlaysTheSameAgain) {
    Transform* car = &Panel("Car1")->transform();
    MakeButton("Race", "RACE", 100, 100, car);
    const char* script = "1f click Race\n3f key press Escape\n5f tilt 0.25\n6f pad press South\n";
    InputRecorder recorder;
    InputScript header;
    header.seed = 9;
    header.scene = "Menu";
    header.step = Step;
    // Begin has to come before the play and End after it, as End supplies the count written as
    // "frames 10".
    recorder.Begin(header);
    Play(script, 10);
    recorder.End(engine.frameCount);
    EXPECT_EQ(clicks, std::vector<std::string>{"Car1/Race"});
    std::string text = recorder.Text();
    for (const char* line :
         {"seed 9\n", "scene Menu\n", "frames 10\n", "1f move 200 140\n", "1f mouse down left\n",
          "1f mouse up left\n", "3f key down Escape\n", "3f key up Escape\n", "5f tilt 0.25 0 -1\n",
          "6f pad down South\n", "6f pad up South\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    // The recording plays the same input on the same frames.
    clicks.clear();
    // The clicks were cleared first, so the one found below can only come from the recorded mouse
    // events, with no widget name left to look up.
    Play(text, 10);
    EXPECT_EQ(clicks, std::vector<std::string>{"Car1/Race"});
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.25f) << "a scripted tilt stands for a real sensor";
}

// What the game reads of the keys, buttons, fingers and tilt held since before a recording started.
std::vector<std::string> PlayHeldInput(Engine& engine, InputPlayer& player, long long start, int frames) {
    // One string per frame, so a mismatch shows the frame where two runs part. Each key gives
    // three digits: held, went down, went up; "100" is a key held since earlier.
    std::vector<std::string> seen;
    for (int f = 0; f < frames; ++f) {
        // Frames are counted from start, so "2f" in a script means two frames after the recording
        // began, even if the engine had already run for a while.
        player.Play(engine.frameCount - start);
        engine.Step(Step);
        std::string frame = std::to_string(f) + ":";
        for (Key k : {Key::UpArrow, Key::RightArrow})
            frame += std::to_string(Input::GetKey(k)) + std::to_string(Input::GetKeyDown(k)) +
                     std::to_string(Input::GetKeyUp(k)) + " ";
        frame += std::to_string(Input::GetMouseButton(1)) + std::to_string(Input::GetMouseButtonUp(1)) + " ";
        frame += std::to_string(Input::GetButton(GamepadButton::South)) + " " +
                 std::to_string(Input::GetAxis(GamepadAxis::LeftX)) + " ";
        for (const Touch& t : Input::touches()) frame += "touch" + std::to_string(int(t.phase)) + " ";
        for (const Swipe& s : Input::swipes()) frame += "swipe" + std::to_string(int(s.direction)) + " ";
        frame += InputScript::Number(Input::acceleration().x);
        seen.push_back(frame);
    }
    return seen;
}

// The first engine lives in its own block and is gone before the second is built; only the
// recorded text and the frames read are carried over.
TEST(InputRecorderHeld, ARecordingStartedWhileKeysAreHeldReplaysTheSame) {
    const char* later = "2f key up RightArrow\n4f key up UpArrow\n5f mouse up right\n"
                        "6f touch ended 3 40 300\n7f pad up South\n";
    std::string text;
    std::vector<std::string> played;
    {
        Engine engine;
        Input::ResetToDefaults();
        // Mid-session: keys, a button, a pad and a finger went down well before the recording starts,
        // and the arrow's emulated tilt is half-way eased in.
        DeviceInput::Apply({InputEvent::Kind::PadConnected, Key::None, 0, true});
        for (InputEvent e : {InputEvent{InputEvent::Kind::Key, Key::UpArrow, 0, true},
                             InputEvent{InputEvent::Kind::Key, Key::RightArrow, 0, true},
                             InputEvent{InputEvent::Kind::MouseButton, Key::None, 1, true},
                             InputEvent{InputEvent::Kind::PadButton, Key::None, 0, true}})
            DeviceInput::Apply(e);
        InputEvent axis{InputEvent::Kind::PadAxis};
        axis.code = static_cast<int>(GamepadAxis::LeftX);
        axis.value.x = -0.5f;
        DeviceInput::Apply(axis);
        InputEvent touch{InputEvent::Kind::Touch, Key::None, 3};
        touch.point = {600, 300};
        DeviceInput::Apply(touch);
        // These steps run before Begin, so the recording starts at a clock that is not zero and
        // with a tilt still on its way.
        for (int f = 0; f < 8; ++f) engine.Step(Step);
        ASSERT_GT(Input::acceleration().x, 0.1f);
        ASSERT_LT(Input::acceleration().x, 0.4f) << "half-way";

        InputRecorder recorder;
        InputScript header;
        header.step = Step;
        // Begin comes before any of the releases in the later script, so everything pressed above
        // is still held and must appear in the recording as held lines.
        recorder.Begin(header);
        InputScript script;
        std::string error;
        ASSERT_TRUE(InputScript::Parse(later, "later.txt", Step, script, error)) << error;
        InputPlayer player(std::move(script));
        played = PlayHeldInput(engine, player, engine.frameCount, 10);
        recorder.End(10);
        text = recorder.Text();
    }
    // The touch line is matched only up to its two points, where the finger is and where it went
    // down; the start time that follows is left unpinned.
    for (const char* line :
         {"held key UpArrow\n", "held key RightArrow\n", "held mouse right\n", "held pad connected\n",
          "held pad South\n", "held axis LeftX -0.5\n", "held touch 3 600 300 600 300 "})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    Engine engine;
    Input::ResetToDefaults();
    InputScript replay;
    std::string error;
    ASSERT_TRUE(InputScript::Parse(text, "replay.txt", Step, replay, error)) << error;
    // Both must be present before the lines below use them, as the held state is dereferenced
    // there.
    ASSERT_TRUE(replay.held && replay.clock.set);
    // The clock goes back to where the recording began, so the held finger's start time is
    // measured on the same time scale as before.
    engine.frameCount = replay.clock.frame;
    engine.unscaledTime = replay.clock.unscaledTime;
    engine.time = replay.clock.time;
    // Has to happen before the script is moved into the player, which takes the held state with
    // it.
    Input::SetHeld(*replay.held);
    InputPlayer player(std::move(replay));
    EXPECT_EQ(PlayHeldInput(engine, player, engine.frameCount, 10), played);
}

TEST(InputRecorderSave, APathThatIsNoRegularFileIsRefusedAndLeftAsItWas) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmora-rec-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string pipe = (dir / "pipe").string();
    // A pipe exists as a path but is no regular file, and opening one for writing can block until
    // a reader comes, so Save has to refuse it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    InputRecorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.Save(pipe, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_fifo(pipe)) << "the pipe is still there";
    // The same recorder saves to a new plain path, which shows that the refusal came from the pipe
    // and not from the recorder's state.
    EXPECT_TRUE(recorder.Save((dir / "game.txt").string(), error)) << error;
    std::filesystem::remove_all(dir);
}

} // namespace
