/*
 * Runs a whole game with a recording player and checks when a power-up starts, ends and is
 * announced. Power-ups are picked through the game, time is advanced in frames, and the results
 * are read from the manager, the HUD and the player's list of calls. Each start adds a pair with
 * true to that list and each end one with false, so its length shows missing or repeated reports.
 * Saved levels and coins are written before loading.
 */
#include "../game/RunFixture.h"

#include <utility>

namespace Velmora::Testing {
namespace {

using Calls = std::vector<std::pair<PowerUpTypes, bool>>;

class PowerUpManagerTest : public RunFixture {
protected:
    // The cast is unchecked and relies on the fixture having created a RecordingPlayer. The list
    // belongs to the current player.
    Calls& calls() { return static_cast<RecordingPlayer*>(Player())->powerUpCalls; }
    void Pick(PowerUpTypes type) {
        InFrame([&] { game->ActivatePowerUp(type, true); });
    }
};

TEST_F(PowerUpManagerTest, IsPowerUpActiveNamesExactlyWhatRunsNoneIncluded) {
    Load();
    game->StartGame(false);
    // None comes last, so there is a running power-up for DeactivatePowerUp to end. Each of the
    // others replaces the one before it.
    const PowerUpTypes all[] = {PowerUpTypes::DoubleCoin, PowerUpTypes::CoinMagnet,
                                PowerUpTypes::Invincibility, PowerUpTypes::SpeedIncrease, PowerUpTypes::None};
    for (PowerUpTypes running : all) {
        SCOPED_TRACE(int(running));
        if (running != PowerUpTypes::None)
            Pick(running);
        else
            powerUps->DeactivatePowerUp();
        EXPECT_EQ(powerUps->GetActivePowerUp(), running);
        for (PowerUpTypes asked : all)
            EXPECT_EQ(powerUps->IsPowerUpActive(asked), asked == running) << int(asked);
    }
}

TEST_F(PowerUpManagerTest, ThePowerUpEndsAfterItsLengthAndTellsThePlayerAndTheHud) {
    Preferences::SetInt("PowerUp1", 1); // magnet level 1: 12 s
    Load();
    game->StartGame(false);
    Pick(PowerUpTypes::CoinMagnet);
    // The two steps reach 11.9 s and 12.1 s, just either side of the 12 s length.
    StepSeconds(11.9f);
    EXPECT_TRUE(powerUps->IsPowerUpActive(PowerUpTypes::CoinMagnet));
    EXPECT_TRUE(gui->IsPowerUpActive());
    StepSeconds(0.2f);
    EXPECT_TRUE(powerUps->IsPowerUpActive(PowerUpTypes::None));
    EXPECT_FALSE(gui->IsPowerUpActive());
    EXPECT_EQ(calls(), (Calls{{PowerUpTypes::CoinMagnet, true}, {PowerUpTypes::CoinMagnet, false}}));
    // Nothing running: ending again changes nothing and tells no one.
    powerUps->DeactivatePowerUp();
    EXPECT_EQ(calls().size(), 2u);
}

TEST_F(PowerUpManagerTest, PausedTimeDoesNotCountAgainstThePowerUp) {
    struct Case {
        float before, pause;
        int pauseReports; // a second report in a row must not take the time off twice
    };
    for (Case c : {Case{3, 10, 1}, Case{0.5f, 4, 2}, Case{9, 30, 3}}) {
        SCOPED_TRACE(testing::Message() << c.before << " + pause " << c.pause << " x" << c.pauseReports);
        Fresh();
        Load();
        game->StartGame(false);
        Pick(PowerUpTypes::DoubleCoin); // 10 s
        StepSeconds(c.before);
        for (int i = 0; i < c.pauseReports; ++i) game->PauseGame(true);
        StepSeconds(c.pause);
        // In the first and last case the pause alone would carry a running timer past 10 s.
        EXPECT_TRUE(powerUps->IsPowerUpActive(PowerUpTypes::DoubleCoin));
        game->PauseGame(false);
        // Together with the time before the pause this makes 9.9 s of play, whatever the pause
        // took: 3 + 6.9 in the first case. The last step brings it to 10.1 s.
        StepSeconds(10 - c.before - 0.1f);
        EXPECT_TRUE(powerUps->IsPowerUpActive(PowerUpTypes::DoubleCoin));
        StepSeconds(0.2f);
        EXPECT_TRUE(powerUps->IsPowerUpActive(PowerUpTypes::None));
    }
}

TEST_F(PowerUpManagerTest, ASecondPickUpEndsTheFirstBeforeStartingAndRunsItsOwnFullLength) {
    Load();
    game->StartGame(false);
    Pick(PowerUpTypes::DoubleCoin); // 10 s
    StepSeconds(7);
    Pick(PowerUpTypes::Invincibility); // 5 s
    EXPECT_EQ(calls(), (Calls{{PowerUpTypes::DoubleCoin, true},
                              {PowerUpTypes::DoubleCoin, false},
                              {PowerUpTypes::Invincibility, true}}));
    // The first one's timer is gone: nothing ends at its old 10 s mark.
    StepSeconds(4.9f);
    // By now 7 + 4.9 = 11.9 s have passed since the first pick-up, but only 4.9 of the second
    // one's 5 s.
    EXPECT_TRUE(powerUps->IsPowerUpActive(PowerUpTypes::Invincibility));
    StepSeconds(0.2f);
    EXPECT_TRUE(powerUps->IsPowerUpActive(PowerUpTypes::None));
    EXPECT_EQ(calls().size(), 4u);
}

TEST_F(PowerUpManagerTest, AReviveEndsTheRunningPowerUp) {
    Preferences::SetInt("SecondaryCoins", 50);
    Load();
    game->StartGame(false);
    Pick(PowerUpTypes::SpeedIncrease);
    EndRun();
    ASSERT_EQ(gui->GetGUIState(), GUIState::Revive);
    // The end of the run leaves the power-up active; only the revive ends it.
    EXPECT_TRUE(powerUps->IsPowerUpActive(PowerUpTypes::SpeedIncrease));
    game->TryRevive();
    Step(8);
    EXPECT_TRUE(game->IsGameActive());
    EXPECT_TRUE(powerUps->IsPowerUpActive(PowerUpTypes::None));
    EXPECT_EQ(calls().back(), std::make_pair(PowerUpTypes::SpeedIncrease, false));
    StepSeconds(10);
    // The old timer must not report a second end, so the list still holds one start and one end.
    EXPECT_EQ(calls().size(), 2u);
}

} // namespace
} // namespace Velmora::Testing
