// Each kind of appearance rule allowing and refusing a placement at the distances its fields name.

#include "game/DataManager.h"
#include "generator/TrackFixture.h"
#include "objects/CollidableAppearanceRules.h"
#include "objects/PowerUpAppearanceRules.h"
#include "platform/core/Log.h"
#include "platform/data/Preferences.h"

#include <cfloat>

using namespace Velmora;
using namespace Velmora::TrackTest;
using namespace Velmora::InfiniteObjects;
using Game::ObjectLocation;
using Game::ObjectType;
using InfiniteGenerator::ObjectSpawnData;

namespace {

// The helpers tie together the two things a rule is asked about: what the history has recorded,
// through Placed and Track, and what the next spawn asks for, through ObjectSpawnData. A test
// makes its pieces, fills in their rule fields, calls InitCatalogue and only then puts questions
// through May. May records nothing, so the tests ask it repeatedly between placements.
class Rules : public TrackFixture {
protected:
    // Records a placement of `piece` at the centre, `offset` past the track's end.
    void Placed(InfiniteObject* piece, float offset = 0) {
        // The history takes a catalogue index rather than a pointer, so the piece is looked up
        // first.
        int i = -1;
        for (int n = 0; n < manager->GetTotalObjectCount(); ++n)
            if (manager->ObjectIndexToObject(n) == piece) i = n;
        // A piece absent from the catalogue leaves -1 here. ASSERT_GE then returns from this
        // helper only, so the calling test goes on with the failure noted and nothing placed.
        ASSERT_GE(i, 0);
        history->ObjectSpawned(i, offset, ObjectLocation::Center, 0, piece->GetObjectType(), nullptr);
    }
    // Lays track at the centre without placing a piece on it. The false picks the track's total;
    // scenery keeps a separate one, which this leaves unchanged.
    void Track(float length, int section = 0) {
        history->AddTotalDistance(length, ObjectLocation::Center, false, section);
    }
    static AppearanceRules& RulesOf(InfiniteObject* piece) { return *piece->GetComponent<AppearanceRules>(); }
    // Mask 7 offers all three lanes (left 1, centre 2, right 4), so a refusal through this
    // overload does not come from the lanes.
    bool May(InfiniteObject* piece) { return May(piece, Lanes(7)); }
    bool May(InfiniteObject* piece, const ObjectSpawnData& data) {
        // Scenery is measured against the scenery total and other types against the track total.
        // Handing over the wrong total would shift every distance the rule works out.
        return RulesOf(piece).CanSpawnObject(
            history->GetTotalDistance(piece->GetObjectType() == ObjectType::Scene), data);
    }
    static ObjectSpawnData Lanes(int mask) {
        ObjectSpawnData d;
        d.slotPositions = mask;
        return d;
    }
};

// Each case asks the same question three times: before the target exists, straight after it, and
// after one other piece plus 10 units of track. In "20 apart" the last answer is no because only
// 10 of the 20 units have gone by. In "two between" it is no because a single piece has come since
// the target. In "window from 1000" the track never reaches the start distance, so the rule holds
// nothing back.
TEST_F(Rules, APermissionRuleKeepsTheOwnerApartFromItsTarget) {
    struct Case {
        const char* name;
        ScoreObjectCountRule rule;
        float distanceBefore; // track laid before anything is placed
        bool beforeTarget, rightAfterTarget, afterAnotherAndTen;
    } cases[] = {
        {"defaults", ScoreObjectCountRule(0, false, 0, DistanceValue(0, 0, 0, 0, false), false), 0, true,
         false, true},
        {"window from 1000", ScoreObjectCountRule(0, false, 0, DistanceValue(1000, 0, 0, 0, false), false), 0,
         true, true, true},
        {"inside the window", ScoreObjectCountRule(0, false, 0, DistanceValue(1000, 0, 0, 0, false), false),
         1000, true, false, true},
        {"two between", ScoreObjectCountRule(0, false, 1, DistanceValue(), false), 0, true, false, false},
        {"20 apart", ScoreObjectCountRule(20, false, 0, DistanceValue(), false), 0, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's obstacles leave the catalogue, so the new owner, target and other are
        // the only ones in it.
        manager->obstacles.clear();
        auto* owner = Piece("owner", ObjectType::Obstacle);
        auto* target = Piece("target", ObjectType::Obstacle);
        auto* other = Piece("other", ObjectType::Obstacle);
        RulesOf(owner).avoidObjectRuleMaps = {ObjectRuleMap(target, c.rule)};
        InitCatalogue();
        // For "inside the window" this lays the full 1000 units, so the rule is already in force
        // when the target is placed.
        Track(c.distanceBefore);
        EXPECT_EQ(May(owner), c.beforeTarget);
        Placed(target);
        EXPECT_EQ(May(owner), c.rightAfterTarget);
        Placed(other);
        Track(10);
        EXPECT_EQ(May(owner), c.afterAnotherAndTen);
    }
}

// The rule has no target, and its second argument makes the 30 units count from the last piece of
// the owner's own type. Here that is "other", also an obstacle, though no rule names it.
TEST_F(Rules, AMinimumDistanceFromTheOwnTypeHoldsWhateverTheTarget) {
    auto* owner = Piece("owner", ObjectType::Obstacle);
    auto* other = Piece("other", ObjectType::Obstacle);
    RulesOf(owner).avoidObjectRuleMaps = {
        ObjectRuleMap(nullptr, ScoreObjectCountRule(30, true, 0, DistanceValue(), false))};
    InitCatalogue();
    Track(100);
    Placed(other);
    // The steps add up: the owner asks at 20, 30 and 30.5 units past the other obstacle. Exactly
    // 30 is still refused, so the distance has to be exceeded and not just reached.
    for (auto [more, may] : {std::pair{20.0f, false}, {10.0f, false}, {0.5f, true}}) {
        Track(more);
        EXPECT_EQ(May(owner), may) << history->GetTotalDistance(false);
    }
}

TEST_F(Rules, TheMostRecentTargetDecidesTheWeightAndAForceWinsOutright) {
    auto* owner = Piece("owner", ObjectType::Obstacle);
    auto* near = Piece("near", ObjectType::Obstacle);
    auto* far = Piece("far", ObjectType::Obstacle);
    auto weight = [](float factor, bool force) {
        // The second DistanceValue argument is the factor the rule hands back while its target
        // counts. The final flag makes it a force.
        return ScoreObjectCountRule(0, false, 0, DistanceValue(0, factor, 0, 0, false), force);
    };
    for (bool forceFar : {false, true}) {
        // The far target is listed first and still loses when unforced, so recency decides and not
        // list order.
        RulesOf(owner).probabilityAdjustmentMaps = {ObjectRuleMap(far, weight(3, forceFar)),
                                                    ObjectRuleMap(near, weight(0.5f, false))};
        InitCatalogue();
        Track(100);
        Placed(far);
        Track(30);
        Placed(near);
        Track(10);
        // At this point near lies 10 units back and far 40. Unforced, near's 0.5 is the answer and
        // far's 3 is not multiplied in. Forced, far gives FLT_MAX although it is the older of the
        // two.
        float result = RulesOf(owner).ProbabilityAdjustment(history->GetTotalDistance(false));
        EXPECT_FLOAT_EQ(result, forceFar ? FLT_MAX : 0.5f);
    }
    // Targets further back than the rule's distance do not count.
    RulesOf(owner).probabilityAdjustmentMaps = {
        ObjectRuleMap(far, ScoreObjectCountRule(5, false, 0, DistanceValue(0, 3, 0, 0, false), false))};
    InitCatalogue();
    Placed(far);
    // Six units is beyond the rule's 5, so the result falls back to the neutral factor 1 instead
    // of 3.
    Track(6);
    EXPECT_FLOAT_EQ(RulesOf(owner).ProbabilityAdjustment(history->GetTotalDistance(false)), 1);
}

TEST_F(Rules, AWeightMapWithoutATargetSaysSoEachTime) {
    auto* owner = Piece("owner", ObjectType::Obstacle);
    RulesOf(owner).probabilityAdjustmentMaps = {ObjectRuleMap(nullptr, ScoreObjectCountRule())};
    InitCatalogue();
    // Capturing starts after InitCatalogue, so the count below covers the two
    // ProbabilityAdjustment calls alone.
    Platform::LogCapture log;
    EXPECT_FLOAT_EQ(RulesOf(owner).ProbabilityAdjustment(0), 1);
    EXPECT_FLOAT_EQ(RulesOf(owner).ProbabilityAdjustment(0), 1);
    // One error for each call: the message is not held back after its first appearance. The faulty
    // map still yields the neutral 1 both times.
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 2);
    // The double space belongs to the expected text; closing it up would make this check fail.
    EXPECT_TRUE(log.Contains("ObjectRuleMap:ProbabilityAdjustment error: target object  doesn't exist."));
}

TEST_F(Rules, CollidablesNeedEveryPlatformConditionAndAFreeLane) {
    auto* a = Platform("a");
    auto* b = Platform("b");
    auto* onA = Piece<CollidableAppearanceRules>("onA", ObjectType::Coin);
    auto* notA = Piece<CollidableAppearanceRules>("notA", ObjectType::Coin);
    auto* both = Piece<CollidableAppearanceRules>("both", ObjectType::Coin);
    auto* leftOnly = Piece<CollidableAppearanceRules>("leftOnly", ObjectType::Coin);
    leftOnly->lanes = 1;
    // Despite the field's name, true means the piece must stand on the named platform; false means
    // it must not.
    onA->GetComponent<CollidableAppearanceRules>()->avoidPlatforms = {PlatformPlacementRule(a, true)};
    notA->GetComponent<CollidableAppearanceRules>()->avoidPlatforms = {PlatformPlacementRule(a, false)};
    both->GetComponent<CollidableAppearanceRules>()->avoidPlatforms = {PlatformPlacementRule(a, true),
                                                                       PlatformPlacementRule(b, true)};
    InitCatalogue();
    // Both platforms end up in the history, a first and b after it. On the second pass the answers
    // follow b, the latest one placed.
    for (InfiniteObject* platform : {static_cast<InfiniteObject*>(a), static_cast<InfiniteObject*>(b)}) {
        Placed(platform);
        bool onPlatformA = platform == a;
        SCOPED_TRACE(onPlatformA ? "on a" : "on b");
        EXPECT_EQ(May(onA), onPlatformA);
        EXPECT_EQ(May(notA), !onPlatformA);
        // Its two entries demand a and b at once. Since one platform is current at a time, needing
        // every entry to hold refuses it on both.
        EXPECT_FALSE(May(both));
        // Mask 5 is left plus right and shares bit 1 with the piece. Mask 6 on the next line is
        // centre plus right and shares nothing, so the piece is refused.
        EXPECT_TRUE(May(leftOnly, Lanes(5)));
        EXPECT_FALSE(May(leftOnly, Lanes(6)));
    }
}

TEST_F(Rules, PlatformsDuringASectionChangeAndBesideAPendingJunction) {
    auto* plain = Platform("plain");
    auto* junction = Platform("junction");
    junction->leftTurn = true;
    auto* oneToTwo = Platform("1 to 2 or 3 to 4");
    oneToTwo->sectionTransition = true;
    // The change tried below, 1 to 2, is met by the first entries of these two lists.
    oneToTwo->fromSection = {1, 3};
    oneToTwo->toSection = {2, 4};
    auto* oneToThree = Platform("1 to 3");
    oneToThree->sectionTransition = true;
    oneToThree->fromSection = {1};
    oneToThree->toSection = {3};
    auto* any = Platform("any change");
    // With both section lists left empty, a transition piece suits whatever change is under way.
    any->sectionTransition = true;
    InitCatalogue();
    ObjectSpawnData change;
    change.sectionTransition = true;
    change.prevSection = 1;
    change.section = 2;
    // A turn is already waiting here, so another junction is refused while the plain platform may
    // still come.
    ObjectSpawnData pendingTurn;
    pendingTurn.turnSpawned = true;
    struct Case {
        InfiniteObject* platform;
        bool duringChange, normally, besideJunction;
    } cases[] = {{plain, false, true, true},
                 {junction, false, true, false},
                 {oneToTwo, true, false, false},
                 {oneToThree, false, false, false},
                 {any, true, false, false}};
    // Nothing is placed between the questions, so the answers differ only through the spawn data.
    // Transition pieces are refused outside a change, and ordinary ones, the junction included,
    // are refused during it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform->gameObject().name);
        EXPECT_EQ(May(c.platform, change), c.duringChange);
        EXPECT_EQ(May(c.platform, ObjectSpawnData()), c.normally);
        EXPECT_EQ(May(c.platform, pendingTurn), c.besideJunction);
    }
}

TEST_F(Rules, APowerUpWaitsForItsFirstLevel) {
    Platform::Preferences::OpenInMemory();
    auto* data = Platform::GameObject::Create("Data")->AddComponent<Game::DataManager>();
    auto* magnet = Piece<PowerUpAppearanceRules>("magnet", ObjectType::PowerUp, 100);
    magnet->power = Game::PowerUpTypes::CoinMagnet;
    InitCatalogue();
    EXPECT_FALSE(May(magnet));
    data->UpgradePowerUp(Game::PowerUpTypes::CoinMagnet);
    EXPECT_TRUE(May(magnet));
    // The level alone is not enough: with no lane offered, the upgraded power-up is refused again.
    EXPECT_FALSE(May(magnet, Lanes(0)));
}

TEST_F(Rules, SceneryNeedsRoomBehindTheTrackEnd) {
    auto* p = Platform("p");
    auto* twenty = Scenery("twenty", 20);
    auto* longer = Scenery("twenty-one", 21);
    InitCatalogue();
    std::vector<Platform::Vector3> platformSizes, sceneSizes;
    float largest = 0;
    manager->GetObjectSizes(platformSizes, sceneSizes, largest);
    Placed(p);
    Track(100);
    // The true adds to the scenery total. With track at 100 and scenery at 80 the gap is 20, so a
    // piece 20 long fits exactly and one of 21 does not.
    history->AddTotalDistance(80, ObjectLocation::Center, true, 0);
    ObjectSpawnData data; // no margin, no width buffer
    EXPECT_TRUE(May(twenty, data));
    EXPECT_FALSE(May(longer, data));
    // With the width buffer (here the platform's width) there is room for neither.
    data.useWidthBuffer = true;
    EXPECT_FALSE(May(twenty, data));
}

TEST_F(Rules, LinkedSceneryStandsOnlyBesideItsPlatform) {
    auto* plain = Platform("plain");
    auto* bridge = Platform("bridge");
    auto* free = Scenery("free", 1);
    auto* pillar = Scenery("pillar", 1);
    pillar->GetComponent<SceneAppearanceRules>()->linkedPlatforms = {PlatformPlacementRule(bridge, true)};
    InitCatalogue();
    // Nothing is set on the bridge itself; the requirement comes from the pillar's rule naming it.
    EXPECT_TRUE(bridge->LinkedSceneObjectRequired());
    EXPECT_FALSE(plain->LinkedSceneObjectRequired());
    ObjectSpawnData data;
    // The second value is the platform's index among platforms, in the order they were made: plain
    // 0, bridge 1.
    for (auto [platform, local] : {std::pair{plain, 0}, {bridge, 1}}) {
        // The reset comes before each placement, so the pass for the bridge does not build on the
        // objects recorded for plain.
        history->SaveObjectsReset();
        history->ObjectSpawned(local, 0, ObjectLocation::Center, 0, ObjectType::Platform, nullptr);
        Track(10);
        // The link works both ways: the bridge turns away scenery that is not linked to it, and
        // the pillar is refused beside any platform but the bridge.
        EXPECT_EQ(May(free, data), platform == plain) << local;
        EXPECT_EQ(May(pillar, data), platform == bridge) << local;
    }
}

} // namespace
