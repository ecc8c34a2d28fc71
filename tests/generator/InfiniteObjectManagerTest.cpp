// The catalogue: numbering across the five types, pools, sizes and the weighted choice.

#include "generator/TrackFixture.h"
#include "objects/ScoreObjectCountRule.h"
#include "platform/core/Log.h"

#include <cfloat>

using namespace Velmora;
using namespace Velmora::TrackTest;
using Game::ObjectType;
using InfiniteObjects::InfiniteObject;
using Platform::Vector3;

namespace {

class Catalogue : public TrackFixture {};

TEST_F(Catalogue, NumbersEveryTemplatePlatformsSceneryObstaclesCoinsPowerUps) {
    // Listed in a mixed order: the numbering follows the types, coins before power-ups.
    Piece("coin0", ObjectType::Coin);
    Platform("p0");
    Piece("power0", ObjectType::PowerUp);
    Scenery("s0");
    Piece("obstacle0", ObjectType::Obstacle);
    Platform("p1");
    Scenery("s1");
    Scenery("s2");
    Piece("coin1", ObjectType::Coin);
    InitCatalogue();
    // Two platforms take 0 and 1, three scenery pieces 2 to 4, the obstacle 5, the coins 6 and 7,
    // and the power-up 8.
    ASSERT_EQ(manager->GetTotalObjectCount(), 9);
    struct Case {
        ObjectType type;
        int local, object;
        const char* name;
    } cases[] = {
        {ObjectType::Platform, 0, 0, "p0"},        {ObjectType::Platform, 1, 1, "p1"},
        {ObjectType::Scene, 0, 2, "s0"},           {ObjectType::Scene, 2, 4, "s2"},
        {ObjectType::Obstacle, 0, 5, "obstacle0"}, {ObjectType::Coin, 0, 6, "coin0"},
        {ObjectType::Coin, 1, 7, "coin1"},         {ObjectType::PowerUp, 0, 8, "power0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An object index is the local index plus the number of templates in the types before it:
        // coin1 is 1 + 2 + 3 + 1 = 7.
        EXPECT_EQ(manager->LocalIndexToObjectIndex(c.local, c.type), c.object);
        EXPECT_EQ(manager->ObjectIndexToLocalIndex(c.object, c.type), c.local);
        ASSERT_TRUE(manager->LocalIndexToInfiniteObject(c.local, c.type));
        EXPECT_EQ(manager->LocalIndexToInfiniteObject(c.local, c.type)->gameObject().name, c.name);
        EXPECT_EQ(manager->ObjectIndexToObject(c.object),
                  manager->LocalIndexToInfiniteObject(c.local, c.type));
    }
    // Last stands for no list of templates, so conversions give -1 and lookups give null.
    EXPECT_EQ(manager->LocalIndexToObjectIndex(0, ObjectType::Last), -1);
    EXPECT_EQ(manager->ObjectIndexToLocalIndex(3, ObjectType::Last), -1);
    EXPECT_EQ(manager->LocalIndexToInfiniteObject(0, ObjectType::Last), nullptr);
    // Object 2 exists, but it is scenery: a local index past the end of its own type must not run
    // on into the next one.
    EXPECT_EQ(manager->LocalIndexToInfiniteObject(2, ObjectType::Platform), nullptr);
    EXPECT_EQ(manager->ObjectIndexToObject(9), nullptr);
}

TEST_F(Catalogue, PoolsHandOutIdleCopiesInOrderAndGrowAtABusyCursor) {
    Platform("p0");
    InitCatalogue();
    // Checks that what the pool gives out is idle and a real copy, not the template, then
    // activates it so that the next call finds it in use.
    auto take = [&] {
        InfiniteObject* copy = manager->ObjectFromPool(0, ObjectType::Platform);
        EXPECT_FALSE(copy->IsActive());
        EXPECT_FALSE(copy->gameObject().IsTemplate());
        EXPECT_EQ(copy->GetLocalIndex(), 0);
        copy->Activate();
        return copy;
    };
    InfiniteObject* a = take();
    InfiniteObject* b = take(); // a is in use: the pool grows
    EXPECT_NE(a, b);
    ASSERT_EQ(manager->Pool(0).size(), 2u);
    // The new copy took the cursor's place, in front of the busy one; the cursor moved on to a.
    EXPECT_EQ(manager->Pool(0)[0].Get(), b);
    EXPECT_EQ(manager->Pool(0)[1].Get(), a);
    EXPECT_EQ(manager->PoolIndex(0), 1);
    // The cursor stands on a, so the next request can reuse it and the pool need not grow.
    a->Deactivate();
    EXPECT_EQ(take(), a);
    // After the last entry the cursor wraps round to the first, which is b.
    EXPECT_EQ(manager->PoolIndex(0), 0);
    b->Deactivate();
    EXPECT_EQ(take(), b);
    EXPECT_EQ(manager->Pool(0).size(), 2u);
    // Idle copies wait under the catalogue when no parent node is set.
    a->Deactivate();
    EXPECT_EQ(a->transform().parent(), &manager->transform());
}

// After a reset the track is laid switched off and shown at the end: a copy handed out is in use
// until it is released, shown or not, or the new track would hold one copy twice.
TEST_F(Catalogue, ACopyHandedOutSwitchedOffIsNotHandedOutAgainUntilReleased) {
    Platform("p0");
    // Two copies exist before the first request, so the third request below has to make a new one,
    // although none of the copies was ever switched on.
    manager->prespawnCache = 2;
    InitCatalogue();
    InfiniteObject* a = manager->ObjectFromPool(0, ObjectType::Platform);
    InfiniteObject* b = manager->ObjectFromPool(0, ObjectType::Platform);
    InfiniteObject* c = manager->ObjectFromPool(0, ObjectType::Platform);
    EXPECT_FALSE(a->IsActive() || b->IsActive() || c->IsActive());
    EXPECT_TRUE(a != b && b != c && a != c);
    EXPECT_EQ(manager->Pool(0).size(), 3u);
    // The copy is already switched off, but this call is what marks it as released and lets the
    // pool give it out again.
    b->Deactivate();
    EXPECT_EQ(manager->ObjectFromPool(0, ObjectType::Platform), b) << "released, it is idle again";
}

TEST_F(Catalogue, PrecreatesIdlePlatformsAndSceneryOnly) {
    Platform("p0");
    Platform("p1");
    Scenery("s0");
    Piece("obstacle", ObjectType::Obstacle);
    // Has to be set before InitCatalogue, since the copies are made during that set-up.
    manager->prespawnCache = 3;
    InitCatalogue();
    // Pools are numbered by object index: 0 and 1 are the platforms, 2 is the scenery and 3 the
    // obstacle, whose pool starts empty.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(manager->Pool(i).size(), 3u) << i;
        for (const auto& copy : manager->Pool(i)) EXPECT_FALSE(copy->IsActive());
    }
    EXPECT_TRUE(manager->Pool(3).empty());
}

TEST_F(Catalogue, MeasuresTemplatesOnce) {
    Platform("flat", 10);
    // The box is 1 high in each template, but the height counts only on a slope: +1 going up, -1
    // going down and 0 on the flat.
    Platform("up", 8)->slope = Game::PlatformSlope::Up;
    Platform("down", 8)->slope = Game::PlatformSlope::Down;
    // An override replaces the measured size as a whole, its height of 2 included, and the box of
    // length 10 plays no part.
    Platform("override")->overrideSize = {4, 2, 30};
    auto* s = Scenery("house", 12);
    // The offset is added to the measured size: 6 + 1 = 7 across and 12 + 2 = 14 along.
    s->centerOffset = {1, 0, 2};
    InitCatalogue();
    std::vector<Vector3> platformSizes, sceneSizes;
    float largest = 0;
    manager->GetObjectSizes(platformSizes, sceneSizes, largest);
    ASSERT_EQ(platformSizes.size(), 4u);
    EXPECT_EQ(platformSizes[0], Vector3(6, 0, 10));
    EXPECT_EQ(platformSizes[1], Vector3(6, 1, 8));
    EXPECT_EQ(platformSizes[2], Vector3(6, -1, 8));
    EXPECT_EQ(platformSizes[3], Vector3(4, 2, 30));
    EXPECT_EQ(sceneSizes[0], Vector3(7, 0, 14));
    // The largest length is taken over the scenery alone; the platform of length 30 does not
    // count.
    EXPECT_EQ(largest, 14);
}

TEST_F(Catalogue, APlatformWithNothingToMeasureIsReportedAndZero) {
    // Built by hand, because the fixture's own Platform gives each template a renderer to measure.
    Platform::GameObject* go = engine.Templates().CreateObject("ghost");
    auto* p = go->AddComponent<InfiniteObjects::PlatformObject>();
    go->AddComponent<InfiniteObjects::PlatformAppearanceRules>();
    go->AddComponent<InfiniteObjects::AppearanceProbability>();
    manager->platforms.emplace_back(p);
    InitCatalogue();
    // The capture may start after the set-up, because the error is logged while the sizes are
    // being collected.
    Platform::LogCapture log;
    std::vector<Vector3> platformSizes, sceneSizes;
    float largest = 0;
    manager->GetObjectSizes(platformSizes, sceneSizes, largest);
    EXPECT_EQ(platformSizes[0], Vector3::Zero());
    EXPECT_TRUE(
        log.Contains("Error: platform ghost has no renderer attached and does not override the size."));
}

TEST_F(Catalogue, WeightedChoiceFollowsTheWeightsAndNeverDrawsAZeroWeight) {
    // The weights add up to 10, so the expected shares are 0.1, 0.2, 0, 0.3 and 0.4.
    const float weights[] = {1, 2, 0, 3, 4};
    for (int i = 0; i < 5; ++i) Piece("o" + std::to_string(i), ObjectType::Obstacle, weights[i]);
    InitCatalogue();
    InfiniteGenerator::ObjectSpawnData data;
    // The same 7 as the default slot mask of the pieces, so the slots favour none of them.
    data.slotPositions = 7;
    int counts[5] = {};
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        int n = manager->GetNextObjectIndex(ObjectType::Obstacle, data);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 5);
        ++counts[n];
    }
    EXPECT_EQ(counts[2], 0);
    // At 20000 draws the standard deviation of a share is at most about 0.0035, so 0.015 leaves
    // more than four of them. The fixture's fixed seed makes the draws repeat.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(counts[i] / double(draws), weights[i] / 10.0, 0.015) << i;
}

TEST_F(Catalogue, WeightedChoiceEdges) {
    // One template: chosen while it may appear, -1 when its weight or its section rules it out.
    auto* only = Piece("only", ObjectType::Coin);
    auto* forced = Piece("forced", ObjectType::Obstacle, 0.001f);
    auto* heavy = Piece("heavy", ObjectType::Obstacle, 1000);
    InitCatalogue();
    InfiniteGenerator::ObjectSpawnData data;
    EXPECT_EQ(manager->GetNextObjectIndex(ObjectType::Coin, data), 0);
    // The list is changed after the catalogue's set-up, so Init is run on the piece once more
    // before the next draw.
    only->sections = {4};
    only->Init();
    EXPECT_EQ(manager->GetNextObjectIndex(ObjectType::Coin, data), -1);
    data.section = 4;
    EXPECT_EQ(manager->GetNextObjectIndex(ObjectType::Coin, data), 0);

    // A forced template wins over a much heavier one: a weight rule targeting the heavy one, which
    // was just placed, forces it.
    auto* rules = forced->GetComponent<InfiniteObjects::AppearanceRules>();
    rules->probabilityAdjustmentMaps.push_back(InfiniteObjects::ObjectRuleMap(
        heavy, InfiniteObjects::ScoreObjectCountRule(0, false, 0, InfiniteObjects::DistanceValue(), true)));
    // The rule was added after the first set-up, so catalogue and history are set up again before
    // it is used.
    InitCatalogue();
    // Nothing has been placed yet, so the weights decide, and at 1000 to 0.001 the light piece has
    // a chance of about one in a million.
    EXPECT_EQ(manager->GetNextObjectIndex(ObjectType::Obstacle, data), 1);
    // Recording the heavy piece in the history is all the rule needs; no copy has to exist.
    history->ObjectSpawned(manager->LocalIndexToObjectIndex(1, ObjectType::Obstacle), 0,
                           Game::ObjectLocation::Center, 0, ObjectType::Obstacle, nullptr);
    // Repeated because a single 0 might be luck, while fifty in a row cannot come from these
    // weights.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(manager->GetNextObjectIndex(ObjectType::Obstacle, data), 0);
    // The type has no templates in this catalogue, so there is nothing to choose.
    EXPECT_EQ(manager->GetNextObjectIndex(ObjectType::Scene, data), -1);
}

} // namespace
