/*
 * Checks when a run's coins, score and play count reach the stored preferences. A test fills a run
 * through Collect, ends or leaves it in some way, and compares Read, a snapshot of four stored
 * keys, with the expected numbers. Banking has to happen exactly once per run, whichever way the
 * run is left, and has to wait as long as the player may still revive.
 */
#include "RunFixture.h"

namespace Velmora::Testing {
namespace {

class BankingTest : public RunFixture {
protected:
    // Coins go through the game object, while the score is added directly to the data object.
    void Collect(int primary, int secondary, float score) {
        game->CoinCollected(primary, true);
        game->CoinCollected(secondary, false);
        data->AddToScore(score);
    }
    // Comparing all four values at once also catches a change in a key the step should have left
    // alone. A missing key reads as 0 here.
    struct Stored {
        int coins, secondary, highScore, playCount;
        bool operator==(const Stored&) const = default;
    };
    static Stored Read() {
        return {Preferences::GetInt("Coins"), Preferences::GetInt("SecondaryCoins"),
                Preferences::GetInt("HighScore"), Preferences::GetInt("PlayCount")};
    }
    // GoogleTest finds this by argument-dependent lookup and prints the four numbers when a
    // comparison fails.
    friend std::ostream& operator<<(std::ostream& o, const Stored& s) {
        return o << "{" << s.coins << ", " << s.secondary << ", " << s.highScore << ", " << s.playCount
                 << "}";
    }
};

TEST_F(BankingTest, TheEndPanelBanksTheRunOnceWithTheMissionMultiplier) {
    Preferences::SetInt("Coins", 100);
    Preferences::SetInt("Mission0", 1); // multiplier 1.5
    Load();
    game->StartGame(false);
    Collect(7, 2, 101);
    InFrame([this] { game->GameOver(GameOverType::Pit, true); });
    StepSeconds(1);
    // Nothing is banked while a revive may still be offered.
    EXPECT_EQ(Read(), (Stored{100, 0, 0, 0}));
    // 1 + 1.1 = 2.1 s, just past the 2 s between a game over and its panel.
    StepSeconds(1.1f);
    ASSERT_EQ(gui->GetGUIState(), GUIState::EndGame);
    EXPECT_EQ(Read(), (Stored{107, 2, 152, 1})); // 101 x 1.5 = 151.5, even rounding gives 152
    EXPECT_EQ(data->GetTotalCoins(true), 107);
    // The end panel still shows the run.
    EXPECT_EQ(data->GetLevelCoins(true), 7);

    // The run is banked already, so neither the menu nor the restart may add it again. The restart
    // does clear the level coins.
    game->BackToMainMenu(false);
    game->RestartGame(false);
    EXPECT_EQ(Read(), (Stored{107, 2, 152, 1}));
    EXPECT_EQ(data->GetLevelCoins(true), 0);
}

TEST_F(BankingTest, EveryWayOfLeavingARunBanksItExactlyOnce) {
    enum class Leave {
        RestartFromPause,
        MenuFromPause,
        MenuAndRestartFromPause,
        MenuFromRevive,
        RestartFromRevive
    };
    for (Leave how : {Leave::RestartFromPause, Leave::MenuFromPause, Leave::MenuAndRestartFromPause,
                      Leave::MenuFromRevive, Leave::RestartFromRevive}) {
        SCOPED_TRACE(int(how));
        Fresh();
        // Ten stored coins are enough to bring up the revive panel in the last two cases. As no
        // revive is bought, the run's one coin makes them 11 in every case.
        Preferences::SetInt("SecondaryCoins", 10);
        Load();
        game->StartGame(false);
        Collect(4, 1, 60);
        switch (how) {
        case Leave::RestartFromPause:
            game->PauseGame(true), game->RestartGame(false);
            break;
        case Leave::MenuFromPause:
            game->PauseGame(true), game->BackToMainMenu(false);
            break;
        case Leave::MenuAndRestartFromPause:
            game->PauseGame(true), game->BackToMainMenu(true);
            break;
        case Leave::MenuFromRevive:
            EndRun();
            ASSERT_EQ(gui->GetGUIState(), GUIState::Revive);
            game->BackToMainMenu(false);
            break;
        case Leave::RestartFromRevive:
            EndRun();
            ASSERT_EQ(gui->GetGUIState(), GUIState::Revive);
            game->RestartGame(false);
            break;
        }
        EXPECT_EQ(Read(), (Stored{4, 11, 60, 1}));
        // Three of the five ways start a new run at once; the two that go to the plain menu take
        // the other branch.
        if (game->IsGameActive()) {
            // A restart began a new run from nothing.
            EXPECT_EQ(data->GetLevelCoins(true), 0);
            EXPECT_EQ(data->GetScore(), 0);
        } else {
            // Leaving the menu again adds nothing.
            game->BackToMainMenu(false);
            EXPECT_EQ(Read(), (Stored{4, 11, 60, 1}));
        }
    }
}

TEST_F(BankingTest, ACoinLandingAfterItsRunWasBankedCountsOnceAndOnlyForThatRun) {
    Load();
    game->StartGame(false);
    Collect(3, 0, 10);
    game->PauseGame(true);
    game->BackToMainMenu(false);
    ASSERT_EQ(Read(), (Stored{3, 0, 10, 1}));
    // Touched just before the quit, it lands a few frames later.
    game->CoinCollected(2, true);
    game->CoinCollected(1, false);
    EXPECT_EQ(Read(), (Stored{5, 1, 10, 1}));
    // The late coins went straight into the stored totals, so another visit to the menu finds
    // nothing left to bank.
    game->BackToMainMenu(false);
    EXPECT_EQ(Read(), (Stored{5, 1, 10, 1}));

    // The next run banks only its own coins.
    game->RestartGame(false);
    Collect(4, 0, 0);
    EndRun();
    // 5 stored + 4 new coins = 9. This run scored 0, so the high score stays at 10, while the play
    // count goes up to 2.
    EXPECT_EQ(Read(), (Stored{9, 1, 10, 2}));
}

TEST_F(BankingTest, ARevivedRunPaysOnceAndBanksEveryCoinOnce) {
    Preferences::SetInt("SecondaryCoins", 10);
    Load();
    game->StartGame(false);
    Collect(5, 3, 40);
    EndRun();
    ASSERT_EQ(gui->GetGUIState(), GUIState::Revive);
    game->TryRevive();
    StepSeconds(0.2f);
    ASSERT_TRUE(game->IsGameActive());
    // The run's three went first, the stored total paid the other two.
    EXPECT_EQ(Read(), (Stored{0, 8, 0, 0}));
    Collect(6, 4, 30);
    EndRun();
    ASSERT_EQ(gui->GetGUIState(), GUIState::Revive);
    game->TryRevive();
    StepSeconds(0.2f);
    // The four coins collected since the first revive are spent first and one stored coin makes up
    // the price of five, so 8 becomes 7.
    EXPECT_EQ(Read(), (Stored{0, 7, 0, 0}));
    EXPECT_EQ(data->GetLevelCoins(false), 0);
    Collect(1, 0, 5);
    game->PauseGame(true);
    game->BackToMainMenu(false);
    // The primary coins 5 + 6 + 1 = 12 and the score 40 + 30 + 5 = 75 add up across both revives,
    // yet the whole counts as one play.
    EXPECT_EQ(Read(), (Stored{12, 7, 75, 1}));
}

TEST_F(BankingTest, AHighScoreIsOnlyEverRaised) {
    struct Case {
        int stored;
        float runScore;
        int after;
    };
    for (Case c : {Case{500, 100, 500}, Case{500, 500, 500}, Case{500, 501, 501}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.runScore);
        Fresh();
        Preferences::SetInt("HighScore", c.stored);
        RunSetup s;
        // With revives off, EndRun leads to the end panel, which banks the score.
        s.allowRevives = false;
        Load(s);
        game->StartGame(false);
        data->AddToScore(c.runScore);
        EndRun();
        EXPECT_EQ(Preferences::GetInt("HighScore"), c.after);
        EXPECT_EQ(data->GetHighScore(), c.after);
    }
}

TEST_F(BankingTest, NoRunMeansNothingToBank) {
    Load();
    game->BackToMainMenu(false);
    game->BackToMainMenu(true);
    game->BackToMainMenu(false);
    // The restart above started a run, and going back to the menu leaves it running behind it.
    EXPECT_EQ(Read(), (Stored{0, 0, 0, 0}));
    // Read cannot tell a stored 0 from a missing key, so the key itself is checked too.
    EXPECT_FALSE(Preferences::HasKey("PlayCount"));
}

TEST_F(BankingTest, ThePlayCountMissionCountsThisRunOnceWhetherBankedOrNot) {
    RunSetup s;
    s.allowRevives = false;
    // Entry 8 is the goal of NovicePlayCount, here 1, so the first run completes it. The following
    // goal of 2 waits for the second run, and the goals of 1000 stay out of reach.
    s.missionGoals = {1000, 1000, 1000, 0, 1000, 1000, 1000, 0, 1, 2, 3, 0};
    Load(s);
    std::vector<MissionType> completed;
    missions->OnMissionComplete.Add([&](MissionType m) { completed.push_back(m); });
    game->StartGame(false);
    EndRun();
    EXPECT_EQ(completed, (std::vector<MissionType>{MissionType::NovicePlayCount}));
    ASSERT_EQ(Preferences::GetInt("PlayCount"), 1);
    // The restart's game over checks the ended run again: it is in the stored count already.
    game->RestartGame(false);
    EXPECT_EQ(completed.size(), 1u);
    // The second run is under way but not over, so the goal of 2 must still be open.
    StepSeconds(1);
    EXPECT_EQ(completed.size(), 1u);
    EndRun();
    EXPECT_EQ(completed,
              (std::vector<MissionType>{MissionType::NovicePlayCount, MissionType::CompetentPlayCount}));
    EXPECT_EQ(Preferences::GetInt("PlayCount"), 2);
}

} // namespace
} // namespace Velmora::Testing
