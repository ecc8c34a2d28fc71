// The shipped run track, loaded from its files and advanced headless with a fixed seed: the opening
// stretch, the horizon, pieces meeting end to end, junctions, slopes, reset, revive, pools, and the
// golden hash of the placements.

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "generator/InfiniteObjectGenerator.h"
#include "generator/InfiniteObjectHistory.h"
#include "generator/InfiniteObjectManager.h"
#include "generator/TrackTour.h"
#include "objects/AppearanceProbability.h"
#include "objects/CoinObject.h"
#include "objects/PlatformObject.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/data/SceneManager.h"
#include "platform/media/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/PlayerController.h"

#include "ShippedScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Velmora;
using namespace Velmora::Platform;
using Game::ObjectLocation;
using Game::ObjectType;
using InfiniteGenerator::InfiniteObjectGenerator;
using InfiniteGenerator::InfiniteObjectHistory;
using InfiniteGenerator::TrackTour;
using InfiniteObjects::InfiniteObject;
using InfiniteObjects::PlatformObject;

namespace {

class RunTrack : public ::testing::Test {
protected:
    void SetUp() override {
        Velmora::Testing::BeginShippedScene(20261223);
        Load(20261223);
    }
    void TearDown() override { Velmora::Testing::EndShippedScene(); }
    void Load(std::uint64_t seed) {
        Random::Seed(seed);
        ASSERT_TRUE(SceneManager::LoadSceneNow("RunScene"));
        engine.Step(1.0f / 60);
        generator = InfiniteObjectGenerator::instance;
        history = InfiniteObjectHistory::instance;
        ASSERT_TRUE(generator && history);
    }
    float Length(const InfiniteObject* p) const {
        return generator->GetPlatformSizes()[static_cast<std::size_t>(p->GetLocalIndex())].z;
    }
    float Rise(const InfiniteObject* p) const {
        return generator->GetPlatformSizes()[static_cast<std::size_t>(p->GetLocalIndex())].y;
    }
    Vector3 Start(const InfiniteObject* p) const {
        return p->GetTransform()->position() - p->GetTransform()->forward() * (Length(p) / 2);
    }
    Vector3 End(const InfiniteObject* p) const {
        return p->GetTransform()->position() + p->GetTransform()->forward() * (Length(p) / 2) +
               Vector3::Up() * Rise(p);
    }
    // Every chain of platforms, oldest first.
    void ExpectChainsMeet() const {
        for (ObjectLocation location :
             {ObjectLocation::Center, ObjectLocation::Left, ObjectLocation::Right}) {
            const InfiniteObject* previous = nullptr;
            for (const InfiniteObject* p = history->GetBottomInfiniteObject(location, false); p;
                 p = p->GetInfiniteObjectParent()) {
                if (previous) {
                    Vector3 gap = Start(p) - End(previous);
                    EXPECT_LT(gap.Magnitude(), 1e-3f)
                        << "after " << previous->gameObject().name << " at " << static_cast<int>(location);
                }
                EXPECT_TRUE(p->IsActive());
                previous = p;
            }
        }
    }

    Engine engine;
    InfiniteObjectGenerator* generator = nullptr;
    InfiniteObjectHistory* history = nullptr;
};

TEST_F(RunTrack, OpensAtTheOriginAndFillsToTheHorizonOnly) {
    const InfiniteObject* first = history->GetBottomInfiniteObject(ObjectLocation::Center, false);
    ASSERT_TRUE(first);
    EXPECT_LT((first->GetTransform()->position() - Vector3(0, 0, Length(first) / 2)).Magnitude(), 1e-4f);
    int pieces = 0;
    for (const InfiniteObject* p = first; p; p = p->GetInfiniteObjectParent()) {
        ++pieces;
        Vector3 at = p->GetTransform()->position();
        bool newest = p == history->GetTopInfiniteObject(ObjectLocation::Center, false);
        if (!newest) {
            EXPECT_LT(at.z * at.z, generator->sqrHorizon) << pieces;
        } else if (!generator->GetTurnPlatform(ObjectLocation::Center)) {
            EXPECT_GE(at.z * at.z, generator->sqrHorizon);
        }
    }
    EXPECT_GT(pieces, 5);
    ExpectChainsMeet();
    // Scenery stands beside the track from the start.
    EXPECT_TRUE(history->GetTopInfiniteObject(ObjectLocation::Center, true));
}

TEST_F(RunTrack, PiecesMeetEndToEndThroughSlopesAndJunctions) {
    TrackTour tour(*generator);
    int turns = 0;
    for (int leg = 0; leg < 12; ++leg) {
        turns += tour.Advance(150);
        ExpectChainsMeet();
    }
    EXPECT_GE(turns, 3);
    EXPECT_EQ(generator->GetWrongMoveDistance(), 0);
    EXPECT_FALSE(generator->AreObjectSpawnsStopped());
    // The run scored what it travelled.
    EXPECT_NEAR(Game::DataManager::instance->GetScore(), 1800, 1);
}

TEST_F(RunTrack, JunctionBranchesGrowOnePlatformPerPassAndTheUntakenOneGoes) {
    TrackTour tour(*generator);
    // Run until the centre stops at a junction with both branches, the tour's next turn a right one.
    auto waiting = [&] {
        const PlatformObject* j = generator->GetTurnPlatform(ObjectLocation::Center);
        return j && j->leftTurn && j->rightTurn && tour.NextTurnRight();
    };
    for (int i = 0; i < 20000 && !waiting(); ++i) tour.Advance(0.5f);
    PlatformObject* junction = generator->GetTurnPlatform(ObjectLocation::Center);
    ASSERT_TRUE(junction);
    ASSERT_TRUE(junction->leftTurn && junction->rightTurn);
    auto count = [&](ObjectLocation location) {
        int n = 0;
        for (const InfiniteObject* p = history->GetBottomInfiniteObject(location, false); p;
             p = p->GetInfiniteObjectParent())
            ++n;
        return n;
    };
    int left = count(ObjectLocation::Left), right = count(ObjectLocation::Right);
    generator->SpawnObjectRun(true);
    EXPECT_LE(count(ObjectLocation::Left) - left, 1);
    EXPECT_LE(count(ObjectLocation::Right) - right, 1);
    std::vector<Ref<InfiniteObject>> untaken;
    // The tour turns right first: the left branch is left behind.
    for (InfiniteObject* p = history->GetBottomInfiniteObject(ObjectLocation::Left, false); p;
         p = p->GetInfiniteObjectParent())
        untaken.emplace_back(p);
    ASSERT_FALSE(untaken.empty());
    int turns = 0;
    for (int i = 0; i < 1000 && turns == 0; ++i) turns = tour.Advance(0.5f);
    ASSERT_EQ(turns, 1);
    tour.Advance(60);
    EXPECT_EQ(generator->GetSpawnDirection(), junction->GetTransform()->right());
    for (const auto& p : untaken) EXPECT_FALSE(p->IsActive());
    ExpectChainsMeet();
}

TEST_F(RunTrack, HeightReBasingKeepsThePlayerOnTheTrack) {
    Game::GameManager::instance->StartGame(false);
    Transform& player = Player::PlayerController::instance->transform();
    TrackTour tour(*generator);
    int rebasings = 0, leftBehind = 0;
    for (int i = 0; i < 20000 && (rebasings < 2 || leftBehind < 1); ++i) {
        const float before = player.position().y;
        const InfiniteObject* top = history->GetTopInfiniteObject(ObjectLocation::Center, false);
        const float topBefore = top->GetTransform()->position().y;
        // The pieces left behind a junction, which the vehicle may still be on.
        const InfiniteObject* behind = history->GetTopTurnInfiniteObject(false);
        const float behindBefore = behind ? behind->GetTransform()->position().y : 0;
        tour.Advance(0.5f);
        const float drop = before - player.position().y;
        if (drop == 0) continue;
        ++rebasings;
        EXPECT_NEAR(std::fabs(drop), 2, 1e-4f);
        // The track went down (or up) with the player: the same piece is where it was, seen from the player.
        if (top == history->GetTopInfiniteObject(ObjectLocation::Center, false)) {
            EXPECT_NEAR(topBefore - top->GetTransform()->position().y, drop, 1e-3f);
        }
        if (behind && behind == history->GetTopTurnInfiniteObject(false)) {
            ++leftBehind;
            EXPECT_NEAR(behindBefore - behind->GetTransform()->position().y, drop, 1e-3f)
                << "the pieces left behind a junction stay level with the track";
        }
        ExpectChainsMeet();
    }
    EXPECT_GE(rebasings, 2);
    EXPECT_GE(leftBehind, 1);
}

TEST_F(RunTrack, TheTutorialSwitchRebuildsTheOpeningStretch) {
    TrackTour tour(*generator);
    tour.Advance(300);
    std::vector<Ref<InfiniteObject>> old;
    for (InfiniteObject* p = history->GetBottomInfiniteObject(ObjectLocation::Center, false); p;
         p = p->GetInfiniteObjectParent())
        old.emplace_back(p);
    Game::GameManager::instance->ToggleTutorial(); // the prebuilt tutorial stretch
    Game::GameManager::instance->ToggleTutorial(); // and off again: a fresh generated one
    const InfiniteObject* first = history->GetBottomInfiniteObject(ObjectLocation::Center, false);
    ASSERT_TRUE(first);
    EXPECT_LT((first->GetTransform()->position() - Vector3(0, 0, Length(first) / 2)).Magnitude(), 1e-4f);
    EXPECT_FLOAT_EQ(history->GetTotalDistance(ObjectLocation::Center, false) > 0, true);
    ExpectChainsMeet();
    int stillShown = 0;
    for (const auto& p : old)
        if (p && p->IsActive()) {
            // Only pieces taken again for the new stretch are on.
            bool reused = false;
            for (const InfiniteObject* q = first; q; q = q->GetInfiniteObjectParent()) reused |= q == p.Get();
            stillShown += !reused;
        }
    EXPECT_EQ(stillShown, 0);
}

// The curves are read at rising distances; after a run they answer for the start of the next.
TEST_F(RunTrack, AResetReadsTheDistanceCurvesFromTheStartAgain) {
    auto* manager = InfiniteGenerator::InfiniteObjectManager::instance.Get();
    auto* gap = manager->LocalIndexToInfiniteObject(4, ObjectType::Platform); // the city's gap
    ASSERT_TRUE(gap && gap->gameObject().name == "City Gap");
    auto* weight = gap->GetComponent<InfiniteObjects::AppearanceProbability>();
    // What the curves say at the start, read fresh.
    InfiniteObjects::DistanceValueList empty = generator->noCollidableProbability,
                                       gaps = weight->occurProbabilities;
    empty.ResetValues();
    gaps.ResetValues();
    ASSERT_EQ(empty.GetValue(30), 1) << "the run opens with empty platforms";
    ASSERT_GT(gaps.GetValue(400), 0);
    TrackTour tour(*generator);
    tour.Advance(3500);
    generator->ResetValues();
    EXPECT_EQ(generator->noCollidableProbability.GetValue(30), 1);
    EXPECT_EQ(weight->occurProbabilities.GetValue(400), gaps.GetValue(400));
}

TEST_F(RunTrack, TheTutorialStretchOpensTheTrackAndTheGeneratedTrackFollowsOnFromIt) {
    Game::GameManager::instance->ToggleTutorial();
    const InfiniteObject* first = history->GetBottomInfiniteObject(ObjectLocation::Center, false);
    ASSERT_TRUE(first);
    EXPECT_LT((first->GetTransform()->position() - Vector3(0, 0, Length(first) / 2)).Magnitude(), 1e-4f);
    Ref<InfiniteObject> prebuilt = const_cast<InfiniteObject*>(first);
    EXPECT_EQ(history->GetTopInfiniteObject(ObjectLocation::Center, false)
                  ->GetTransform()
                  ->parent()
                  ->gameObject()
                  .name,
              "Idle Platforms")
        << "the stretch's newest piece under the pool's node, the older ones under it";
    TrackTour tour(*generator);
    for (int leg = 0; leg < 4; ++leg) {
        tour.Advance(100);
        ExpectChainsMeet();
    }
    engine.Step(1.0f / 60); // destruction comes at the end of a frame
    EXPECT_FALSE(prebuilt) << "a prebuilt piece is destroyed once passed, not pooled";
    EXPECT_GT(history->GetTotalDistance(ObjectLocation::Center, true), 180) << "scenery follows on too";
}

TEST_F(RunTrack, AReviveBacksTheTrackUpUnderThePlayer) {
    Game::GameManager::instance->StartGame(false);
    TrackTour tour(*generator);
    tour.Advance(205); // well past the start platform
    const float score = Game::DataManager::instance->GetScore();
    generator->PrepareForRevive(false);
    EXPECT_NEAR(Game::DataManager::instance->GetScore(), score - 20, 1e-3f);
    RaycastHit hit;
    engine.Step(1.0f / 60); // colliders follow their moved objects at the next step
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 100, 0), Vector3::Down(), hit, 200,
                                 1u << Layers::NameToLayer("Platform")));
}

TEST_F(RunTrack, EveryCopyInUseIsOnTheTrackAndPoolsStayNearWhatIsInUse) {
    TrackTour tour(*generator);
    auto* manager = InfiniteGenerator::InfiniteObjectManager::instance.Get();
    const int templates = manager->GetTotalObjectCount();
    std::vector<std::size_t> sizes(static_cast<std::size_t>(templates));
    for (int i = 0; i < templates; ++i) sizes[static_cast<std::size_t>(i)] = manager->Pool(i).size();
    int grown = 0;
    for (int leg = 0; leg < 16; ++leg) {
        // Copies are made only when every copy of a template is in use.
        for (int step = 0; step < 1000; ++step) {
            tour.Advance(0.5f);
            for (int i = 0; i < templates; ++i) {
                const auto& pool = manager->Pool(i);
                std::size_t& size = sizes[static_cast<std::size_t>(i)];
                if (pool.size() == size) continue;
                ++grown;
                std::size_t active = 0;
                for (const auto& copy : pool) active += copy->IsActive();
                EXPECT_EQ(active, pool.size()) << pool.front()->gameObject().name << " grew with copies idle";
                size = pool.size();
            }
        }
        std::vector<InfiniteObjectGenerator::PlacedPiece> placed;
        generator->GetPlacedPieces(placed);
        for (int i = 0; i < templates; ++i)
            for (const auto& copy : manager->Pool(i)) {
                if (!copy->IsActive()) continue;
                bool onTrack = false;
                for (const auto& p : placed) onTrack |= p.object == copy.Get();
                EXPECT_TRUE(onTrack) << copy->gameObject().name << " is switched on but on no chain, at leg "
                                     << leg;
            }
    }
    EXPECT_GT(grown, 0) << "the tour met a new peak of pieces in use";
}

TEST_F(RunTrack, TheSameSeedLaysTheSameTrack) {
    TrackTour tour(*generator);
    tour.Advance(1200);
    const std::uint64_t first = generator->TrackHash();
    Load(20261223);
    TrackTour again(*generator);
    again.Advance(1200);
    EXPECT_EQ(generator->TrackHash(), first);
    Load(7);
    TrackTour other(*generator);
    other.Advance(1200);
    EXPECT_NE(generator->TrackHash(), first);
}

// A piece's own parts: its components and its children's, leaving out the pieces chained under it
// and what stands on it.
template <typename T> void OwnParts(const InfiniteObject& piece, std::vector<T*>& out) {
    out.clear();
    piece.gameObject().GetComponents(out);
    for (const Transform* child : piece.GetTransform()->children())
        if (!child->gameObject().GetComponent<InfiniteObject>())
            child->gameObject().GetComponentsInChildren(out);
}

// The footprint of a piece of road seen from above: a rectangle turned with its piece (curves turn
// their slabs, slopes pitch them) and its top.
struct RoadFootprint {
    Vector3 centre, across, along; // across and along: unit vectors in the ground plane
    float halfAcross, halfAlong, top;
    explicit RoadFootprint(const BoxCollider& slab) {
        const Transform& t = slab.transform();
        centre = t.TransformPoint(slab.center());
        Vector3 size = Vector3::Scale(slab.size(), t.lossyScale()), forward = t.forward(), up = t.up();
        across = Flat(t.right());
        along = Flat(forward);
        halfAcross = size.x / 2;
        halfAlong = size.z / 2 * Flat(forward, false).Magnitude() + size.y / 2 * Flat(up, false).Magnitude();
        top = slab.bounds().max().y;
    }
    // Whether a box standing on the ground overlaps it by more than margin (separating axes).
    bool Overlaps(const Bounds& b, float margin) const {
        const Vector3 d = b.center - centre;
        for (Vector3 axis : {Vector3::Right(), Vector3::Forward(), across, along}) {
            float box = b.extents.x * std::fabs(axis.x) + b.extents.z * std::fabs(axis.z);
            float road = halfAcross * std::fabs(Vector3::Dot(across, axis)) +
                         halfAlong * std::fabs(Vector3::Dot(along, axis));
            if (std::fabs(d.x * axis.x + d.z * axis.z) >= box + road - margin) return false;
        }
        return true;
    }
    static Vector3 Flat(Vector3 v, bool unit = true) {
        Vector3 f(v.x, 0, v.z);
        return unit && f.Magnitude() > 0 ? f * (1 / f.Magnitude()) : f;
    }
};

// Scenery stands beside the road on every leg: after turns of every kind its pieces line up with the
// branch's pieces, so nothing taller than the road stands on it.
TEST_F(RunTrack, SceneryStaysOffTheRoadThroughEveryTurn) {
    TrackTour tour(*generator);
    std::set<const InfiniteObject*> seen;
    std::vector<InfiniteObjectGenerator::PlacedPiece> placed;
    std::vector<RoadFootprint> road;
    std::vector<MeshRenderer*> parts;
    std::vector<BoxCollider*> slabs;
    int turns = 0, checked = 0;
    for (int leg = 0; leg < 150; ++leg) {
        turns += tour.Advance(20);
        generator->GetPlacedPieces(placed);
        road.clear();
        for (const auto& p : placed) {
            if (p.type != ObjectType::Platform || p.location == ObjectLocation::Last) continue;
            OwnParts(*p.object, slabs);
            for (const BoxCollider* slab : slabs)
                if (!slab->isTrigger()) road.emplace_back(*slab);
        }
        std::set<const InfiniteObject*> now;
        for (const auto& p : placed) {
            if (p.type != ObjectType::Scene || p.location == ObjectLocation::Last) continue;
            now.insert(p.object);
            if (seen.count(p.object)) continue; // each placement once, when it is new
            OwnParts(*p.object, parts);
            for (const MeshRenderer* part : parts) {
                Bounds b = part->bounds();
                for (const RoadFootprint& r : road) {
                    // Touching the road, or a curve slab's corner reaching under a kerb, is fine.
                    const float m = 0.25f;
                    EXPECT_FALSE(b.max().y > r.top + m && r.Overlaps(b, m))
                        << p.object->gameObject().name << " stands on the road, " << tour.Travelled()
                        << " units in, after " << turns << " turns";
                }
                ++checked;
            }
        }
        seen.swap(now);
    }
    EXPECT_GE(turns, 10);
    EXPECT_GT(checked, 1000);
}

// Coin patterns go on appearing between the obstacles all run long, and now and then one is a gem,
// the currency a revive is paid in.
TEST_F(RunTrack, CoinPatternsKeepComingAndGemsAreRare) {
    TrackTour tour(*generator);
    std::map<std::string, int> laid;
    std::set<const InfiniteObject*> seen;
    std::vector<InfiniteObjectGenerator::PlacedPiece> placed;
    for (int leg = 0; leg < 300; ++leg) {
        tour.Advance(20);
        generator->GetPlacedPieces(placed);
        std::set<const InfiniteObject*> now;
        for (const auto& p : placed) {
            // Only collidables laid on their own: a pattern's coins and a piece's coins are children.
            if (p.type != ObjectType::Coin || p.location == ObjectLocation::Last) continue;
            now.insert(p.object);
            laid[p.object->gameObject().name] += !seen.count(p.object);
        }
        seen.swap(now);
    }
    int patterns = 0;
    for (const auto& [name, n] : laid) patterns += n;
    for (const char* name : {"Coin", "Coin Row", "Coin Switch Left", "Coin Switch Right", "Gem"})
        EXPECT_GT(laid[name], 0) << name << " never laid in " << tour.Travelled() << " units";
    EXPECT_GT(patterns, 100);
    EXPECT_LT(laid["Gem"] * 20, patterns) << "gems are rare";
    auto* gem =
        InfiniteGenerator::InfiniteObjectManager::instance->LocalIndexToInfiniteObject(1, ObjectType::Coin);
    ASSERT_TRUE(gem && gem->gameObject().name == "Gem");
    EXPECT_EQ(gem->GetComponent<InfiniteObjects::CoinObject>()->coinType,
              InfiniteObjects::CoinType::Secondary);
}

// The placements of the shipped track for one seed, straight and through junctions. When a change
// to the track data or the generator is meant to change the track, run this test, check the new
// track with the track picture (see the README), and put the printed hash here.
TEST_F(RunTrack, GoldenHash) {
    TrackTour tour(*generator);
    int turns = tour.Advance(2000);
    EXPECT_GE(turns, 3);
    const std::uint64_t hash = generator->TrackHash();
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(hash));
    EXPECT_EQ(std::string(text), "0x227782ec7acf9726") << "the track laid for seed 20261223 changed";
}

} // namespace
