#include "CollidableFixture.h"

#include "platform/core/Random.h"

#include <set>

namespace Velmora::Testing {
namespace {

using Slot = CollidableObject::SlotPositionPower;
using Slots = std::vector<Slot>;

class CollidableTest : public CollidableFixture {
protected:
    // A copy of a collidable with the given lane flags, made as the catalogue makes one.
    CollidableObject* Collidable(bool left, bool centre, bool right) {
        GameObject* t = Template<CoinObject>("Lanes " + std::to_string(++made), "Coin");
        auto* c = t->GetComponent<CoinObject>();
        c->canSpawnInLeftSlot = left;
        c->canSpawnInCenterSlot = centre;
        c->canSpawnInRightSlot = right;
        return Instantiate(*t)->GetComponent<CoinObject>();
    }
    int made = 0;
};

TEST_F(CollidableTest, LaneFlagsGiveTheSlotListAndMask) {
    LoadTrack(1);
    const Slot L{-1, 0}, C{0, 1}, R{1, 2};
    struct Case {
        bool left, centre, right;
        Slots slots;
        int mask;
    };
    const Case cases[] = {
        {false, false, false, {}, 0},   {true, false, false, {L}, 1},     {false, true, false, {C}, 2},
        {false, false, true, {R}, 4},   {true, true, false, {L, C}, 3},   {true, false, true, {L, R}, 5},
        {false, true, true, {C, R}, 6}, {true, true, true, {L, C, R}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        CollidableObject* o = Collidable(c.left, c.centre, c.right);
        EXPECT_EQ(o->GetSlotPositions(), c.slots);
        EXPECT_EQ(o->GetSlotPositionsMask(), c.mask);
    }
}

TEST_F(CollidableTest, SpawnSlotPicksALaneBothOfferAndDropsTheLanesThePlatformLacks) {
    LoadTrack(1);
    const Vector3 step{LaneWidth, 0, 0};
    struct Case {
        bool left, centre, right;
        int platformLanes;
        std::set<float> offsets;    // every x the result may take, each seen over the seeds
        std::set<int> neverDropped; // lane positions that must still be offered afterwards
    };
    const Case cases[] = {
        {true, true, true, 7, {-LaneWidth, 0, LaneWidth}, {-1, 0, 1}},
        {true, true, true, 2, {0}, {0}},
        {true, true, true, 5, {-LaneWidth, LaneWidth}, {}},
        {true, false, true, 6, {LaneWidth}, {1}},
        {false, true, false, 3, {0}, {0}},
        // Nothing to match, or a platform without lanes: the step itself, the right lane.
        {true, true, true, 0, {LaneWidth}, {-1, 0, 1}},
        {true, false, false, 2, {LaneWidth}, {}},
        {false, false, false, 7, {LaneWidth}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << c.centre << c.right << " on " << c.platformLanes);
        std::set<float> seen;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            Random::Seed(seed);
            CollidableObject* o = Collidable(c.left, c.centre, c.right);
            Vector3 offset = o->GetSpawnSlot(step, c.platformLanes);
            EXPECT_EQ(offset.y, 0);
            EXPECT_EQ(offset.z, 0);
            seen.insert(offset.x);
            std::set<int> left;
            for (const Slot& s : o->GetSlotPositions()) {
                left.insert(s.position);
                // Whatever is still offered was allowed by the flags.
                EXPECT_TRUE(s.position == -1 ? c.left : s.position == 0 ? c.centre : c.right);
            }
            for (int lane : c.neverDropped) EXPECT_TRUE(left.count(lane)) << lane;
            // The mask the rules read stays the template's.
            EXPECT_EQ(o->GetSlotPositionsMask(), (c.left ? 1 : 0) | (c.centre ? 2 : 0) | (c.right ? 4 : 0));
        }
        EXPECT_EQ(seen, c.offsets);
    }
}

TEST_F(CollidableTest, ALaneDroppedOnceStaysDroppedForThatInstance) {
    LoadTrack(1);
    CollidableObject* onlyLeft = Collidable(true, false, false);
    const Vector3 step{LaneWidth, 0, 0};
    EXPECT_EQ(onlyLeft->GetSpawnSlot(step, 2), step);
    EXPECT_TRUE(onlyLeft->GetSlotPositions().empty());
    // Even a platform with the left lane now gets the right-lane offset from it.
    EXPECT_EQ(onlyLeft->GetSpawnSlot(step, 7), step);
    EXPECT_EQ(onlyLeft->GetSlotPositionsMask(), 1);
}

TEST_F(CollidableTest, ReleasingAPlatformReleasesWhatStandsOnItFirst) {
    LoadTrack(2);
    GameObject* coinTemplate = Template<CoinObject>("Coin", "Coin");
    GameObject* wallTemplate = Template<ObstacleObject>("Wall", "Obstacle");
    PlatformObject* first = platforms[0];
    auto* coin = Place<CoinObject>(*coinTemplate, first, 5);
    auto* wall = Place<ObstacleObject>(*wallTemplate, first, 10);
    auto* elsewhere = Place<CoinObject>(*coinTemplate, platforms[1], 5);
    ASSERT_EQ(coin->transform().parent(), &first->transform());
    ASSERT_EQ(coin->GetPlatformParent(), first);
    EXPECT_EQ(first->OnPlatformDeactivation.Count(), 2);

    // Each is off and home while the platform itself is still on.
    std::vector<std::string> seen;
    first->OnPlatformDeactivation.Add([&] {
        seen.push_back(std::string(coin->IsActive() ? "coin on" : "coin off") +
                       (first->IsActive() ? ", platform on" : ""));
    });
    first->Deactivate();
    EXPECT_EQ(seen, (std::vector<std::string>{"coin off, platform on"}));
    for (CollidableObject* c : std::initializer_list<CollidableObject*>{coin, wall}) {
        EXPECT_FALSE(c->IsActive());
        EXPECT_EQ(c->transform().parent(), &pool->transform());
    }
    EXPECT_TRUE(first->OnPlatformDeactivation.Empty());
    EXPECT_TRUE(elsewhere->IsActive());
    EXPECT_EQ(platforms[1]->OnPlatformDeactivation.Count(), 1);

    // Placed again, it subscribes again, once.
    coin->Orient(platforms[1], platforms[1]->transform().position(), Quaternion::Identity());
    EXPECT_EQ(platforms[1]->OnPlatformDeactivation.Count(), 2);
    platforms[1]->Deactivate();
    EXPECT_FALSE(coin->IsActive());
    EXPECT_FALSE(elsewhere->IsActive());
}

// The track's readers (the autopilot, the track hash) take what stands on a platform from its list,
// which must name what the platform's children are, in their order.
TEST_F(CollidableTest, APlatformListsWhatStandsOnItInTheOrderOfItsChildren) {
    LoadTrack(2);
    GameObject* coinTemplate = Template<CoinObject>("Coin", "Coin");
    GameObject* wallTemplate = Template<ObstacleObject>("Wall", "Obstacle");
    PlatformObject* first = platforms[0];
    auto listed = [](const PlatformObject* platform) {
        std::vector<const InfiniteObject*> out;
        for (const auto& standing : platform->GetStanding())
            if (standing && standing->transform().parent() == &platform->transform())
                out.push_back(standing.Get());
        return out;
    };
    auto children = [](const PlatformObject* platform) {
        std::vector<const InfiniteObject*> out;
        for (const Transform* child : platform->transform().children())
            if (const auto* on = child->gameObject().GetComponent<CollidableObject>()) out.push_back(on);
        return out;
    };
    auto* coin = Place<CoinObject>(*coinTemplate, first, 5);
    auto* wall = Place<ObstacleObject>(*wallTemplate, first, 10);
    auto* other = Place<CoinObject>(*coinTemplate, first, 15);
    EXPECT_EQ(listed(first), (std::vector<const InfiniteObject*>{coin, wall, other}));
    EXPECT_EQ(listed(first), children(first));

    // A coin taken leaves the list with the platform's children; placed again, it comes last in both.
    coin->CollectCoin();
    EXPECT_EQ(listed(first), (std::vector<const InfiniteObject*>{wall, other}));
    Drive(2, 0);
    coin->Orient(first, first->transform().position(), Quaternion::Identity());
    EXPECT_EQ(listed(first), (std::vector<const InfiniteObject*>{wall, other, coin}));
    EXPECT_EQ(listed(first), children(first));

    first->Deactivate();
    EXPECT_TRUE(first->GetStanding().empty());
    EXPECT_TRUE(children(first).empty());
}

// A coin built into a piece goes home into the piece once taken, behind what stands there since.
TEST_F(CollidableTest, ACoinBuiltIntoAPlatformComesBackLastInItsListAsAmongItsChildren) {
    LoadTrack(1);
    GameObject* coinTemplate = Template<CoinObject>("Coin", "Coin");
    GameObject* node = GameObject::Create("Piece With A Coin");
    node->SetLayer(Layers::NameToLayer("Platform"));
    node->transform().SetPosition({0, 0, 0});
    GameObject* builtIn = Instantiate(*coinTemplate);
    builtIn->transform().SetParent(&node->transform(), false);
    builtIn->transform().SetLocalPosition({0, 0, 5});
    auto* ground = node->AddComponent<BoxCollider>();
    ground->SetSize({3 * LaneWidth, 1, PlatformLength});
    ground->SetCenter({0, -0.5f, PlatformLength / 2});
    auto* piece = node->AddComponent<PlatformObject>();
    piece->collidableLeftSpawn = piece->collidableCenterSpawn = piece->collidableRightSpawn = true;
    auto* coin = builtIn->GetComponent<CoinObject>();
    EXPECT_EQ(coin->BuiltInto(), piece);
    auto* placed = Place<CoinObject>(*coinTemplate, piece, 10);
    ASSERT_EQ(piece->GetStanding().size(), 2u);
    EXPECT_EQ(piece->GetStanding()[0].Get(), coin);

    coin->CollectCoin();
    Drive(2, 0);
    ASSERT_EQ(coin->transform().parent(), &piece->transform());
    EXPECT_EQ(piece->GetStanding().back().Get(), coin);
    EXPECT_EQ(piece->transform().children().back(), &coin->transform());

    // Released, the piece keeps its own coin and lets go of the one placed on it.
    piece->Deactivate();
    ASSERT_EQ(piece->GetStanding().size(), 1u);
    EXPECT_EQ(piece->GetStanding()[0].Get(), coin);
    EXPECT_EQ(placed->transform().parent(), &pool->transform());
}

TEST_F(CollidableTest, ACollectedCoinOfAPatternGoesBackIntoThePatternAndIsThereNextTime) {
    LoadTrack(2);
    // A pattern: a root collidable holding three coins one behind the other.
    GameObject* pattern = engine->Templates().CreateObject("Coin Row");
    auto* root = pattern->AddComponent<CoinObject>();
    root->rotationSpeed = 0;
    for (int i = 0; i < 3; ++i) {
        GameObject* coin =
            engine->Templates().CreateObject("Coin " + std::to_string(i), &pattern->transform());
        coin->SetLayer(Layers::NameToLayer("Coin"));
        coin->transform().SetLocalPosition({0, 1, 3.0f * i});
        auto* box = coin->AddComponent<BoxCollider>();
        box->SetTrigger(true);
        coin->AddComponent<CoinObject>();
    }
    auto* placed = Place<CoinObject>(*pattern, platforms[0], 8, 2);
    std::vector<CoinObject*> coins;
    placed->gameObject().GetComponentsInChildren(coins);
    coins.erase(coins.begin()); // the root
    ASSERT_EQ(coins.size(), 3u);
    for (CoinObject* c : coins) EXPECT_EQ(c->GetStartParent(), &placed->transform());

    Drive(1.6f); // the runner meets all three
    EXPECT_EQ(data->GetLevelCoins(true), 3);
    for (std::size_t i = 0; i < coins.size(); ++i) {
        EXPECT_FALSE(coins[i]->gameObject().activeSelf()) << i;
        EXPECT_EQ(coins[i]->transform().parent(), &placed->transform()) << i;
    }

    // Released with its platform and used again: every coin is on and in its place.
    platforms[0]->Deactivate();
    placed->Orient(platforms[1], platforms[1]->transform().position() + Vector3{0, 0, 8},
                   Quaternion::Identity());
    placed->Activate();
    for (std::size_t i = 0; i < coins.size(); ++i) {
        EXPECT_TRUE(coins[i]->gameObject().activeInHierarchy()) << i;
        EXPECT_EQ(coins[i]->transform().localPosition(), (Vector3{0, 1, 3.0f * static_cast<float>(i)}));
    }
}

} // namespace
} // namespace Velmora::Testing
