/*
 * Pins how saved numbers are read back and added to: a stored value that makes no sense for its
 * key is read as an allowed one with a warning, and a total stops at 0 or INT_MAX. Two tests call
 * SavedValues directly, while the last reaches the upper limit through a loaded scene and a race
 * that ends. The tests that need preferences open them in memory and close them at the end.
 */
#include "game/SavedValues.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "shell/Manager_Game.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Velmora::Platform;
using Velmora::Game::SavedValues;

namespace {

TEST(SavedValues, AStoredValueOutsideItsMeaningIsUsedClampedWithAWarningNamingIt) {
    struct Case {
        const char* key;
        int stored;
        int read;
    };
    const Case cases[] = {
        {"coin", -40, 0},
        {"coin", 2147483647, 2147483647},
        {"Best Score", -1, 0},
        {"blokk1", 7, 0},
        {"blokkf1", 2, 2},
        {"multi", 5, 0},
        {"noad", -2, 0},
        {"Coins", -5, 0},
        {"PlayCount", -1, 0},
        {"PowerUp3", -4, 0},
        {"CharacterPurchased12", 9, 0},
        {"unlisted", -9, -9},
    };
    Preferences::OpenInMemory();
    for (const Case& c : cases) {
        Preferences::SetInt(c.key, c.stored);
        LogCapture log;
        EXPECT_EQ(SavedValues::ReadInt("Reader", c.key), c.read) << c.key << " " << c.stored;
        // Values read unchanged must stay silent, even -9 under the key "unlisted"; a changed one
        // warns exactly once.
        EXPECT_EQ(log.Count(LogLevel::Warning), c.read == c.stored ? 0 : 1) << c.key;
        if (c.read != c.stored) {
            EXPECT_TRUE(log.Contains(std::string("Reader: saved \"") + c.key + "\""));
        }
    }
    Preferences::SetFloat("Musicsave", -5.0f);
    LogCapture log;
    EXPECT_EQ(SavedValues::ReadFloat("musicop", "Musicsave", 0.7f), 0.0f);
    EXPECT_TRUE(log.Contains("holds -5, outside 0..1; using 0"));
    Preferences::DeleteKey("Musicsave");
    EXPECT_EQ(SavedValues::ReadFloat("musicop", "Musicsave", 0.7f), 0.7f) << "absent keys read their default";
    Preferences::Close();
}

TEST(SavedValues, TotalsSaturateInsteadOfWrapping) {
    // The plain sum would be 553 past INT_MAX.
    EXPECT_EQ(SavedValues::AddToTotal(2147483600, 600), INT_MAX);
    // Half of LLONG_MAX leaves room for the sum in 64 bits.
    EXPECT_EQ(SavedValues::AddToTotal(INT_MAX, LLONG_MAX / 2), INT_MAX);
    EXPECT_EQ(SavedValues::AddToTotal(10, -25), 0);
    EXPECT_EQ(SavedValues::AddToTotal(10, 25), 35);
}

TEST(SavedValues, ARaceBankedOnACoinTotalNearTheLimitKeepsTheLimit) {
    Engine engine;
    Preferences::OpenInMemory();
    // Only 47 below INT_MAX, so the score of 600 set below cannot fit.
    Preferences::SetInt("coin", 2147483600);
    Random::Seed(3);
    SceneManager::LoadScene("Dravik2");
    for (int f = 0; f < 3; ++f) engine.Step(1.0f / 60);
    auto* race = Velmora::Game::Manager_Game::instance.Get();
    ASSERT_TRUE(race);
    race->score = 600;
    race->Die();
    EXPECT_EQ(Preferences::GetInt("coin"), INT_MAX);
    Preferences::Close();
}

} // namespace
