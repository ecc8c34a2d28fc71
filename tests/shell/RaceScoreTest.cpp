/*
 * Plays whole races against Manager_Game without any driving: AddOnePoint stands for passing a car
 * and Die for the crash. A test stores its coins and flags, calls Build, which reads them, scores
 * some passes, and crashes. Coins are banked in Die itself, while the best score, the panel and
 * the unlock notices follow about a second later, so the tests look both before and after that
 * delay. Preferences and the static best score outlast the manager, so tests that loop over cases
 * reset what matters and destroy the manager at the end of each pass.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/Preferences.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"
#include "shell/Manager_Game.h"
#include "shell/SaveManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Velmora::Platform;
using namespace Velmora::Game;

namespace {

// Keys missing from the map are left absent, which the manager must treat like a stored 0.
void Store(const std::map<std::string, int>& values) {
    for (const auto& [k, v] : values) Preferences::SetInt(k, v);
}

// A race scene's manager with every designer object it talks to.
struct RaceScore : ::testing::Test {
    Engine engine;
    Manager_Game* manager = nullptr;
    Text* scoreText = nullptr;
    Text* leaderscore = nullptr;
    Text* leaderbest = nullptr;
    Button* pauseButton = nullptr;

    void SetUp() override {
        Preferences::OpenInMemory();
        Preferences::DeleteAll();
        SaveManager::bestScore = 0;
    }

    // Objects the manager is expected to reveal start inactive, so an active one shows that it
    // acted.
    GameObject* Hidden(const char* name) {
        auto* go = GameObject::Create(name);
        go->SetActive(false);
        return go;
    }

    // Preferences must be filled before this call. The fields are set after AddComponent, when the
    // creation hook has already run, but before the step in which the manager starts and needs
    // them.
    void Build() {
        auto* hud = GameObject::Create("ScoreCount");
        scoreText = hud->AddComponent<Text>();
        auto* board = Hidden("Leaderboard");
        leaderscore = GameObject::Create("score", &board->transform())->AddComponent<Text>();
        leaderbest = GameObject::Create("best", &board->transform())->AddComponent<Text>();
        auto* pause = GameObject::Create("pause");
        pauseButton = pause->AddComponent<Button>();
        auto* go = GameObject::Create("Manager_Game");
        manager = go->AddComponent<Manager_Game>();
        manager->ScoreText = scoreText;
        manager->ScoreCount = hud;
        manager->Leaderboard = board;
        manager->leaderscore = leaderscore;
        manager->leaderbestscore = leaderbest;
        manager->pause = pause;
        manager->unlockchev = Hidden("unlockchev");
        manager->unlockf1 = Hidden("unlockf1");
        manager->unlocklama = Hidden("unlocklama");
        manager->unlocknascar = Hidden("unlocknascar");
        manager->newBest = Hidden("newBest");
        engine.Step(0.02f);
    }

    void Passes(int n) {
        for (int i = 0; i < n; ++i) manager->AddOnePoint();
    }
    // Time moves in whole steps of 0.02 s, so 0.9 takes about 45 steps and 0 takes none. The waits
    // in the tests therefore keep a tenth of a second or more from the deadlines.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) engine.Step(0.02f);
    }
    // Names come in the fixed order chev, f1, lama, nascar, whatever order they were shown in. Two
    // notices read as "unlocklama unlocknascar", and none gives an empty string.
    std::string Shown() const {
        std::string s;
        for (auto* o : {manager->unlockchev.Get(), manager->unlockf1.Get(), manager->unlocklama.Get(),
                        manager->unlocknascar.Get()})
            if (o->activeSelf()) s += (s.empty() ? "" : " ") + o->name;
        return s;
    }
    // An absent key reads as 0 here, so this string cannot tell a missing flag from one stored as
    // 0.
    static std::string Flags() {
        std::string s;
        for (const char* k : {"blokk1", "blokkf1", "blokklama", "blokknascar"})
            s += (s.empty() ? "" : " ") + std::to_string(Preferences::GetInt(k));
        return s;
    }
};

TEST_F(RaceScore, InstanceIsSetAtCreationAndClearedWithItsObject) {
    Build();
    EXPECT_EQ(Manager_Game::instance.Get(), manager);
    // The object goes in the following step, after which the shared instance must read as empty
    // and not point at a dead manager.
    Destroy(&manager->gameObject());
    engine.Step(0.02f);
    EXPECT_FALSE(Manager_Game::instance);
}

TEST_F(RaceScore, StartWritesTheFlagsTheStoredTotalHasEarnedButKeepsTheFieldsAsRead) {
    struct Case {
        int coins;
        std::map<std::string, int> flags;
        std::string flagsAfter; // blokk1 blokkf1 blokklama blokknascar
    };
    // The limits are 25000 for blokk1, 50000 for blokklama, 75000 for blokknascar and 120000 for
    // blokkf1. As blokkf1 is second in the string but last to be earned, 75000 gives "2 0 2 2".
    const Case cases[] = {
        {0, {}, "0 0 0 0"},
        {24999, {}, "0 0 0 0"},
        {25000, {}, "2 0 0 0"},
        {50000, {}, "2 0 2 0"},
        {75000, {}, "2 0 2 2"},
        {119999, {}, "2 0 2 2"},
        {120000, {}, "2 2 2 2"},
        // Only an absent or 0 flag is written: any other value is left alone.
        {30000, {{"blokk1", 1}}, "1 0 0 0"},
        {80000, {{"blokklama", 2}, {"blokk1", 0}}, "2 0 2 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("coins " + std::to_string(c.coins));
        Preferences::DeleteAll();
        Preferences::SetInt("coin", c.coins);
        Store(c.flags);
        Build();
        EXPECT_EQ(Flags(), c.flagsAfter);
        EXPECT_EQ(manager->coins, c.coins);
        // The fields keep what was read before the start wrote anything. With 25000 coins and no
        // flags, the store then holds 2 for blokk1 while the field is still 0.
        auto field = [&](const char* k) { return c.flags.contains(k) ? c.flags.at(k) : 0; };
        EXPECT_EQ(manager->blokk1, field("blokk1"));
        EXPECT_EQ(manager->blokklama, field("blokklama"));
        EXPECT_EQ(Shown(), "") << "nothing is announced before the results";
        // The manager is shared through a static instance, so each one is removed before the next
        // case builds its own.
        Destroy(&manager->gameObject());
        engine.Step(0.02f);
    }
}

TEST_F(RaceScore, ResultsAnnounceTheCarsTheBankedTotalUnlocks) {
    struct Case {
        const char* what;
        int coins;
        std::map<std::string, int> flags;
        int passes;
        std::string shown;
        std::string flagsAfter;
    };
    // The total that counts is the stored coins plus 10 for each pass. 24990 with one pass is
    // exactly 25000 and unlocks, while 24980 gives 24990 and does not. 74000 with 100 passes is
    // 75000, which clears the 50000 and 75000 limits together. A car is announced when its field
    // was not yet 2 at the start, even if the start has since written the flag.
    const Case cases[] = {
        {"fresh install", 0, {}, 30, "", "0 0 0 0"},
        {"reaching 25000 exactly", 24990, {}, 1, "unlockchev", "2 0 0 0"},
        {"one short", 24980, {}, 1, "", "0 0 0 0"},
        {"the start wrote the flag, the field still reads 0", 26000, {}, 3, "unlockchev", "2 0 0 0"},
        {"already unlocked before the scene", 26000, {{"blokk1", 2}}, 3, "", "2 0 0 0"},
        {"two thresholds at once", 74000, {{"blokk1", 2}}, 100, "unlocklama unlocknascar", "2 0 2 2"},
        {"the 120000 car is checked second",
         119990,
         {{"blokk1", 2}, {"blokklama", 2}, {"blokknascar", 2}},
         1,
         "unlockf1",
         "2 2 2 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Preferences::DeleteAll();
        Preferences::SetInt("coin", c.coins);
        Store(c.flags);
        Build();
        Passes(c.passes);
        manager->Die();
        // 0.9 s and then 0.2 s more put one check on each side of the one-second wait.
        Run(0.9f);
        EXPECT_EQ(Shown(), "") << "the results wait a second";
        Run(0.2f);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Flags(), c.flagsAfter);
        EXPECT_EQ(Preferences::GetInt("coin"), c.coins + 10 * c.passes);
        Destroy(&manager->gameObject());
        engine.Step(0.02f);
    }
}

TEST_F(RaceScore, FirstRaceOnAFreshInstallBanksTheScoreAndSetsTheBest) {
    Build();
    EXPECT_TRUE(Preferences::HasKey("Best Score")) << "the start creates the key";
    Passes(30);
    EXPECT_EQ(scoreText->text, "300");
    manager->Die();
    EXPECT_EQ(Preferences::GetInt("coin"), 300) << "the coin total is saved at once";
    // Only the coins are saved in Die; the best score keeps the 0 written at the start until the
    // results appear.
    EXPECT_EQ(Preferences::GetInt("Best Score"), 0);
    Run(1.1f);
    EXPECT_EQ(Preferences::GetInt("Best Score"), 300);
    EXPECT_EQ(SaveManager::GetBestScore(), 300);
    EXPECT_EQ(leaderscore->text, "300");
    // The old best is put on the panel although the new one is already stored by then, so the two
    // values differ here: 0 shown, 300 saved.
    EXPECT_EQ(leaderbest->text, "0") << "the panel shows the best before this race";
    EXPECT_TRUE(manager->newBest->activeSelf()) << "and says the race beat it";
    EXPECT_FALSE(manager->ScoreCount->activeSelf());
    EXPECT_TRUE(manager->Leaderboard->activeSelf());
    EXPECT_FALSE(pauseButton->enabled());
    EXPECT_EQ(manager->passes(), 30);
}

TEST_F(RaceScore, AWorseRaceKeepsTheBestScore) {
    // Twenty passes make 200, well under the stored 900, which the start must first load into
    // SaveManager.
    Preferences::SetInt("Best Score", 900);
    Build();
    EXPECT_EQ(SaveManager::GetBestScore(), 900);
    Passes(20);
    manager->Die();
    Run(1.1f);
    EXPECT_EQ(leaderbest->text, "900");
    EXPECT_EQ(Preferences::GetInt("Best Score"), 900);
    EXPECT_FALSE(manager->newBest->activeSelf());
}

TEST_F(RaceScore, MultiFlagStartsTheRaceAtFiveHundred) {
    struct Case {
        int multi;
        int score;
    };
    // Only a flag of exactly 1 gives the bonus; 2 is out of range and counts as 0.
    for (Case c : {Case{0, 0}, Case{1, 500}, Case{2, 0}}) {
        SCOPED_TRACE(c.multi);
        Preferences::SetInt("multi", c.multi);
        Build();
        EXPECT_EQ(manager->szoroz, c.multi == 1 ? 1 : 0) << "a flag outside 0..1 reads as off";
        EXPECT_EQ(manager->score, c.score);
        // Without a bonus nothing has been scored yet, so the label is expected to be still empty
        // and not to show "0".
        EXPECT_EQ(scoreText->text, c.score ? std::to_string(c.score) : "");
        EXPECT_EQ(manager->passes(), 0) << "the bonus is no pass";
        // The next pass adds 10 on top of the bonus, making 510, while the pass count goes from 0
        // to 1.
        manager->AddOnePoint();
        EXPECT_EQ(manager->score, c.score + 10);
        EXPECT_EQ(manager->passes(), 1);
        Destroy(&manager->gameObject());
        engine.Step(0.02f);
    }
}

TEST_F(RaceScore, ASecondDieBanksTheRaceOnlyOnceBeforeAndAfterTheReread) {
    struct Case {
        float secondDieAfter;
        int coinAfter;
    };
    // The second Die comes in the same frame, during the wait, and after the results are out. The
    // total must be 1000 + 100 = 1100 each time; banking twice would give 1200.
    for (Case c : {Case{0.0f, 1100}, Case{0.5f, 1100}, Case{1.5f, 1100}}) {
        SCOPED_TRACE(c.secondDieAfter);
        Preferences::DeleteAll();
        // The previous pass left the static best at 100, which would hide whether this race sets
        // it.
        SaveManager::bestScore = 0;
        Preferences::SetInt("coin", 1000);
        Build();
        Passes(10);
        manager->Die();
        Run(c.secondDieAfter);
        manager->Die();
        EXPECT_EQ(Preferences::GetInt("coin"), c.coinAfter);
        // Long enough for the results to appear even if the second Die had started the wait again.
        Run(2.5f);
        EXPECT_EQ(Preferences::GetInt("Best Score"), 100);
        Destroy(&manager->gameObject());
        engine.Step(0.02f);
    }
}

TEST_F(RaceScore, PassesAfterTheCrashScoreNothingAndTheTotalIsWrittenOnce) {
    Preferences::SetInt("coin", 1000);
    // Set in the process only. The start finds no stored key and keeps this value, so 50 is the
    // best before the race.
    SaveManager::bestScore = 50;
    Build();
    Passes(10);
    manager->Die();
    Passes(3); // the car coasts on past more traffic
    EXPECT_EQ(manager->score, 100);
    EXPECT_EQ(scoreText->text, "100");
    EXPECT_EQ(Preferences::GetInt("coin"), 1100);
    // Anything else that touches the total after the crash is left alone by a second contact.
    Preferences::SetInt("coin", 7);
    Run(0.5f);
    manager->Die();
    Passes(2);
    EXPECT_EQ(Preferences::GetInt("coin"), 7);
    // With the half second above, this is about 2 s after the first crash, so the results are out.
    Run(1.5f);
    EXPECT_EQ(leaderscore->text, "100");
    EXPECT_EQ(leaderbest->text, "50") << "the results show the best before this race";
    EXPECT_EQ(Preferences::GetInt("Best Score"), 100);
    EXPECT_EQ(SaveManager::GetBestScore(), 100);
}

TEST_F(RaceScore, DieRecordsTheFirstCrashTime) {
    Build();
    EXPECT_FALSE(manager->crashed());
    // A second of racing moves the clock on, so the recorded time cannot pass by being zero. The
    // later Die must not replace it.
    Run(1);
    double t = engine.time;
    manager->Die();
    Run(0.5f);
    manager->Die();
    EXPECT_TRUE(manager->crashed());
    EXPECT_DOUBLE_EQ(manager->crashTime(), t);
}

TEST_F(RaceScore, SaveManagerLoadsAnExistingBestAndCreatesAMissingOneWithoutTouchingTheValue) {
    // With no stored key, loading creates one holding 0 but keeps the 70 in memory. Once 450 is
    // stored, loading takes that over the 70, and SetBestScore writes its value through to the
    // store.
    SaveManager::bestScore = 70;
    SaveManager::CreateAndLoadData();
    EXPECT_EQ(SaveManager::bestScore, 70);
    EXPECT_TRUE(Preferences::HasKey("Best Score"));
    EXPECT_EQ(Preferences::GetInt("Best Score"), 0);
    Preferences::SetInt("Best Score", 450);
    SaveManager::CreateAndLoadData();
    EXPECT_EQ(SaveManager::GetBestScore(), 450);
    SaveManager::SetBestScore(460);
    EXPECT_EQ(Preferences::GetInt("Best Score"), 460);
}

} // namespace
