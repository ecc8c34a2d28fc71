/*
 * Takes a simulated rewarded video through loading, showing and closing, and records its callbacks
 * as text so that their order can be compared. The advert is one shared instance, so the fixture
 * resets it around each test. Its time advances with engine steps, which lets the tests place an
 * answer or a reward to a tenth of a second.
 */
#include "platform/services/RewardedVideoAd.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::Platform;

namespace {

struct RewardedVideoAdTest : ::testing::Test {
    Engine engine;
    // Bound once and still used after later resets, so ResetToDefaults has to clear this instance
    // in place.
    RewardedVideoAd& ad = RewardedVideoAd::Instance();
    std::vector<std::string> events;

    void SetUp() override {
        RewardedVideoAd::ResetToDefaults();
        Application::ResetToDefaults();
        RewardedVideoAd::settings().loadDelay = 1;
        RewardedVideoAd::settings().videoLength = 3;
        RewardedVideoAd::Initialize(RewardedVideoAd::settings().appId);
        // Handlers go in after the reset, which drops earlier ones. Without that, a second SetUp
        // in the same test would record each event twice.
        ad.OnAdLoaded.Add([this] { events.push_back("loaded"); });
        ad.OnAdFailedToLoad.Add([this](const std::string& m) { events.push_back("failed: " + m); });
        ad.OnAdOpening.Add([this] { events.push_back("opening"); });
        ad.OnAdStarted.Add([this] { events.push_back("started"); });
        ad.OnAdRewarded.Add([this](const AdReward& r) { events.push_back("rewarded " + r.type); });
        ad.OnAdClosed.Add([this] { events.push_back("closed"); });
        ad.OnAdLeavingApplication.Add([this] { events.push_back("left"); });
    }
    void TearDown() override {
        RewardedVideoAd::ResetToDefaults();
        Application::ResetToDefaults();
    }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest step, so a quotient just under a whole number does not
        // lose one: 2.5 s gives 25 steps.
        for (int i = 0, n = static_cast<int>(s / 0.1f + 0.5f); i < n; ++i) engine.Step(0.1f);
    }
    void Load() { ad.LoadAd(AdRequest::Builder().Build(), RewardedVideoAd::settings().rewardedAdUnitId); }
};

TEST_F(RewardedVideoAdTest, LoadAnswersAfterTheDelayDependingOnFillAndConnection) {
    struct Case {
        const char* what;
        bool fill, offline;
        float answerAfter;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"fill", true, false, 1.0f, {"loaded"}},
        {"no fill", false, false, 1.0f, {"failed: No fill: no video is available"}},
        {"offline", true, true, 0.1f, {"failed: Network error: the internet is not reachable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RewardedVideoAd::ResetToDefaults();
        // The framework calls SetUp once per test, so the loop calls it again to give each case
        // fresh handlers and settings.
        SetUp();
        events.clear();
        RewardedVideoAd::settings().fill = c.fill;
        Application::SetOffline(c.offline);
        Load();
        EXPECT_TRUE(events.empty()); // never from inside the call
        // Stops one step short of the answer: nine quiet steps for a 1 s delay, none for the
        // offline case, which answers on the first step.
        Seconds(c.answerAfter - 0.1f);
        EXPECT_TRUE(events.empty());
        Seconds(0.1f);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(ad.IsLoaded(), c.fill && !c.offline);
    }
}

TEST_F(RewardedVideoAdTest, WatchedToTheEndRewardsThenCloses) {
    Load();
    Seconds(1);
    ASSERT_TRUE(ad.IsLoaded());
    engine.timeScale = 0; // a frozen game still plays its advert
    ad.Show();
    EXPECT_TRUE(ad.IsShowing());
    // Showing uses up the loaded video.
    EXPECT_FALSE(ad.IsLoaded());
    Seconds(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "started"}));
    Seconds(2.5f);
    EXPECT_TRUE(ad.IsShowing());
    // 26 steps have run since Show but playback stands at 2.5 s, because the first step starts the
    // video at zero. Five more steps reach the 3 s length.
    EXPECT_NEAR(ad.playbackTime(), 2.5f, 1e-3f);
    Seconds(0.5f);
    EXPECT_FALSE(ad.IsShowing());
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "started", "rewarded coins", "closed"}));
}

TEST_F(RewardedVideoAdTest, ClosingEarlyGivesNoRewardAndTapsLeaveTheApp) {
    Load();
    Seconds(1);
    ad.Show();
    Seconds(1);
    Vector2 screen{1280, 720};
    // A tap away from the close control leaves the application but keeps the advert up.
    EXPECT_TRUE(ad.Tap({640, 360}, screen));
    Rect close = RewardedVideoAd::CloseControlRect(screen);
    EXPECT_TRUE(ad.Tap(close.center(), screen));
    EXPECT_FALSE(ad.IsShowing());
    // Runs well past the video's length to show that no late reward follows an early close.
    Seconds(5);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "started", "left", "closed"}));
    // With nothing showing, the tap is not consumed.
    EXPECT_FALSE(ad.Tap(close.center(), screen));
}

TEST_F(RewardedVideoAdTest, ShowWithoutVideoAndLoadBeforeInitialiseAreRefused) {
    LogCapture log;
    ad.Show();
    EXPECT_FALSE(ad.IsShowing());
    EXPECT_TRUE(log.Contains("no rewarded video loaded"));
    RewardedVideoAd::ResetToDefaults();
    std::vector<std::string> failures;
    // The reset dropped the fixture's handlers together with the initialisation, so this test adds
    // its own.
    ad.OnAdFailedToLoad.Add([&](const std::string& m) { failures.push_back(m); });
    Load();
    Seconds(2);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("not initialised"), std::string::npos);
}

} // namespace
