/*
 * Puts made-up SDL events into SDL's queue and checks what the front end turns them into: key and
 * pointer state, pause and focus notifications, advert clicks and saved screenshots. A pushed
 * event has no effect until Frame pumps the queue and steps the engine, so the checks come after a
 * Frame. Events pushed together are handled within the same frame, which some tests use on
 * purpose. The stereo test needs no events and switches the VR layer directly, then compares
 * pixels.
 */
#include "FrontendFixture.h"

#include "frontend/ShowcaseScene.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/UiRect.h"

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora::Platform;
using namespace Velmora::Frontend;
using namespace Velmora::Frontend::Testing;

namespace {

// Writes down the application notifications it gets.
struct AppJournal : Behaviour {
    // Kept in order of arrival and compared as a whole, so a repeated or misplaced notification
    // fails a case just as a missing one does.
    std::vector<std::string> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

class DeviceEventsTest : public FrontendTest {
protected:
    // SDL copies the event into its queue, so passing the address of a local is fine.
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    void Key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        // Ties the event to the fixture's window, as a real key press would be.
        e.key.windowID = frontend->window().windowId();
        Push(e);
    }
    void Window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        e.window.windowID = frontend->window().windowId();
        Push(e);
    }
    // Finger positions are fractions of the window, from 0 to 1, not pixels. The fixed finger id
    // makes down, motion and up belong to one touch.
    void Finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x, e.tfinger.y = y;
        Push(e);
    }
};

TEST_F(DeviceEventsTest, KeysReachTheInputWithTheirPressAndReleaseFrames) {
    struct Case {
        SDL_Keycode sdl;
        // Spelled out in full because plain Key would name the fixture's method here. Key::A and
        // the like still work, since a name before :: is looked up as a type or namespace.
        Velmora::Platform::Key key;
    };
    const Case cases[] = {
        {SDLK_LEFT, Key::LeftArrow}, {SDLK_a, Key::A},           {SDLK_d, Key::D},
        {SDLK_SPACE, Key::Space},    {SDLK_ESCAPE, Key::Escape}, {SDLK_RETURN, Key::Return}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sdl);
        // Each key goes through three frames: pressed, still held, released. The down flag must
        // last for the first alone, while GetKey stays true through the second.
        Key(c.sdl, true);
        Frame();
        EXPECT_TRUE(Input::GetKey(c.key));
        EXPECT_TRUE(Input::GetKeyDown(c.key));
        Frame();
        EXPECT_TRUE(Input::GetKey(c.key));
        EXPECT_FALSE(Input::GetKeyDown(c.key));
        Key(c.sdl, false);
        Frame();
        EXPECT_FALSE(Input::GetKey(c.key));
        EXPECT_TRUE(Input::GetKeyUp(c.key));
    }
}

TEST_F(DeviceEventsTest, LosingFocusLetsGoOfHeldKeys) {
    Key(SDLK_UP, true);
    Frame();
    ASSERT_TRUE(Input::GetKey(Key::UpArrow));
    // No key-up event is pushed. A window without focus may never be told of the release, so
    // without this rule the key would stay held.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_FALSE(Input::GetKey(Key::UpArrow));
}

TEST_F(DeviceEventsTest, MouseAndTouchArriveInWindowPixelsAndAQuickFlickIsASwipe) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 100, move.motion.y = 50;
    move.motion.windowID = frontend->window().windowId();
    Push(move);
    Frame();
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 100);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 50);

    Finger(SDL_FINGERDOWN, 0.5f, 0.5f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // Half of the fixture's 320 pixel width.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 160);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Motion and release arrive in one frame: the finger travels 0.4 of the width, 128 pixels,
    // with no vertical movement, so the direction can only be right.
    Finger(SDL_FINGERMOTION, 0.9f, 0.5f);
    Finger(SDL_FINGERUP, 0.9f, 0.5f);
    Frame();
    ASSERT_EQ(Input::swipes().size(), 1u);
    EXPECT_EQ(Input::swipes()[0].direction, SwipeDirection::Right);
}

// One row of the table below: the events are all pushed before a single frame, and expected lists
// the notifications in the order they must arrive.
struct FocusCase {
    bool runInBackground;
    std::vector<SDL_WindowEventID> events;
    std::vector<std::string> expected;
    bool pausedAfter;
};

TEST_F(DeviceEventsTest, FocusAndMinimiseBecomeApplicationPauseAndFocus) {
    const FocusCase cases[] = {
        {false, {SDL_WINDOWEVENT_FOCUS_LOST}, {"blur", "pause"}, true},
        {false,
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         {"blur", "pause", "focus", "resume"},
         false},
        // A game allowed to run in the background only hears about the focus.
        {true, {SDL_WINDOWEVENT_FOCUS_LOST}, {"blur"}, false},
        {true, {SDL_WINDOWEVENT_MINIMIZED}, {"pause"}, true},
        // Minimised windows lose focus too; getting it back while still minimised does not resume.
        {false,
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         {"pause", "blur", "focus"},
         true},
        {false, {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, {"pause", "resume"}, false},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.expected.size());
        // A fresh front end each time: it remembers why it paused.
        frontend.reset();
        // The same small hidden window as the fixture makes; the old front end is gone before this
        // one is created.
        WindowOptions o;
        o.width = 320, o.height = 180, o.hidden = true, o.vsync = false;
        frontend = Frontend::Create(engine, o);
        ASSERT_NE(frontend, nullptr);
        // A new scene with a new journal, so nothing noted in an earlier case is left in the list.
        engine.ReplaceActiveScene(std::make_unique<Scene>("Run"));
        auto* journal = GameObject::Create("journal")->AddComponent<AppJournal>();
        engine.runInBackground = c.runInBackground;
        Frame();
        // Pushed without a frame in between, so a loss and a return of focus in the same frame
        // must still give both sets of notifications.
        for (SDL_WindowEventID id : c.events) Window(id);
        Frame();
        EXPECT_EQ(journal->seen, c.expected);
        EXPECT_EQ(engine.applicationPaused(), c.pausedAfter);
        // The engine, unlike the front end, is shared by all the cases. One that ends paused is
        // resumed and given focus again, or the next would start from a paused engine.
        if (engine.applicationPaused()) {
            engine.PostApplicationPause(false);
            engine.PostApplicationFocus(true);
            Frame();
        }
    }
}

TEST_F(DeviceEventsTest, TheVrLayersStereoOutputTurnsOnTheTwoEyeView) {
    ShowcaseScene::Build(engine);
    // The corner pixel tells the two views apart: it shows the scene in the single view and is
    // black once the picture is split for two eyes.
    EXPECT_FALSE(Near(PixelAt(Frame(), 0, 0), {0, 0, 0}, 10));
    ASSERT_TRUE(VrLayer::LoadDeviceByName("Cardboard"));
    VrLayer::SetEnabled(true);
    // Checked before another frame runs: the switch takes effect as soon as the layer is enabled.
    EXPECT_TRUE(frontend->stereoActive());
    EXPECT_TRUE(Near(PixelAt(Frame(), 0, 0), {0, 0, 0}, 1));
    VrLayer::SetEnabled(false);
    EXPECT_FALSE(frontend->stereoActive());
}

struct Clicked : Behaviour {
    int count = 0;
    void OnClick() { ++count; }
};

TEST_F(DeviceEventsTest, TheAdvertCoversTheScreenTakesThePointerAndClosesFromItsControl) {
    engine.ReplaceActiveScene(std::make_unique<Scene>("Menu"));
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* b = GameObject::Create("Button", &canvas->transform());
    // The button fills the canvas, so a click that got past the advert would land on it wherever
    // it was made.
    b->AddComponent<UiRect>()->Stretch();
    auto* button = b->AddComponent<Button>();
    auto* clicked = b->AddComponent<Clicked>();
    button->onClick.Add(clicked, &Clicked::OnClick);

    RewardedVideoAd& ad = RewardedVideoAd::Instance();
    // With no delay the advert can load within a few frames. The waiting loops stop after five, so
    // an advert that never loads fails the test instead of hanging it.
    RewardedVideoAd::settings().loadDelay = 0;
    RewardedVideoAd::Initialize(RewardedVideoAd::settings().appId);
    int closed = 0;
    // The handler refers to the local counter while the advert object is shared by the whole
    // process, so it has to be removed before this function returns.
    int id = ad.OnAdClosed.Add([&] { ++closed; });
    ad.LoadAd({}, RewardedVideoAd::settings().rewardedAdUnitId);
    for (int i = 0; i < 5 && !ad.IsLoaded(); ++i) Frame();
    ASSERT_TRUE(ad.IsLoaded());
    ad.Show();
    for (int i = 0; i < 5 && !ad.IsShowing(); ++i) Frame();
    ASSERT_TRUE(ad.IsShowing());
    PixelImage image = Frame();
    EXPECT_TRUE(frontend->advertShown());
    // A spot near the corner, away from the middle of the picture; ToRgb rounds the expected
    // background to (10, 13, 20).
    EXPECT_TRUE(Near(PixelAt(image, 2, 178), ToRgb(0.04f, 0.05f, 0.08f), 3));
    Rect close = RewardedVideoAd::CloseControlRect({320, 180});
    // A click on the advert (not its close control) never reaches the button under it.
    auto click = [&](float x, float y) {
        // A click takes both a press and a release, here queued at the same spot.
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = int(x), e.button.y = int(y);
            e.button.windowID = frontend->window().windowId();
            Push(e);
        }
    };
    // Aimed at the centre of the close control. The advert must close and report it once, and the
    // button's count of 0 shows that the same click did not go through to it as well.
    click(close.center().x, close.center().y);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(ad.IsShowing());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(clicked->count, 0);
    // The front end's own flag is checked after one more frame, once it has had a chance to see
    // the closed advert.
    Frame();
    EXPECT_FALSE(frontend->advertShown());
    ad.OnAdClosed.Remove(id);
}

} // namespace

namespace {

TEST_F(DeviceEventsTest, F12SavesWhatIsOnTheScreenIntoTheScreenshotFolder) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("velmora_f12_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Points the screenshots at a folder of this test's own, so the count below includes nothing
    // else. It is unset after the key is released, so later tests do not inherit it.
    setenv("VELMORA_SCREENSHOTS", dir.c_str(), 1);
    ShowcaseScene::Build(engine);
    Key(SDLK_F12, true);
    Frame();
    // Press and release fall in separate frames, and together they must leave exactly one file.
    Key(SDLK_F12, false);
    Frame();
    unsetenv("VELMORA_SCREENSHOTS");
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(dir)) shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    // A size check weeds out an empty or barely started file without decoding the picture.
    EXPECT_GT(fs::file_size(shots[0]), 1000u);
    fs::remove_all(dir);
}

} // namespace
