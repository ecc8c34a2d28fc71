// The shipped run played by the run autopilot, frame by frame with a fixed seed, and watched the way
// the headless report watches it.

#include "player/RunAutopilot.h"
#include "app/RunReport.h"
#include "game/GameManager.h"
#include "generator/InfiniteObjectGenerator.h"
#include "generator/InfiniteObjectManager.h"
#include "platform/core/Engine.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "player/PlayerController.h"

#include "scenes/ShippedScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

using namespace Velmora;
using Game::GameManager;
using InfiniteGenerator::InfiniteObjectGenerator;
using InfiniteGenerator::InfiniteObjectManager;
using Player::RunAutopilot;

namespace {

constexpr float Step = 1.0f / 60;

struct Played {
    App::RunReport::Run run;
    std::uint64_t hashAtOneMinute = 0;
    int uncrossable = 0; // frames with a pit ahead that no jump gets over
    int seenLate = 0;    // pits that came into sight less than a second before the vehicle got there
    std::size_t peakLive = 0;
    std::size_t copies = 0; // pool copies made by the end
    int storedCoins = 0;    // the coin total in the store after leaving
    float drift = 0;        // the farthest the vehicle got from its starting height
};

std::size_t PoolCopies() {
    const InfiniteObjectManager& manager = *InfiniteObjectManager::instance;
    std::size_t copies = 0;
    for (int i = 0; i < manager.GetTotalObjectCount(); ++i) copies += manager.Pool(i).size();
    return copies;
}

// Plays `seconds` of the run at `skill` from the menu's start, or until the end panel is up.
Played Play(std::uint64_t seed, float skill, float seconds) {
    Testing::BeginShippedScene(seed);
    Played played;
    {
        Platform::Engine engine;
        App::RunReport report;
        EXPECT_TRUE(Platform::SceneManager::LoadSceneNow("RunScene"));
        engine.Step(Step);
        GameManager* game = GameManager::instance;
        InfiniteObjectGenerator* generator = InfiniteObjectGenerator::instance;
        if (!game || !generator) {
            ADD_FAILURE() << "the run scene has no game or track";
            return played;
        }
        game->StartGame(false);
        std::vector<InfiniteObjectGenerator::PlacedPiece> pieces;
        std::unordered_set<std::uint64_t> pitsSeen;
        for (long frame = 0; frame < std::lround(seconds / Step) && !report.run().settled; ++frame) {
            RunAutopilot* pilot = RunAutopilot::TakeOver(skill);
            engine.Step(Step);
            report.Observe();
            for (const RunAutopilot::Hazard& h : pilot->hazards()) {
                if (h.kind != RunAutopilot::HazardKind::Pit) continue;
                if (!pilot->Clearable(h)) ++played.uncrossable;
                // A pit comes into sight at the look-ahead, not a moment before the vehicle gets there.
                if (pitsSeen.insert(h.id).second && h.enter > 0 && h.enter < 1) ++played.seenLate;
            }
            float height = Player::PlayerController::instance->transform().position().y;
            played.drift = std::max(played.drift,
                                    std::fabs(height - Player::PlayerController::instance->startPosition.y));
            generator->GetPlacedPieces(pieces);
            played.peakLive = std::max(played.peakLive, pieces.size());
            if (frame == 3599) played.hashAtOneMinute = generator->TrackHash();
        }
        played.copies = PoolCopies();
        // The player leaves for the menu: a run still going is ended and banked there.
        if (game->IsGameActive()) game->PauseGame(true);
        game->BackToMainMenu(false);
        engine.Step(Step);
        report.Observe();
        played.run = report.run();
        played.storedCoins = Platform::Preferences::GetInt("Coins");
    }
    Testing::EndShippedScene();
    return played;
}

TEST(RunAutopilotScene, AGoodPlayerLastsThreeMinutesOverCrossableTrackAndBanksWhatItCollected) {
    Played first = Play(20261225, 1, 180);
    ASSERT_TRUE(first.run.seen);
    EXPECT_EQ(first.uncrossable, 0) << "frames with a pit ahead no jump can cross";
    EXPECT_EQ(first.run.cause, static_cast<int>(Game::GameOverType::Quit))
        << "still running after 3 minutes, not ended on " << first.run.platform << " " << first.run.obstacle;
    EXPECT_NEAR(first.run.endTime - first.run.startTime, 180, 0.1);
    EXPECT_GT(first.run.distance, 2000);
    // Slopes behind the vehicle are levelled out: no more than the two slopes that fit between it
    // and where pieces are released lift or lower it.
    EXPECT_LE(first.drift, 4.5f);
    EXPECT_EQ(first.run.coinsBanked, first.run.coins);
    EXPECT_EQ(first.run.secondaryCoinsBanked, first.run.secondaryCoins);
    EXPECT_GT(first.run.secondaryCoins, 0) << "gems are laid, rarely, and a good player picks one up";
    EXPECT_EQ(first.storedCoins, first.run.coins) << "banked once, into a store that started empty";
    EXPECT_GT(first.peakLive, 0u);
    EXPECT_LE(first.copies, 2 * first.peakLive) << "pools grow only to what is in use at once";

    Played second = Play(20261225, 1, 60);
    EXPECT_NE(first.hashAtOneMinute, 0u);
    EXPECT_EQ(second.hashAtOneMinute, first.hashAtOneMinute) << "the same seed lays the same track";
}

// Past a junction or a curve the track heads another way: a gap right behind one is seen as far
// ahead as any other, measured along the way the vehicle will go. This seed has both, a gap on the
// branch just past a junction (at 24 s) and one right after a curve (at 104 s).
TEST(RunAutopilotScene, GapsRightPastJunctionsAndCurvesAreSeenInTime) {
    Played played = Play(5, 1, 110);
    ASSERT_TRUE(played.run.seen);
    EXPECT_EQ(played.seenLate, 0)
        << "pits that came into sight less than a second before the vehicle got there";
    EXPECT_EQ(played.uncrossable, 0);
    EXPECT_EQ(played.run.cause, static_cast<int>(Game::GameOverType::Quit))
        << "still running, not ended on " << played.run.platform << " " << played.run.obstacle;
}

} // namespace
