/*
 * Checks the progress that outlives a run (coin totals, high score, power-up levels, owned
 * characters) together with the counters of the current run. Preferences are written before Load,
 * because start-up reads them; the tests then call the data object and compare its answers with
 * the preferences and the HUD. Where components or tables have to change before start-up, a test
 * calls Build, edits them and lets the first Step do the rest. The later tests feed in saved
 * values and tables that do not fit and look for the reports in the log.
 */
#include "RunFixture.h"

#include "platform/services/VrLayer.h"

#include <limits>

namespace Velmora::Testing {
namespace {

class DataManagerTest : public RunFixture {};

TEST_F(DataManagerTest, AFreshInstallStartsFromNothingWithCharacterZeroOwnedAndSelected) {
    for (bool enableAll : {false, true}) {
        SCOPED_TRACE(enableAll);
        Fresh();
        RunSetup s;
        s.enableAllPowerUps = enableAll;
        Load(s);
        EXPECT_EQ(data->GetTotalCoins(true), 0);
        EXPECT_EQ(data->GetTotalCoins(false), 0);
        EXPECT_EQ(data->GetHighScore(), 0);
        EXPECT_EQ(data->GetPlayCount(), 0);
        EXPECT_EQ(data->GetSelectedCharacter(), 0);
        EXPECT_EQ(Preferences::GetInt("CharacterPurchased0"), 1);
        // A cost of -1 means there is nothing to buy: here the character is owned already, and a
        // power-up at its top level answers the same.
        EXPECT_EQ(data->GetCharacterCost(0), -1);
        EXPECT_EQ(data->GetCharacterCost(1), 1000);
        for (int t = 0; t < PowerUpTypeCount; ++t) {
            EXPECT_EQ(data->GetPowerUpLevel(PowerUpTypes(t)), enableAll ? 1 : 0);
            // Only in memory: nothing is written until an upgrade is bought.
            EXPECT_FALSE(Preferences::HasKey("PowerUp" + std::to_string(t)));
        }
    }
}

TEST_F(DataManagerTest, StoredTotalsAndLevelsAreLoaded) {
    Preferences::SetInt("Coins", 1234);
    Preferences::SetInt("SecondaryCoins", 7);
    Preferences::SetInt("PowerUp2", 1);
    Preferences::SetInt("HighScore", 900);
    Preferences::SetInt("PlayCount", 12);
    Load();
    EXPECT_EQ(data->GetTotalCoins(true), 1234);
    EXPECT_EQ(data->GetTotalCoins(false), 7);
    EXPECT_EQ(data->GetPowerUpLevel(PowerUpTypes::Invincibility), 1);
    EXPECT_EQ(data->GetPowerUpLevel(PowerUpTypes::DoubleCoin), 0);
    EXPECT_EQ(data->GetHighScore(), 900);
    EXPECT_EQ(data->GetPlayCount(), 12);
}

TEST_F(DataManagerTest, UpgradingWithEnableAllStoresTheLevelAboveTheShownOne) {
    RunSetup s;
    s.enableAllPowerUps = true;
    Load(s);
    // The upgrade has to count from the shown level 1 and store 2. Counting from the missing key,
    // which reads as 0, would store 1 and the purchase would change nothing on screen.
    data->UpgradePowerUp(PowerUpTypes::CoinMagnet);
    EXPECT_EQ(data->GetPowerUpLevel(PowerUpTypes::CoinMagnet), 2);
    EXPECT_EQ(Preferences::GetInt("PowerUp1"), 2);
}

TEST_F(DataManagerTest, PowerUpLengthsAndPricesUseTheirOwnStrides) {
    // Two upgrades per power-up: three lengths and two prices each.
    struct Case {
        PowerUpTypes type;
        int level;
        float length;
        int cost;
    };
    // A length is found at type x 3 + level and a price at type x 2 + level. SpeedIncrease is type
    // 3, so its level 1 reads length 10 and price 7; sharing one stride would read another entry.
    // Level 2 is the top, so its price is -1 although it still has a length.
    const Case cases[] = {
        {PowerUpTypes::DoubleCoin, 0, 10, 100},      {PowerUpTypes::DoubleCoin, 1, 15, 200},
        {PowerUpTypes::DoubleCoin, 2, 20, -1},       {PowerUpTypes::CoinMagnet, 0, 8, 150},
        {PowerUpTypes::Invincibility, 1, 7.5f, 500}, {PowerUpTypes::SpeedIncrease, 2, 12, -1},
        {PowerUpTypes::SpeedIncrease, 1, 9, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " level " << c.level);
        Fresh();
        Preferences::SetInt("PowerUp" + std::to_string(int(c.type)), c.level);
        Load();
        EXPECT_EQ(data->GetPowerUpLength(c.type), c.length);
        EXPECT_EQ(data->GetPowerUpCost(c.type), c.cost);
    }
}

TEST_F(DataManagerTest, ScoreRoundsHalvesToEvenAndMultipliesBeforeRounding) {
    struct Case {
        float added;
        float scoreMult;
        int plain;
        int withMultiplier; // the mission multiplier is 1.5 here
    };
    // 2.5 rounds to 2, but with the multiplier 2.5 x 1.5 = 3.75 gives 4, where rounding first
    // would give 2 x 1.5 = 3. In the same way 3.5 gives 5 (from 5.25) and not 6.
    const Case cases[] = {
        {2.5f, 1, 2, 4}, {3.5f, 1, 4, 5}, {1.25f, 2, 2, 4},
        {0.5f, 1, 0, 1}, {5, 0.5f, 2, 4}, {100, 1, 100, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.added << " x" << c.scoreMult);
        Fresh();
        Preferences::SetInt("Mission0", 1); // one mission done: multiplier 1 + 0.5
        Build();
        // Set between Build and the first Step, so it is in place before start-up runs.
        data->scoreMult = c.scoreMult;
        Step();
        data->AddToScore(c.added);
        EXPECT_EQ(data->GetScore(), c.plain);
        EXPECT_EQ(data->GetScore(false), c.plain);
        EXPECT_EQ(data->GetScore(true), c.withMultiplier);
        // The HUD shows the score without the mission multiplier.
        EXPECT_EQ(gui->GetInGameScore(), c.plain);
    }
}

TEST_F(DataManagerTest, RevivePaysFromTheRunsSecondaryCoinsFirst) {
    struct Case {
        int run, stored, cost;
        int runAfter, storedAfter;
        bool written;
    };
    // With 7 in the run, a cost of 5 leaves 2 and the stored total is not touched. With 2 in the
    // run, the other 3 come from the stored 10, which leaves 7 and has to be written.
    const Case cases[] = {
        {7, 3, 5, 2, 3, false},
        {5, 0, 5, 0, 0, false},
        {2, 10, 5, 0, 7, true},
        {0, 5, 5, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.run << " + " << c.stored << " pay " << c.cost);
        Fresh();
        Preferences::SetInt("SecondaryCoins", c.stored);
        RunSetup s;
        s.reviveCost = c.cost;
        Load(s);
        // Deleted after loading, when the total is already in memory. If the key is there again
        // later, Revive wrote it.
        Preferences::DeleteKey("SecondaryCoins");
        data->AddToCoins(c.run, false);
        ASSERT_TRUE(data->CanPurchaseRevive());
        EXPECT_EQ(data->GetReviveCost(), c.cost);
        data->Revive();
        EXPECT_EQ(data->GetLevelCoins(false), c.runAfter);
        EXPECT_EQ(data->GetTotalCoins(false), c.storedAfter);
        EXPECT_EQ(Preferences::HasKey("SecondaryCoins"), c.written);
        if (c.written) {
            EXPECT_EQ(Preferences::GetInt("SecondaryCoins"), c.storedAfter);
        }
        EXPECT_EQ(gui->GetInGameCoinCount(false), c.runAfter);
    }
}

TEST_F(DataManagerTest, CharactersAreOwnedBeforeTheyCanBeSelected) {
    Load();
    // Character 1 is not owned yet, so the choice is refused and no key is written.
    data->SetSelectedCharacter(1);
    EXPECT_EQ(data->GetSelectedCharacter(), 0);
    EXPECT_FALSE(Preferences::HasKey("SelectedCharacter"));
    data->PurchaseCharacter(1);
    EXPECT_EQ(data->GetCharacterCost(1), -1);
    // The store pays; the purchase itself takes nothing.
    EXPECT_EQ(data->GetTotalCoins(true), 0);
    data->SetSelectedCharacter(1);
    EXPECT_EQ(data->GetSelectedCharacter(), 1);
    // The spawned character changes with the next scene load, not now.
    EXPECT_EQ(game->GetActiveCharacter(), 0);
}

TEST_F(DataManagerTest, AdjustingTotalsWritesThemAtOnce) {
    Preferences::SetInt("Coins", 500);
    Load();
    // A negative amount spends: 500 - 300 = 200. The checks follow without a Step, so the write
    // cannot be put off to a later frame.
    data->AdjustTotalCoins(-300, true);
    data->AdjustTotalCoins(4, false);
    EXPECT_EQ(Preferences::GetInt("Coins"), 200);
    EXPECT_EQ(Preferences::GetInt("SecondaryCoins"), 4);
    EXPECT_EQ(data->GetTotalCoins(true), 200);
}

TEST_F(DataManagerTest, ResetValuesZeroesTheRunAndTheHud) {
    Load();
    data->AddToScore(33);
    data->AddToCoins(4, true);
    data->AddToCoins(2, false);
    data->ResetValues();
    EXPECT_EQ(data->GetScore(), 0);
    EXPECT_EQ(data->GetLevelCoins(true), 0);
    EXPECT_EQ(data->GetLevelCoins(false), 0);
    // No frame passes between the reset and these checks, so the reset itself has to bring the HUD
    // to 0.
    EXPECT_EQ(gui->GetInGameScore(), 0);
    EXPECT_EQ(gui->GetInGameCoinCount(true), 0);
    EXPECT_EQ(gui->GetInGameCoinCount(false), 0);
}

TEST_F(DataManagerTest, BadSavedValuesAreReportedAndKeptInRange) {
    Preferences::SetInt("PowerUp3", 9);
    Preferences::SetInt("SelectedCharacter", 7);
    // Capturing starts before Load because the bad values are reported during start-up.
    LogCapture log;
    Load();
    EXPECT_TRUE(log.Contains("saved \"PowerUp3\" (in-memory store) holds 9"));
    // 9 is brought down to 2, the top level, so the price below is -1 as for any fully upgraded
    // power-up.
    EXPECT_EQ(data->GetPowerUpLevel(PowerUpTypes::SpeedIncrease), 2);
    EXPECT_EQ(data->GetPowerUpCost(PowerUpTypes::SpeedIncrease), -1);
    EXPECT_TRUE(log.Contains("saved \"SelectedCharacter\" (in-memory store) holds 7"));
    // There are two characters, so 7 names none of them and character 0 is spawned instead.
    EXPECT_EQ(game->GetActiveCharacter(), 0);
}

TEST_F(DataManagerTest, TablesThatDoNotFitTheirCountsAreReportedByField) {
    // Level 2 of type 3 uses length entry 3 x 3 + 2 = 11, the very one that pop_back removes
    // below.
    Preferences::SetInt("PowerUp3", 2);
    Build();
    staticData->powerUpLength.pop_back();
    staticData->characterCost.push_back(5);
    staticData->missionGoal.resize(3);
    LogCapture log;
    Step();
    EXPECT_TRUE(log.Contains("powerUpLength has 11 entries, expected 12"));
    EXPECT_TRUE(log.Contains("characterCost has 3 entries, expected 2"));
    EXPECT_TRUE(log.Contains("missionGoal has 3 entries, expected 12"));
    // A lookup past the table is reported, not a crash, and never completes a mission.
    log.Clear();
    // The goal table was cut to 3 entries, so entry 8 is gone. The largest int stands in for it, a
    // goal that no count exceeds.
    EXPECT_EQ(data->GetMissionGoal(MissionType::NovicePlayCount), std::numeric_limits<int>::max());
    EXPECT_TRUE(log.Contains("missionGoal has no entry 8"));
    EXPECT_EQ(data->GetPowerUpLength(PowerUpTypes::SpeedIncrease), 0.0f);
    EXPECT_TRUE(log.Contains("powerUpLength has no entry 11"));
}

TEST_F(DataManagerTest, LoadDeviceTurnsStereoOnAFrameAfterLoadingTheHeadset) {
    // The headset state is shared by the whole program, so it is reset before the test and again
    // at its end, to keep it from reaching other tests.
    VrLayer::ResetToDefaults();
    Load();
    data->StartRoutine("LoadDevice", data->LoadDevice("Cardboard"));
    // The routine runs up to its first wait inside StartRoutine, so the device is loaded before
    // any Step, while stereo needs one more frame.
    EXPECT_EQ(VrLayer::loadedDeviceName(), "Cardboard");
    EXPECT_FALSE(VrLayer::enabled());
    Step();
    EXPECT_TRUE(VrLayer::enabled());
    VrLayer::ResetToDefaults();
}

} // namespace
} // namespace Velmora::Testing
