/*
 * Plays the advert scene, the race's offline notice and the no-adverts flag in simulated time, and
 * checks what the player would see at each moment. The advert tests set the video service's delay,
 * length and fill first, then let the clock run to just before and just after each deadline. The
 * offline tests switch the connection and watch the time scale, the sound volume and the car's
 * constraints. The flag tests go through Preferences, which carries the flag from one scene to the
 * next.
 */
#include "shell/ShellFixture.h"

#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/widgets/Button.h"
#include "shell/ad.h"
#include "shell/adblock.h"
#include "shell/adblokkvane.h"
#include "shell/adsstart.h"
#include "ui/GUIClickEventReceiver.h"

using namespace Velmora::Platform;
using namespace Velmora::Tests;
using namespace Velmora::Game;

namespace {

struct Advert : ShellTest {
    // Held as a Ref because the first test outlives the scene: once the object is destroyed the
    // Ref reads false, where a plain pointer would dangle.
    Ref<GameObject> start;
    ad* advert = nullptr;
    void MakeAdvert() {
        start = GameObject::Create("Start");
        // It starts inactive, so finding it active later shows that the advert turned it on.
        start->SetActive(false);
        advert = GameObject::Create("Advert")->AddComponent<ad>();
        advert->start = start.Get();
    }
    static RewardedVideoAd& Video() { return RewardedVideoAd::Instance(); }
};

TEST_F(Advert, AVideoReadyInTimeIsShownAndItsRewardReturnsToTheMenu) {
    // With these settings the video is loaded by 2 s, shown at 8 s and finished at 12 s, which
    // leaves the show time to the advert and not to the loading.
    RewardedVideoAd::settings().loadDelay = 2;
    RewardedVideoAd::settings().videoLength = 4;
    LogCapture log;
    MakeAdvert();
    Frame();
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(RewardedVideoAd::initialized());
    // The runs add up to 7.9, 8.1, 9.8, 10.1 and 12.3 s. They straddle the showing at 8 s, the
    // appearance of start at 10 s and the reward at about 12 s.
    Run(7.9f);
    EXPECT_FALSE(Video().IsShowing());
    EXPECT_TRUE(log.Contains("HandleRewardBasedVideoLoaded event received"));
    Run(0.2f);
    EXPECT_TRUE(Video().IsShowing()) << "shown 8 s after the scene opened";
    Run(1.7f);
    EXPECT_TRUE(log.Contains("HandleRewardBasedVideoOpened event received"));
    EXPECT_TRUE(log.Contains("HandleRewardBasedVideoStarted event received"));
    EXPECT_FALSE(start->activeSelf());
    Run(0.3f);
    EXPECT_TRUE(start->activeSelf()) << "start is shown 2 s after the attempt, the video still playing";
    EXPECT_EQ(Scene(), "Start");
    Run(2.2f);
    EXPECT_EQ(Scene(), "Dravikmenu") << "the reward sends the player to the menu";
    EXPECT_FALSE(start) << "the advert's scene is gone";
}

TEST_F(Advert, AVideoThatLoadsTooLateIsNotShownAndStartStillAppears) {
    // The load completes half a second after the advert's only look at 8 s, so the loaded event is
    // logged but nothing is shown.
    RewardedVideoAd::settings().loadDelay = 8.5f;
    LogCapture log;
    MakeAdvert();
    Run(9.9f);
    EXPECT_TRUE(log.Contains("HandleRewardBasedVideoLoaded event received"));
    EXPECT_FALSE(start->activeSelf());
    Run(0.2f);
    EXPECT_TRUE(start->activeSelf());
    // Five more seconds give a late showing every chance to happen before it is ruled out.
    Run(5);
    EXPECT_FALSE(Video().IsShowing()) << "the video is looked at once";
    EXPECT_FALSE(log.Contains("HandleRewardBasedVideoOpened"));
    EXPECT_EQ(Scene(), "Start");
}

TEST_F(Advert, AFailedLoadIsLoggedWithTheServicesMessage) {
    struct Case {
        bool offline;
        bool fill;
        const char* message;
    };
    // Each case has one cause of failure: the first is offline with fill left on, the second is
    // online with nothing to fill the request.
    for (Case c : {Case{true, true, "Network error: the internet is not reachable"},
                   Case{false, false, "No fill: no video is available"}}) {
        // Loading the scene again removes the previous pass's advert. The service is reset before
        // fill is set, so that the reset cannot undo the case's value.
        ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
        RewardedVideoAd::ResetToDefaults();
        Application::SetOffline(c.offline);
        RewardedVideoAd::settings().fill = c.fill;
        LogCapture log;
        MakeAdvert();
        Run(10.1f);
        EXPECT_TRUE(log.Contains(
            std::string("HandleRewardBasedVideoFailedToLoad event received with message: ") + c.message))
            << c.message;
        EXPECT_FALSE(Video().IsShowing());
        EXPECT_TRUE(start->activeSelf());
    }
}

TEST_F(Advert, LeavingTheSceneStopsTheHandlers) {
    MakeAdvert();
    Frame();
    // Without a handler attached first, the zero counts below would prove nothing.
    ASSERT_EQ(Video().OnAdRewarded.Count(), 1);
    // LoadScene only asks for the change and the next frame carries it out, so the counts are read
    // after Frame.
    SceneManager::LoadScene("Dravik2");
    Frame();
    EXPECT_EQ(Video().OnAdRewarded.Count(), 0);
    EXPECT_EQ(Video().OnAdLoaded.Count(), 0);
}

struct Offline : ShellTest {
    GameObject* car = nullptr;
    GameObject* notice = nullptr;
    // The connection is set before anything is built, because the notice is expected as soon as
    // the build ends, before any frame has run. The car carries the tag and the Rigidbody through
    // which the freeze is observed.
    void MakeRace(bool offline) {
        Application::SetOffline(offline);
        car = GameObject::Create("Car");
        car->tag = "kocsi";
        car->AddComponent<Rigidbody>();
        // Built as a scene file builds it: the fields are set before the creation hooks run.
        engine.BeginBuild();
        GameObject* root = GameObject::Create("Race");
        notice = GameObject::Create("NoInternet", &root->transform());
        notice->SetActive(false);
        root->AddComponent<adsstart>()->nincsnet = notice;
        engine.EndBuild(root);
    }
};

TEST_F(Offline, WithoutInternetTheNoticeShowsAndTheRaceFreezes) {
    MakeRace(true);
    EXPECT_TRUE(notice->activeSelf()) << "at once";
    // The freeze falls between 1.0 and 1.2 s, so the notice is up for about a second before the
    // race stops.
    Run(1.0f);
    EXPECT_EQ(Time::timeScale(), 1);
    Run(0.2f);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(AudioListener::volume(), 0);
    EXPECT_EQ(car->GetComponent<Rigidbody>()->constraints(),
              static_cast<int>(RigidbodyConstraints::FreezePositionY));

    // Resume must undo all three effects. The frame lets the new button start, and it still runs
    // although the time scale is 0. The checks follow Press directly, so the click has to act at
    // once.
    auto* resume = OnButton<GUIClickEventReceiver>("Resume", "GUIClickEventReceiver.OnClick");
    resume->clickType = ClickType::Resume;
    Frame();
    resume->GetComponent<Button>()->Press();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_EQ(car->GetComponent<Rigidbody>()->constraints(), 0);
}

TEST_F(Offline, WithAConnectionNothingHappens) {
    MakeRace(false);
    // Two seconds is well past the moment at which the offline race froze.
    Run(2);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_EQ(car->GetComponent<Rigidbody>()->constraints(), 0);
}

TEST_F(ShellTest, TheNoAdsFlagHidesItsButton) {
    struct Case {
        int stored; // -1: absent
        bool shown;
    };
    // Only a stored 1 hides the offer. An absent flag, 0 and the out-of-range 2 all leave it
    // shown, and the last also reads back as 0.
    for (Case c : {Case{-1, true}, Case{0, true}, Case{1, false}, Case{2, true}}) {
        ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
        Preferences::DeleteAll();
        if (c.stored >= 0) Preferences::SetInt("noad", c.stored);
        GameObject* offer = GameObject::Create("NoAdsOffer");
        auto* hider = GameObject::Create("Hider")->AddComponent<adblokkvane>();
        hider->gomb = offer;
        Frame();
        EXPECT_EQ(offer->activeSelf(), c.shown) << c.stored;
        EXPECT_EQ(hider->vanad, c.stored == 1 ? 1 : 0) << "a flag outside 0..1 reads as off";
    }
}

TEST_F(ShellTest, AdblockSetsTheFlagThatTheNextSceneReads) {
    GameObject::Create("Bought")->AddComponent<adblock>();
    Frame();
    EXPECT_EQ(Preferences::GetInt("noad"), 1);
    // The scene changes between writing and reading, so the flag can reach the second component
    // only through Preferences.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Dravikmenu"));
    GameObject* offer = GameObject::Create("NoAdsOffer");
    GameObject::Create("Hider")->AddComponent<adblokkvane>()->gomb = offer;
    Frame();
    EXPECT_FALSE(offer->activeSelf());
}

} // namespace
