/*
 * Drives the menu, the five races, the run scene and the advert scene through a headless engine
 * and checks what a player would see, hear and have saved. Each test stores preferences or service
 * settings first, opens a scene by name, lets frames pass, works widgets found by their canvas
 * path, then reads back texts, visibility, the scene name and globals such as time scale and
 * listener volume. Preferences, service settings and the session best live outside the scene, so
 * the fixture resets them before a test. Stored values must be in place before the scene opens,
 * and a press that changes scene needs some frames before the new name can be checked.
 */
#include "TapWidget.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/media/AudioListener.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Application.h"
#include "platform/services/RewardedVideoAd.h"
#include "platform/services/Screen.h"
#include "platform/services/VrLayer.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/EventSystem.h"
#include "platform/widgets/InputEvent.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"
#include "shell/LeaderboardView.h"
#include "shell/LockedCarPrice.h"
#include "shell/Manager_Game.h"
#include "shell/SaveManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

// Run advances in steps of this size, so timings in the tests are only as fine as about 0.033 s;
// limits are checked with a margin on both sides.
constexpr float Dt = 1.0f / 30;

// The shipped menu, races and advert scene, played headless through their own buttons.
struct ShellScenes : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so no loaded scene carries over from one test
    // to the next.
    Engine engine;

    // The in-memory store is opened before DeleteAll, so the clearing falls on that store. The
    // session best is a static that no preference reset reaches, hence its own line.
    void SetUp() override {
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        Application::ResetToDefaults();
        VrLayer::ResetToDefaults();
        RewardedVideoAd::ResetToDefaults();
        Screen::ResetToDefaults();
        SaveManager::bestScore = 0;
        Random::Seed(20261223);
    }
    void TearDown() override {
        RewardedVideoAd::ResetToDefaults();
        VrLayer::ResetToDefaults();
        Application::ResetToDefaults();
        Screen::ResetToDefaults();
    }

    // The zero-length step gives the loaded scene a frame without using up time, so delays
    // measured by a following Run count from the opening. A failed ASSERT here leaves this helper
    // but not the calling test.
    void Open(const char* scene) {
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene));
        engine.Step(0);
    }
    // The small margin absorbs rounding in the summed t, which could otherwise add a frame:
    // Run(0.2f) is meant to be 6 steps and Run(2.2f) 66.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += Dt) engine.Step(Dt);
    }
    static std::string Scene() { return SceneManager::ActiveSceneName(); }
    // A missing path is recorded as a failure with the scene's name, but the test goes on, so
    // callers may get null back.
    GameObject* At(const std::string& path) {
        GameObject* go = engine.ActiveScene().FindPath(path);
        EXPECT_TRUE(go) << path << " in " << Scene();
        return go;
    }
    // The fallback text differs from what the tests expect, so a missing object or Text fails the
    // comparison instead of crashing.
    std::string TextAt(const std::string& path) {
        GameObject* go = At(path);
        return go && go->GetComponent<Text>() ? go->GetComponent<Text>()->text : "<none>";
    }
    // A missing object and an inactive one both give false, and neither is recorded as a failure.
    // Use At or FindPath when the difference matters.
    bool Shown(const std::string& path) {
        GameObject* go = engine.ActiveScene().FindPath(path);
        return go && go->activeInHierarchy();
    }
    // Calls the button directly, past the event system, so a panel or splash lying over it makes
    // no difference. Use Tap when what covers the widget is part of the test.
    void Press(const std::string& path) {
        GameObject* go = At(path);
        ASSERT_TRUE(go);
        ASSERT_TRUE(go->GetComponent<Button>()->Press()) << path << " is not interactable";
    }
    // A tap at the middle of the widget, through the event system as the pointer comes.
    void Tap(const std::string& path) {
        GameObject* target = At(path);
        ASSERT_TRUE(target);
        bool laidOut = false;
        Velmora::Testing::TapWidget(*target, &laidOut);
        ASSERT_TRUE(laidOut) << path << " is not laid out";
    }
    // -1 matches no volume the tests expect, so a scene without the music object fails the
    // comparison too.
    float MusicVolume() {
        GameObject* music = At("Music");
        return music ? music->GetComponent<AudioSource>()->volume : -1;
    }
};

// "coin" and "Coins" are separate keys: the menu must show 130000 from the first, not 55 from the
// second. The session best is set through the static, because clearing has to reset that as well
// as the stored keys.
TEST_F(ShellScenes, ClearingAllDataThenReloadingTheMenuShowsZeroAndLockedCars) {
    Preferences::SetInt("coin", 130000);
    Preferences::SetInt("Best Score", 900);
    for (const char* flag : {"blokk1", "blokkf1", "blokklama", "blokknascar"}) Preferences::SetInt(flag, 2);
    Preferences::SetInt("Coins", 55);
    Preferences::SetInt("noad", 1);
    Preferences::SetFloat("Musicsave", 0.4f);
    SaveManager::bestScore = 900;
    Open("Dravikmenu");
    Run(2.2f);
    EXPECT_EQ(TextAt("Canvas/Stats/Best"), "900");
    EXPECT_EQ(TextAt("Canvas/Stats/Coins"), "130000");
    EXPECT_EQ(TextAt("Canvas/Stats/SessionBest"), "900");
    // FindPath rather than Shown: the cover of an unlocked car has to be gone from the scene, not
    // just switched off.
    EXPECT_FALSE(engine.ActiveScene().FindPath("Canvas/Garage/Car2/Cover"));
    EXPECT_FALSE(Shown("Canvas/MenuBar/NoAds")) << "the no-ads offer is gone once taken";
    EXPECT_FLOAT_EQ(At("Canvas/MusicVolume/Slider")->GetComponent<Slider>()->value(), 0.4f);

    Press("Canvas/MenuBar/ClearData");
    EXPECT_TRUE(Shown("Canvas/ClearPanel"));
    Press("Canvas/ClearPanel/Yes");
    // Checked before any frame runs, so the keys must be removed by the press itself and not by
    // the reload that follows.
    for (const char* key : {"coin", "Best Score", "blokk1", "Coins", "noad", "Musicsave"})
        EXPECT_FALSE(Preferences::HasKey(key)) << key;
    Run(2.2f);
    EXPECT_EQ(Scene(), "Dravikmenu");
    EXPECT_FALSE(Shown("Canvas/ClearPanel")) << "the menu came back";
    EXPECT_EQ(TextAt("Canvas/Stats/Best"), "0");
    EXPECT_EQ(TextAt("Canvas/Stats/Coins"), "0");
    EXPECT_EQ(TextAt("Canvas/Stats/SessionBest"), "0");
    for (int car = 2; car <= 5; ++car)
        EXPECT_TRUE(Shown("Canvas/Garage/Car" + std::to_string(car) + "/Cover"))
            << "car " << car << " locked";
    EXPECT_TRUE(Shown("Canvas/MenuBar/NoAds"));
    // With "Musicsave" erased the slider falls back to its default of 0.7 instead of the earlier
    // 0.4.
    EXPECT_FLOAT_EQ(At("Canvas/MusicVolume/Slider")->GetComponent<Slider>()->value(), 0.7f);

    Tap("Canvas/Garage/Car2/Race");
    Run(0.2f);
    EXPECT_EQ(Scene(), "Dravikmenu") << "a locked car cannot be started";
    Tap("Canvas/Garage/Car1/Race");
    Run(0.2f);
    EXPECT_EQ(Scene(), "Dravik2");
}

TEST_F(ShellScenes, EveryMenuPanelHasAWayBack) {
    struct Case {
        const char* opener;
        const char* panel;
        const char* back;
    };
    Open("Dravikmenu");
    Run(2.2f);
    // The clear-data case leaves by No, so the "noad" flag set by the case before it is still
    // there for the last check. Going back from the no-ads panel does not take the flag away
    // either.
    for (Case c : {Case{"MenuBar/Credits", "CreditsPanel", "CreditsPanel/Back"},
                   Case{"MenuBar/NoAds", "NoAdsPanel", "NoAdsPanel/Back"},
                   Case{"MenuBar/ClearData", "ClearPanel", "ClearPanel/No"}}) {
        std::string canvas = "Canvas/";
        EXPECT_FALSE(Shown(canvas + c.panel));
        Tap(canvas + c.opener);
        EXPECT_TRUE(Shown(canvas + c.panel)) << c.panel;
        Run(0.1f);
        Tap(canvas + c.back);
        EXPECT_FALSE(Shown(canvas + c.panel)) << c.panel;
    }
    Run(0.5f);
    EXPECT_EQ(Scene(), "Dravikmenu");
    EXPECT_EQ(Preferences::GetInt("noad"), 1) << "opening the no-ads panel takes the offer";
}

TEST_F(ShellScenes, TheSplashCoversTheMenuForTwoSeconds) {
    Open("Dravikmenu");
    Tap("Canvas/Garage/Car1/Race");
    Run(0.2f);
    EXPECT_EQ(Scene(), "Dravikmenu") << "the splash takes the tap";
    // Time since opening is now 0.2 + 1.5 = 1.7 s, still under the splash; the next 0.5 s brings
    // it to 2.2 s, past its end. Other menu tests wait 2.2 s for the same reason.
    Run(1.5f);
    EXPECT_TRUE(engine.ActiveScene().Find("Splash"));
    Run(0.5f);
    EXPECT_FALSE(engine.ActiveScene().Find("Splash"));
    // Back from a race, the menu opens at once.
    Open("Dravik2");
    Open("Dravikmenu");
    engine.Step(Dt);
    EXPECT_FALSE(engine.ActiveScene().Find("Splash"));
}

// The menu is opened here for the first time, so what holds the splash back is the race before it,
// not a splash already shown.
TEST_F(ShellScenes, AProgramStartedAtARaceOpensItsMenuWithoutTheSplash) {
    Open("Dravik2");
    Run(0.5f);
    Open("Dravikmenu");
    engine.Step(Dt);
    EXPECT_FALSE(engine.ActiveScene().Find("Splash"));
}

TEST_F(ShellScenes, OneDialogAtATimeAndNothingBehindItCanBePressed) {
    Open("Dravikmenu");
    Run(2.2f);
    Tap("Canvas/MenuBar/Credits");
    ASSERT_TRUE(Shown("Canvas/CreditsPanel"));
    Tap("Canvas/MenuBar/ClearData");
    // The tap tests that the dialog blocks the pointer. The direct press gets past that and the
    // button accepts it, so the menu itself must also refuse a second dialog.
    Press("Canvas/MenuBar/ClearData");
    EXPECT_FALSE(Shown("Canvas/ClearPanel")) << "no clear-data question over the credits";
    Tap("Canvas/CreditsPanel/Back");
    EXPECT_FALSE(Shown("Canvas/CreditsPanel"));
    Tap("Canvas/MenuBar/ClearData");
    EXPECT_TRUE(Shown("Canvas/ClearPanel")) << "once the credits are closed it opens";
}

TEST_F(ShellScenes, ATapOnALockedCarSaysWhatItCostsAndWhatIsMissing) {
    Preferences::SetInt("coin", 3400);
    Open("Dravikmenu");
    Run(2.2f);
    EXPECT_FALSE(Shown("Canvas/PriceNotice"));
    Tap("Canvas/Garage/Car2/Cover");
    ASSERT_TRUE(Shown("Canvas/PriceNotice"));
    // The missing amount is price less coins: 25 000 - 3 400 = 21 600, and for the dearer car
    // below 120 000 - 3 400 = 116 600.
    EXPECT_EQ(TextAt("Canvas/PriceNotice/Text"),
              "MUSCLE V8: 25 000 coins to unlock.\nYou have 3 400, 21 600 more to go.");
    Run(2);
    // Another car's tap replaces the message and gets the full time.
    Tap("Canvas/Garage/Car5/Cover");
    EXPECT_EQ(TextAt("Canvas/PriceNotice/Text"),
              "FORMULA RACER: 120 000 coins to unlock.\nYou have 3 400, 116 600 more to go.");
    // Now 5 s after the first tap but 3 s after the second. The notice is gone by 4.1 s after a
    // tap, so it can still be up here only if the second tap restarted its time.
    Run(3);
    EXPECT_TRUE(Shown("Canvas/PriceNotice"));
    Run(1.1f);
    EXPECT_FALSE(Shown("Canvas/PriceNotice"));
    EXPECT_EQ(Scene(), "Dravikmenu");

    // Coins enough but the flag not yet written (it is at the next race's start).
    EXPECT_EQ(LockedCarPrice::Message("LAMA GT", 50000, 51230),
              "LAMA GT: 50 000 coins to unlock.\nYou have 51 230: it unlocks when your next race starts.");
    // The values sit on the edges of the grouping: zero, the last number without a space, the
    // first with one, and the largest 32-bit int, whose leading group has a single digit.
    EXPECT_EQ(LockedCarPrice::Grouped(0), "0");
    EXPECT_EQ(LockedCarPrice::Grouped(999), "999");
    EXPECT_EQ(LockedCarPrice::Grouped(1000), "1 000");
    EXPECT_EQ(LockedCarPrice::Grouped(2147483647), "2 147 483 647");
}

// Each eye of the headset view has half the window: every widget still lies inside it.
TEST_F(ShellScenes, TheHeadsetViewShowsTheWholeMenuAndRaceInEachEye) {
    Screen::SetSize(1280, 720);
    DeviceInput::SetSplitView(true);
    // Lays out the root canvases at the size of one eye, 1280 / 2 = 640 wide, and checks each
    // node's rectangle against it. Half a unit of slack on each side allows for rounding.
    auto inside = [&](const char* what) {
        Vector2 eye = DeviceInput::PointerScreen();
        ASSERT_FLOAT_EQ(eye.x, 640);
        std::vector<UiNode> nodes;
        for (Canvas* c : Canvas::Roots()) c->Layout(eye, nodes);
        int checked = 0;
        for (const UiNode& n : nodes) {
            if (n.depth == 0) continue;
            ++checked;
            const Rect& r = n.rect;
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= eye.x + 0.5f && r.yMax() <= eye.y + 0.5f)
                << what << ": " << n.object->name << " at " << r.x << "," << r.y << " " << r.width << "x"
                << r.height;
        }
        // Without a minimum count, an empty layout would pass with nothing checked.
        EXPECT_GT(checked, 10) << what;
    };
    Open("Dravikmenu");
    Run(2.2f);
    // Brings up the price notice, so its rectangle is measured with the rest of the menu.
    Tap("Canvas/Garage/Car3/Cover");
    inside("menu");
    Tap("Canvas/MenuBar/Credits");
    inside("credits");
    Open("Dravik2");
    Run(0.5f);
    inside("race");
    Tap("Canvas/Pause");
    inside("pause");
    Tap("Canvas/PausePanel/Resume");
    Manager_Game::instance->Die();
    Run(1.1f);
    ASSERT_TRUE(Shown("Canvas/Leaderboard"));
    inside("results");
    // Neither SetUp nor TearDown calls DeviceInput, so the split view is switched off here to keep
    // it out of later tests.
    DeviceInput::SetSplitView(false);
}

TEST_F(ShellScenes, TheMusicVolumeGoesFromTheMenuSliderToTheRace) {
    Open("Dravikmenu");
    EXPECT_FLOAT_EQ(At("Canvas/MusicVolume/Slider")->GetComponent<Slider>()->value(), 0.7f);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.7f);
    // The new value must reach both the preference and the playing source at once, with no frame
    // between. The race then has to start at 0.3, though its scene was not loaded when the slider
    // moved.
    At("Canvas/MusicVolume/Slider")->GetComponent<Slider>()->SetValue(0.3f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Musicsave"), 0.3f);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.3f) << "the menu's music follows the slider";
    Run(2.2f);
    Press("Canvas/Garage/Car1/Race");
    Run(0.2f);
    ASSERT_EQ(Scene(), "Dravik2");
    EXPECT_FLOAT_EQ(MusicVolume(), 0.3f);
    EXPECT_TRUE(At("Music")->GetComponent<AudioSource>()->isPlaying());
}

TEST_F(ShellScenes, RunModeVrAndWebPageFromTheMenu) {
    std::vector<std::string> opened;
    // Takes the place of the real launcher, so the address is recorded and no browser opens.
    Application::SetUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Open("Dravikmenu");
    Run(2.2f);
    Press("Canvas/MenuBar/WebPage");
    ASSERT_EQ(opened.size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);

    Press("Canvas/MenuBar/Vr");
    Run(0.2f);
    EXPECT_TRUE(VrLayer::enabled());
    EXPECT_EQ(TextAt("Canvas/MenuBar/Vr/Label"), "VR: ON");
    Press("Canvas/MenuBar/Vr");
    EXPECT_FALSE(VrLayer::enabled());

    Press("Canvas/MenuBar/RunMode");
    // Read before any frame has run: the label must change with the press, ahead of the scene
    // load.
    EXPECT_EQ(TextAt("Canvas/MenuBar/Loading"), "Loading...");
    Run(0.5f);
    EXPECT_EQ(Scene(), "RunScene");
    Tap("Game/Canvas/MainMenu/Garage");
    Run(0.1f);
    EXPECT_EQ(Scene(), "Dravikmenu") << "the run mode has its way back";
}

TEST_F(ShellScenes, EachRaceHasPauseResumeRestartAndTheWayToTheGarage) {
    struct Case {
        const char* scene;
    };
    for (Case c : {Case{"Dravik2"}, Case{"Dravik3"}, Case{"Dravik4"}, Case{"Dravik5"}, Case{"Dravik6"}}) {
        Open(c.scene);
        Run(0.5f);
        GameObject* car = GameObject::FindWithTag("kocsi");
        ASSERT_TRUE(car);
        Tap("Canvas/Pause");
        EXPECT_TRUE(Shown("Canvas/PausePanel")) << c.scene;
        // The panel is there at once, while the freeze is given 0.3 s to take hold. Run goes on
        // stepping at time scale 0, and the buttons must still answer then.
        Run(0.3f);
        EXPECT_EQ(Time::timeScale(), 0);
        EXPECT_EQ(AudioListener::volume(), 0);
        EXPECT_EQ(car->GetComponent<Rigidbody>()->constraints(),
                  static_cast<int>(RigidbodyConstraints::FreezePositionY));
        Tap("Canvas/PausePanel/Resume");
        // Resuming is immediate: time, sound and the car's constraints are all back without a
        // frame in between.
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_EQ(AudioListener::volume(), 1);
        EXPECT_EQ(car->GetComponent<Rigidbody>()->constraints(), 0);
        EXPECT_FALSE(Shown("Canvas/PausePanel"));

        Preferences::SetInt("multi", 1);
        Tap("Canvas/Pause");
        Run(0.3f);
        // The scene name is the same before and after a restart, so it cannot prove a reload. This
        // reference to the old manager turns null once that object is destroyed, which does.
        Ref<Manager_Game> before = Manager_Game::instance;
        Tap("Canvas/PausePanel/Restart");
        Run(0.1f);
        EXPECT_EQ(Scene(), c.scene) << "restart reloads the same race";
        EXPECT_FALSE(before);
        EXPECT_EQ(Time::timeScale(), 1) << "the new race runs";
        ASSERT_TRUE(Manager_Game::instance);
        EXPECT_EQ(Manager_Game::instance->score, 0) << "no start bonus";

        Tap("Canvas/Pause");
        Run(0.3f);
        Tap("Canvas/PausePanel/Menu");
        Run(0.1f);
        EXPECT_EQ(Scene(), "Dravikmenu");
        // Time scale and listener volume outlive a scene, so leaving from the pause panel has to
        // restore them or the menu would open frozen and silent.
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_EQ(AudioListener::volume(), 1);
    }
}

TEST_F(ShellScenes, OfflineTheRaceShowsTheNoticeFreezesAndCanBeResumed) {
    Application::SetOffline(true);
    Open("Dravik3");
    EXPECT_TRUE(Shown("Canvas/NoInternet"));
    // The freeze comes between 1.0 and 1.2 s after opening, so the notice is on screen while the
    // race still runs.
    Run(1.0f);
    EXPECT_EQ(Time::timeScale(), 1);
    Run(0.2f);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(AudioListener::volume(), 0);
    // The connection is still off here: resuming must work without it.
    Tap("Canvas/NoInternet/Resume");
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Shown("Canvas/NoInternet"));
    EXPECT_EQ(GameObject::FindWithTag("kocsi")->GetComponent<Rigidbody>()->constraints(), 0);
}

TEST_F(ShellScenes, ResultsShareTheScoreAndOfferAVideoWhoseRewardReturnsToTheGarage) {
    RewardedVideoAd::settings().loadDelay = 2;
    RewardedVideoAd::settings().videoLength = 3;
    Open("Dravik2");
    Run(0.5f);
    // 25 calls give the 250 expected below, so each adds 10 to the score.
    for (int i = 0; i < 25; ++i) Manager_Game::instance->AddOnePoint();
    Manager_Game::instance->Die();
    Run(1.1f);
    ASSERT_TRUE(Shown("Canvas/Leaderboard"));
    Tap("Canvas/Leaderboard/Share");
    EXPECT_EQ(Application::clipboardText(), "My new highscore 250! Try to beat it! ");
    EXPECT_EQ(At("Canvas/Leaderboard")->GetComponent<LeaderboardView>()->score, 250);

    ASSERT_TRUE(Shown("Canvas/Leaderboard/Video"));
    Tap("Canvas/Leaderboard/Video");
    Run(0.5f);
    ASSERT_EQ(Scene(), "Dravikad");
    EXPECT_FALSE(Shown("Canvas/Back"));
    // Counted from the tap on the video button, the checks fall at 0.5, 8.5, 10.5 and 12 s. The
    // way back is hidden at the first and shown at the third, and by the last the menu has
    // returned without it being tapped.
    Run(8);
    EXPECT_TRUE(RewardedVideoAd::Instance().IsShowing());
    Run(2);
    EXPECT_TRUE(Shown("Canvas/Back")) << "the way back appears whatever the video does";
    Run(1.5f);
    EXPECT_EQ(Scene(), "Dravikmenu");
}

TEST_F(ShellScenes, WithNoAdsTheResultsOfferNoVideoAndTheAdvertSceneStillLeads) {
    Preferences::SetInt("noad", 1);
    Open("Dravik4");
    Run(0.5f);
    Manager_Game::instance->Die();
    Run(1.1f);
    ASSERT_TRUE(Shown("Canvas/Leaderboard"));
    EXPECT_FALSE(Shown("Canvas/Leaderboard/Video"));
    EXPECT_TRUE(Shown("Canvas/Leaderboard/Menu"));
    Tap("Canvas/Leaderboard/Menu");
    Run(0.1f);
    EXPECT_EQ(Scene(), "Dravikmenu");

    // With no advert to be had, no reward can lead back to the garage, so the button that appears
    // within 10.2 s has to do it.
    RewardedVideoAd::settings().fill = false;
    Open("Dravikad");
    Run(10.2f);
    EXPECT_TRUE(Shown("Canvas/Back"));
    Tap("Canvas/Back");
    Run(0.1f);
    EXPECT_EQ(Scene(), "Dravikmenu");
}

} // namespace
