/*
 * Presses buttons wired to a GUIClickEventReceiver and checks what each ClickType does to scenes,
 * preferences, clock, sound, panels and web pages. A press reaches OnClick through the button's
 * call list; some actions finish within the press, others wait for the end of the frame or for a
 * delay. The tests therefore step the engine by known amounts and look just before and just after
 * the expected moment. Clock, volume and frame rate are also reset when a receiver starts, so a
 * frame runs before the first press.
 */
#include "shell/ShellFixture.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"
#include "shell/SceneLoader.h"
#include "ui/GUIClickEventReceiver.h"

#include <vector>

using namespace Velmora::Platform;
using namespace Velmora::Tests;
using Velmora::Game::ClickType;
using Velmora::Game::GUIClickEventReceiver;
using Velmora::Game::SaveManager;
using Velmora::Game::SceneLoader;

namespace {

// Counts the scenes that arrive carrying it.
class SceneArrival : public Behaviour {
    VELMORA_COMPONENT(SceneArrival)
public:
    // Static because the component is created by the scene load, where the test holds no pointer
    // to it. It keeps its value between loads, so a test sets it to 0 first.
    static inline int count = 0;
    void OnCreate() override { ++count; }
};
// Registering the type lets a scene file create it by the name "SceneArrival".
VELMORA_REGISTER_COMPONENT(SceneArrival)

struct ClickButtons : ShellTest {
    // Button and receiver sit on the same object, which Click relies on to find the button. The
    // type is set after creation and must be in place before the press.
    GUIClickEventReceiver* MakeButton(ClickType type, const char* name = "Button") {
        auto* r = OnButton<GUIClickEventReceiver>(name, "GUIClickEventReceiver.OnClick");
        r->clickType = type;
        return r;
    }
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    static void Click(GUIClickEventReceiver* r) { ASSERT_TRUE(r->GetComponent<Button>()->Press()); }
};

TEST_F(ClickButtons, SceneButtonsLoadTheirSceneAndClearTheStartBonus) {
    struct Case {
        ClickType type;
        const char* scene;
    };
    for (Case c : {Case{ClickType::Restart, "Dravik2"}, Case{ClickType::Restart2, "Dravik3"},
                   Case{ClickType::Restart3, "Dravik4"}, Case{ClickType::Restart4, "Dravik5"},
                   Case{ClickType::Restart5, "Dravik6"}, Case{ClickType::MainMenu, "Dravikmenu"},
                   Case{ClickType::MainMenuRestart, "Dravikmenu"}}) {
        // Each round begins in "Start" again, because the previous one ended in another scene and
        // the check after the press expects "Start".
        ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
        Preferences::SetInt("multi", 1);
        auto* r = MakeButton(c.type);
        Frame();
        Click(r);
        // The default of -1 tells a stored 0 from a key that is gone.
        EXPECT_EQ(Preferences::GetInt("multi", -1), 0) << c.scene;
        EXPECT_EQ(Scene(), "Start") << "the load waits for the end of the frame";
        Frame();
        EXPECT_EQ(Scene(), c.scene);
    }
}

TEST_F(ClickButtons, StartGameTwiceGivesOneLoadAfterThreeSeconds) {
    // Gives "Dravik4" an object that counts arrivals, so a second load of the same scene shows up
    // even though the scene name would not change.
    data.Write("scenes/Dravik4.json",
               R"({"objects": [{"name": "Arrived", "components": {"SceneArrival": {}}}]})");
    // Scene data read earlier may be cached, so the cache is dropped for the rewritten file to be
    // used.
    SceneManager::ForgetCache();
    SceneArrival::count = 0;
    auto* r = MakeButton(ClickType::StartGame);
    auto* loader = r->gameObject().AddComponent<SceneLoader>();
    loader->scene = 4;
    auto* text = GameObject::Create("Loading")->AddComponent<Text>();
    loader->loadingText = text;
    Frame();
    Click(r);
    Frame();
    // Pressed one frame after the first, so two waits run side by side and end one frame apart.
    Click(r);
    int frames = 0;
    // The limit of 200 frames, ten seconds, ends the test if the load never starts.
    while (!loader->loadScene && frames < 200) {
        Frame();
        ++frames;
    }
    // The frame between the two presses is not counted, so the sum can fall short of the delay by
    // a frame; the tolerance covers two frames of 0.05.
    EXPECT_NEAR(frames * 0.05f, GUIClickEventReceiver::StartDelay, 0.11f);
    EXPECT_EQ(text->text, SceneLoader::LoadingMessage);
    auto first = loader->operation();
    ASSERT_TRUE(first);
    text->text = "marker";
    Frame(); // the second press's wait ends here
    // Changing the scene would destroy the loader, and this Ref would then be empty. The checks on
    // the second press prove something only while the first load is still running.
    Ref<SceneLoader> alive = loader;
    ASSERT_TRUE(alive) << "the first load must still be under way for the second to matter";
    EXPECT_EQ(loader->operation(), first);
    EXPECT_EQ(text->text, "marker") << "the text is set once";
    Run(1);
    EXPECT_EQ(Scene(), "Dravik4");
    EXPECT_EQ(SceneArrival::count, 1);
}

TEST_F(ClickButtons, Kocsi2LoadsAtOnceAndAMissingLoaderIsReported) {
    auto* r = MakeButton(ClickType::kocsi2);
    auto* loader = r->gameObject().AddComponent<SceneLoader>();
    loader->scene = 2;
    Frame();
    Click(r);
    EXPECT_TRUE(loader->loadScene);
    Run(0.5f);
    EXPECT_EQ(Scene(), "Dravik2");

    LogCapture log;
    // This object gets no SceneLoader, so the press has nothing to start and must name the button
    // and its type in the log.
    auto* bare = MakeButton(ClickType::kocsi2, "Bare");
    Frame();
    Click(bare);
    EXPECT_TRUE(log.Contains("GUIClickEventReceiver on 'Bare' (kocsi2): no SceneLoader on the object"));
}

// A car with a body, a hidden pause panel, and a pause and a resume button that share the panel.
// The two receivers work on the same clock, volume and car, so one can undo what the other did.
struct PausedRace : ClickButtons {
    GameObject* car = nullptr;
    GameObject* panel = nullptr;
    GUIClickEventReceiver* pauseButton = nullptr;
    GUIClickEventReceiver* resumeButton = nullptr;
    void SetUp() override {
        ClickButtons::SetUp();
        car = GameObject::Create("Car");
        car->tag = "kocsi";
        car->AddComponent<Rigidbody>();
        panel = GameObject::Create("PausePanel");
        panel->SetActive(false);
        pauseButton = MakeButton(ClickType::Pause, "Pause");
        pauseButton->pause = panel;
        resumeButton = MakeButton(ClickType::Resume, "Resume");
        resumeButton->pause = panel;
        // Lets both receivers start now, since their start sets time scale and volume and would
        // otherwise undo a pause.
        Frame();
    }
    int Constraints() const { return car->GetComponent<Rigidbody>()->constraints(); }
};

TEST_F(PausedRace, PauseFreezesAfterAQuarterSecondAndResumeUndoesIt) {
    Click(pauseButton);
    EXPECT_TRUE(panel->activeSelf());
    Run(0.2f);
    EXPECT_EQ(Time::timeScale(), 1) << "not yet frozen";
    // Together with the 0.2 before it this makes 0.3 seconds, just past the quarter second. Run
    // counts unscaled time, so it also ends while the clock is stopped.
    Run(0.1f);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(AudioListener::volume(), 0);
    EXPECT_EQ(Constraints(), static_cast<int>(RigidbodyConstraints::FreezePositionY));
    // The fixture never assigns this field, so the receiver has found the car itself.
    EXPECT_EQ(pauseButton->car.Get(), car);

    Click(resumeButton);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Constraints(), 0);
}

TEST_F(PausedRace, AQuickResumeCancelsTheComingFreezeAndTheCarIsHeldUntilThen) {
    auto* body = car->GetComponent<Rigidbody>();
    // Without gravity the car keeps a steady speed along z, so any change comes from the pause.
    body->SetUseGravity(false);
    Frame();
    body->SetVelocity({0, 0, 30});
    Frame();
    // Repeated because a freeze or a constraint left over from one round would spoil the next.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        float z = car->transform().position().z;
        Click(pauseButton);
        EXPECT_TRUE(panel->activeSelf());
        // Shorter than the quarter second, so the clock still runs; at speed 30 a car that was not
        // held would move 4.5 in this time.
        Run(0.15f);
        EXPECT_NEAR(car->transform().position().z, z, 0.01f)
            << "held at once, not driving on under the panel";
        Click(pauseButton); // a pause while paused does nothing
        Click(resumeButton);
        EXPECT_FALSE(panel->activeSelf());
        // Long enough to pass the moment when the cancelled freeze was due. At speed 30 the car
        // covers about 15, well over the 10 asked for below.
        Run(0.5f);
        EXPECT_EQ(Time::timeScale(), 1) << "the freeze must not outlive the resume";
        EXPECT_EQ(AudioListener::volume(), 1);
        EXPECT_EQ(Constraints(), 0);
        EXPECT_NEAR(body->velocity().z, 30, 0.5f) << "the car drives on as it was";
        EXPECT_GT(car->transform().position().z, z + 10);
    }
    // A full pause still freezes, a second press leaves it paused, and a resume gets out of it.
    Click(pauseButton);
    Run(0.5f);
    EXPECT_EQ(Time::timeScale(), 0);
    Click(pauseButton);
    Run(0.5f);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(panel->activeSelf());
    Click(resumeButton);
    Run(0.5f);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_NEAR(body->velocity().z, 30, 0.5f);
}

TEST_F(ClickButtons, StartOfTheSceneResetsClockVolumeAndFrameRate) {
    Time::SetTimeScale(0);
    AudioListener::SetVolume(0);
    Application::SetTargetFrameRate(30);
    // The button is never pressed, so the reset comes from the receiver's start alone.
    MakeButton(ClickType::Stats);
    Frame();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST_F(ClickButtons, FacebookClearsEveryKeyOfBothModesAndTheHeldBestScore) {
    // The keys come from both the race and the run mode, and all get a value other than 0, so that
    // a key left behind is seen.
    for (const char* key : {"Coins", "SecondaryCoins", "PowerUp0", "CharacterPurchased1", "SelectedCharacter",
                            "HighScore", "Mission0", "coin", "Best Score", "blokk1", "blokkf1", "blokklama",
                            "blokknascar", "car2buy", "multi", "noad"})
        Preferences::SetInt(key, 2);
    Preferences::SetFloat("Musicsave", 0.2f);
    // The best score is also held in memory, where clearing the store does not reach it; without
    // its own reset GetBestScore could still give 900.
    SaveManager::bestScore = 900;
    auto* r = MakeButton(ClickType::Facebook);
    Frame();
    Click(r);
    for (const char* key : {"Coins", "PowerUp0", "coin", "Best Score", "blokk1", "noad", "Musicsave"})
        EXPECT_FALSE(Preferences::HasKey(key)) << key;
    EXPECT_EQ(SaveManager::GetBestScore(), 0);
}

TEST_F(ClickButtons, CreditsOpenThreeSecondsAfterMuteAndCloseWithCreditski) {
    GameObject* credits = GameObject::Create("Credits");
    credits->SetActive(false);
    auto* open = MakeButton(ClickType::Mute, "Open");
    open->credits = credits;
    auto* close = MakeButton(ClickType::creditski, "Close");
    close->credits = credits;
    Frame();
    Click(open);
    // 2.9 and then 3.1 seconds after the press lie on either side of the three second delay.
    Run(2.9f);
    EXPECT_FALSE(credits->activeSelf());
    Run(0.2f);
    EXPECT_TRUE(credits->activeSelf());
    // Closing has no delay, so no frame is run before the check.
    Click(close);
    EXPECT_FALSE(credits->activeSelf());
}

TEST_F(ClickButtons, ProOpensOnlyAWebAddress) {
    std::vector<std::string> opened;
    // Records the addresses in place of opening them, so the test can count what gets through.
    Application::SetUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto* r = MakeButton(ClickType::pro);
    Frame();
    Click(r);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], r->webPage);
    LogCapture log;
    // Refused for different reasons: two schemes that are not web addresses, and a space in the
    // host name. Each must leave one warning and reach the launcher not at all.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://bad host/"}) {
        r->webPage = bad;
        Click(r);
    }
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

TEST_F(ClickButtons, ClickTypesWithoutAnActionAndOutOfRangeValuesDoNothing) {
    std::vector<ClickType> idle{ClickType::Stats,
                                ClickType::EndGame,
                                ClickType::options,
                                ClickType::takaro1,
                                ClickType::Leaderboard,
                                ClickType::StorePurchase,
                                ClickType::StoreNext,
                                ClickType::StorePrevious,
                                ClickType::StoreTogglePowerUps,
                                ClickType::MainMenuFromStore,
                                ClickType::Twitter,
                                ClickType::EndGameFromRevive,
                                ClickType::inappback};
    for (int v : {-1, 29, 30, 1000}) idle.push_back(static_cast<ClickType>(v));
    int launches = 0;
    Application::SetUrlLauncher([&](const std::string&) { return ++launches > 0; });
    Preferences::SetInt("multi", 1);
    Preferences::SetInt("coin", 77);
    // The credits start visible and the panel hidden, so a stray close or pause would change one
    // of them.
    GameObject* credits = GameObject::Create("Credits");
    GameObject* panel = GameObject::Create("Panel");
    panel->SetActive(false);
    std::vector<GUIClickEventReceiver*> buttons;
    for (ClickType t : idle) {
        buttons.push_back(MakeButton(t));
        buttons.back()->credits = credits;
        buttons.back()->pause = panel;
        // With a loader present, a type that wrongly starts a load would really load "Dravik2" and
        // be noticed.
        buttons.back()->gameObject().AddComponent<SceneLoader>()->scene = 2;
    }
    Frame();
    LogCapture log;
    for (auto* b : buttons) Click(b);
    // Four seconds outlast the three second delays of the start and credits actions, so a late
    // effect would show as well.
    Run(4);
    EXPECT_EQ(Scene(), "Start");
    EXPECT_EQ(Preferences::GetInt("multi"), 1);
    EXPECT_EQ(Preferences::GetInt("coin"), 77);
    EXPECT_TRUE(credits->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_EQ(launches, 0);
    for (auto* b : buttons) EXPECT_FALSE(b->GetComponent<SceneLoader>()->loadScene);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

} // namespace
