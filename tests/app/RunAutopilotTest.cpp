// The shipped run played by the run autopilot, frame by frame with a fixed seed, and watched the way
// the headless report watches it.

#include "player/RunAutopilot.h"
#include "app/RunReport.h"
#include "game/GameManager.h"
#include "generator/InfiniteObjectGenerator.h"
#include "generator/InfiniteObjectHistory.h"
#include "generator/InfiniteObjectManager.h"
#include "objects/CoinObject.h"
#include "objects/PlatformObject.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/media/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "player/CameraController.h"
#include "player/ChaseController.h"
#include "player/PlayerController.h"
#include "player/RunDriver.h"

#include "scenes/ShippedScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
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
    int uncrossable = 0;     // frames with a pit ahead that no jump gets over
    int seenLate = 0;        // pits that came into sight less than a second before the vehicle got there
    int unlaid = 0;          // frames with the way ahead laid short of what the autopilot looks at
    int stalls = 0;          // times the generator found no platform it could lay
    int idleInUse = 0;       // frames with a copy held by no piece of the track nor flying to the vehicle
    int offTrackCounted = 0; // frames heading the track's way with distance counted as off it
    std::size_t copies = 0;  // pool copies made by the end
    std::vector<std::string> overgrown; // pools grown past the most copies of them ever on the track
    int storedCoins = 0;                // the coin total in the store after leaving
    float drift = 0;                    // the farthest the vehicle got from its starting height
};

// How far from the vehicle the track's newest piece ends on the way it may take: the centre track,
// or each branch of the junction ahead. A location that could lay nothing shows as a way ending short.
float LaidAhead(const InfiniteObjectGenerator& generator, const Platform::Vector3& from) {
    const InfiniteGenerator::InfiniteObjectHistory& history =
        *InfiniteGenerator::InfiniteObjectHistory::instance;
    auto end = [&](Game::ObjectLocation location) {
        const InfiniteObjects::InfiniteObject* top = history.GetTopInfiniteObject(location, false);
        if (!top || top->GetLocalIndex() < 0) return 0.0f;
        const Platform::Transform& node = *top->GetTransform();
        float half = generator.GetPlatformSizes()[static_cast<std::size_t>(top->GetLocalIndex())].z / 2;
        return (node.position() + node.forward() * half - from).Magnitude();
    };
    const InfiniteObjects::PlatformObject* junction = generator.GetTurnPlatform(Game::ObjectLocation::Center);
    if (!junction || junction->straight) return end(Game::ObjectLocation::Center);
    float shortest = INFINITY;
    if (junction->leftTurn) shortest = std::min(shortest, end(Game::ObjectLocation::Left));
    if (junction->rightTurn) shortest = std::min(shortest, end(Game::ObjectLocation::Right));
    return shortest;
}

// Pools against the track: every copy in use is on the track (or a coin flying to the vehicle),
// and no pool holds more copies than the most of its template ever on the track at once (or
// than it makes up front). Copies of a theme's pieces are kept while other themes run: the bound
// is per template, not the track's size.
struct PoolWatch {
    std::vector<int> peak, now;
    void Observe(const std::vector<InfiniteObjectGenerator::PlacedPiece>& pieces, Played& played) {
        const InfiniteObjectManager& manager = *InfiniteObjectManager::instance;
        const auto total = static_cast<std::size_t>(manager.GetTotalObjectCount());
        peak.resize(total);
        now.assign(total, 0);
        for (const InfiniteObjectGenerator::PlacedPiece& piece : pieces) {
            int i = manager.LocalIndexToObjectIndex(piece.object->GetLocalIndex(), piece.type);
            if (i >= 0 && static_cast<std::size_t>(i) < total) ++now[static_cast<std::size_t>(i)];
        }
        std::vector<InfiniteObjects::CoinObject*> flying;
        Player::PlayerController::instance->gameObject().GetComponentsInChildren(flying);
        int held = 0;
        for (std::size_t i = 0; i < total; ++i) {
            peak[i] = std::max(peak[i], now[i]);
            int inUse = 0;
            for (const auto& copy : manager.Pool(static_cast<int>(i))) inUse += copy && copy->IsInUse();
            held += std::max(0, inUse - now[i]);
        }
        if (held > static_cast<int>(flying.size())) ++played.idleInUse;
    }
    void Finish(Played& played) const {
        const InfiniteObjectManager& manager = *InfiniteObjectManager::instance;
        const auto madeUpFront = manager.platforms.size() + manager.scenes.size();
        for (std::size_t i = 0; i < peak.size(); ++i) {
            std::size_t size = manager.Pool(static_cast<int>(i)).size();
            played.copies += size;
            int allowed = std::max(peak[i], i < madeUpFront ? manager.prespawnCache : 0);
            if (size > static_cast<std::size_t>(allowed))
                played.overgrown.push_back(
                    manager.ObjectIndexToObject(static_cast<int>(i))->gameObject().name);
        }
    }
};

// Plays `seconds` of the run at `skill` from the menu's start, or until the end panel is up.
Played Play(std::uint64_t seed, float skill, float seconds) {
    Testing::BeginShippedScene(seed);
    Played played;
    {
        Platform::LogCapture log;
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
        PoolWatch pools;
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
            Player::PlayerController& vehicle = *Player::PlayerController::instance;
            const float sight = pilot->lookAhead * vehicle.GetComponent<Player::RunDriver>()->ForwardSpeed();
            if (game->IsGameActive() && LaidAhead(*generator, vehicle.transform().position()) < sight)
                ++played.unlaid;
            if (game->IsGameActive() && generator->GetWrongMoveDistance() != 0 &&
                Platform::Vector3::Approximately(generator->GetMoveDirection(),
                                                 generator->GetSpawnDirection()))
                ++played.offTrackCounted;
            generator->GetPlacedPieces(pieces);
            pools.Observe(pieces, played);
            if (frame == 3599) played.hashAtOneMinute = generator->TrackHash();
        }
        pools.Finish(played);
        for (const Platform::LogLine& line : log.Lines())
            played.stalls += line.text.find("Unable to spawn platform") != std::string::npos;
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
    Played first = Play(20261229, 1, 180);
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
    EXPECT_EQ(first.unlaid, 0) << "frames with the way ahead laid short of the autopilot's sight";
    EXPECT_EQ(first.stalls, 0) << "times the generator could lay no platform";
    EXPECT_EQ(first.idleInUse, 0) << "frames with a copy in use that is not on the track";
    // Out of every curve the vehicle heads the track's way: what it covered there was on the track,
    // and a revive must not move the track back by it.
    EXPECT_EQ(first.offTrackCounted, 0);
    EXPECT_GT(first.copies, 0u);
    EXPECT_TRUE(first.overgrown.empty()) << "pools grown past the most copies on the track at once: "
                                         << ::testing::PrintToString(first.overgrown);

    Played second = Play(20261229, 1, 60);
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

namespace {

Platform::Bounds BoundsOf(const Platform::GameObject& object) {
    std::vector<Platform::MeshRenderer*> renderers;
    object.GetComponentsInChildren(renderers);
    Platform::Bounds box = renderers.empty() ? Platform::Bounds{} : renderers.front()->bounds();
    for (const Platform::MeshRenderer* renderer : renderers) {
        box.Encapsulate(renderer->bounds().min());
        box.Encapsulate(renderer->bounds().max());
    }
    return box;
}

} // namespace

// The chaser runs beside the vehicle in another lane, where obstacles stand too: it steers to a
// lane that is clear, or drops back out of view, and never drives through one. Kept in view for
// the whole run here, over a track a good player lasts on.
TEST(RunAutopilotScene, TheChaserBesideTheVehicleNeverDrivesThroughAnObstacle) {
    Testing::BeginShippedScene(20261225);
    {
        Platform::Engine engine;
        ASSERT_TRUE(Platform::SceneManager::LoadSceneNow("RunScene"));
        engine.Step(Step);
        GameManager* game = GameManager::instance;
        Player::ChaseController* chaser = Player::ChaseController::instance;
        ASSERT_TRUE(game && chaser);
        game->StartGame(false);
        chaser->previewDuration = 1e6f;
        std::vector<InfiniteObjectGenerator::PlacedPiece> pieces;
        std::vector<Platform::Collider*> colliders;
        int shown = 0, beside = 0, through = 0;
        const int frames = 90 * 60;
        for (int frame = 0; frame < frames && game->IsGameActive(); ++frame) {
            RunAutopilot::TakeOver(1);
            engine.Step(Step);
            if (!chaser->IsShown()) continue;
            ++shown;
            const Platform::Transform& vehicle = Player::PlayerController::instance->transform();
            Platform::Vector3 at = vehicle.InverseTransformPoint(chaser->transform().position());
            beside += at.z > -4 && std::fabs(at.x) > 1;
            // Dropped back behind the camera it is out of view, as it always is while hidden.
            const Platform::Vector3 view =
                vehicle.InverseTransformPoint(Player::CameraController::instance->transform().position());
            if (at.z < view.z) continue;
            // Its body, a little inside its paint and mirrors (it is a little wider than a lane): a
            // graze beside an obstacle filling the next lane is not driving through.
            Platform::Bounds body = BoundsOf(chaser->gameObject());
            body.extents = body.extents - Platform::Vector3(0.3f, 0.3f, 0.3f);
            InfiniteObjectGenerator::instance->GetPlacedPieces(pieces);
            for (const InfiniteObjectGenerator::PlacedPiece& piece : pieces) {
                if (piece.type != Game::ObjectType::Obstacle) continue;
                colliders.clear();
                piece.object->gameObject().GetComponentsInChildren(colliders);
                bool hit = false;
                // The obstacle's own, not those of the coins it carries.
                for (const Platform::Collider* collider : colliders)
                    hit = hit || (collider->enabled() &&
                                  collider->GetComponentInParent<InfiniteObjects::InfiniteObject>() ==
                                      piece.object &&
                                  body.Intersects(collider->bounds()));
                if (hit) {
                    if (++through <= 3)
                        ADD_FAILURE()
                            << "at " << frame / 60.0f << " s through " << piece.object->gameObject().name;
                    break;
                }
            }
        }
        EXPECT_EQ(through, 0);
        EXPECT_GT(shown, frames / 2) << "kept in view";
        EXPECT_GT(beside, shown * 3 / 4) << "and mostly beside the vehicle, not dropped back";
    }
    Testing::EndShippedScene();
}

// A revive restarts the vehicle on the track a little before where the run ended, also a while after
// a curve: the distance covered in a curve is no distance off the track to move back as well.
TEST(RunAutopilotScene, AReviveAfterACurveRestartsTheVehicleOnTheTrack) {
    Testing::BeginShippedScene(20261225);
    Platform::Preferences::SetInt("SecondaryCoins", 3);
    {
        Platform::Engine engine;
        ASSERT_TRUE(Platform::SceneManager::LoadSceneNow("RunScene"));
        engine.Step(Step);
        GameManager* game = GameManager::instance;
        InfiniteObjectGenerator* generator = InfiniteObjectGenerator::instance;
        ASSERT_TRUE(game && generator);
        game->StartGame(false);
        // Into a curve (the vehicle heads off the track's new heading until it is round), then on.
        int frame = 0, after = -1;
        for (; frame < 120 * 60 && (after < 0 || frame < after); ++frame) {
            RunAutopilot::TakeOver(1);
            engine.Step(Step);
            if (after < 0 && generator->GetMoveDirection() != generator->GetSpawnDirection())
                after = frame + 180;
        }
        ASSERT_GE(after, 0) << "no curve within two minutes";
        ASSERT_TRUE(game->IsGameActive());
        game->GameOver(Game::GameOverType::Pit, true);
        for (int i = 0; i < 150; ++i) engine.Step(Step); // the revive offer comes up
        game->TryRevive();
        for (int i = 0; i < 30; ++i) engine.Step(Step);
        ASSERT_TRUE(game->IsGameActive());
        const Player::PlayerController& vehicle = *Player::PlayerController::instance;
        EXPECT_FALSE(vehicle.InAir()) << "on the ground, not falling past the track";
        EXPECT_NEAR(vehicle.transform().position().y, vehicle.startPosition.y, 1.0f);
    }
    Testing::EndShippedScene();
}

// A revive finds the track under the vehicle, looking on where the ray finds none, rather than the
// deep ground under the start, on which the run would only end again: after a gap the track behind was
// released up to where the revive first looks (seed 7), and after a junction it turned at, the branch
// starts beside it (seed 2).
TEST(RunAutopilotScene, AReviveLooksOnPastTheGroundUnderTheStartToTheTrack) {
    for (std::uint64_t seed : {7, 2}) {
        Testing::BeginShippedScene(seed);
        Platform::Preferences::SetInt("SecondaryCoins", 3);
        {
            Platform::Engine engine;
            ASSERT_TRUE(Platform::SceneManager::LoadSceneNow("RunScene"));
            engine.Step(Step);
            GameManager* game = GameManager::instance;
            ASSERT_TRUE(game);
            game->StartGame(false);
            for (int frame = 0; frame < 60 * 120 && game->IsGameActive(); ++frame) {
                RunAutopilot::TakeOver(0.3f);
                engine.Step(Step);
            }
            ASSERT_FALSE(game->IsGameActive()) << "seed " << seed;
            for (int frame = 0; frame < 150; ++frame) engine.Step(Step); // the revive offer comes up
            game->TryRevive();
            for (int frame = 0; frame < 60; ++frame) {
                RunAutopilot::TakeOver(0.3f);
                engine.Step(Step);
            }
            const Player::PlayerController& vehicle = *Player::PlayerController::instance;
            EXPECT_TRUE(game->IsGameActive()) << "seed " << seed << ": the revive bought a second of running";
            EXPECT_NEAR(vehicle.transform().position().y, vehicle.startPosition.y, 2.0f) << "seed " << seed;
        }
        Testing::EndShippedScene();
    }
}
