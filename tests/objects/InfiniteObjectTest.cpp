// The pieces' own behaviour: placement offsets, switching on and off, sections, the curve point,
// and a platform's collidable positions, lanes and release event.

#include "objects/PlatformObject.h"
#include "objects/SceneObject.h"
#include "objects/VelmoraKitUtility.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/ParticleSystem.h"
#include "player/PlayerController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora;
using namespace Velmora::InfiniteObjects;
using Platform::GameObject;
using Platform::Quaternion;
using Platform::Vector3;

namespace {

// Set only while a test records. It must go back to null before the test's local vector dies,
// because recorders can still be disabled after that.
std::vector<std::string>* switchedOff = nullptr;

class OffRecorder : public Platform::Behaviour {
public:
    void OnDisable() override {
        if (switchedOff) switchedOff->push_back(gameObject().name);
    }
};

struct Pieces : ::testing::Test {
    Platform::Engine engine;
    // The node is moved before T is added, because the tests take the position a piece has at its
    // creation as its start offset. A renderer is added first too, so it is already there when T
    // arrives.
    template <typename T> T* Make(const char* name, Vector3 at = {}) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        go->AddComponent<Platform::MeshRenderer>();
        return go->AddComponent<T>();
    }
};

// Rotations leave small rounding errors, so positions are compared axis by axis with a tolerance.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The start position acts as an offset from the target. A yaw of 90 turns +X into -Z and +Z into
// +X, so (0, 2, 3) becomes (3, 2, 0): the height stays, and the piece lands at (10, 0, 20) plus
// that.
TEST_F(Pieces, OrientTurnsTheStartOffsetByTheYawOnly) {
    struct Case {
        Vector3 start, euler, expected;
    } cases[] = {
        {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}},
        {{1, 0, 0}, {0, 90, 0}, {0, 0, -1}},
        {{0, 2, 3}, {0, 90, 0}, {3, 2, 0}},
        // Pitch and roll of the given rotation change nothing.
        {{1, 0, 0}, {30, 90, 45}, {0, 0, -1}},
        {{0, 0, 1}, {0, 180, 0}, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        auto* piece = Make<SceneObject>("piece", c.start);
        piece->Orient(Vector3(10, 0, 20), Quaternion::Euler(c.euler));
        ExpectNear(piece->transform().position(), Vector3(10, 0, 20) + c.expected);
        // The rotation is the start rotation turned about the vertical only.
        ExpectNear(piece->transform().up(), Vector3::Up());
        EXPECT_NEAR(piece->transform().eulerAngles().y, std::fmod(c.euler.y + 360, 360.0f), 1e-3f);
    }
}

TEST_F(Pieces, OrientOnAPlatformHangsThePieceUnderItAtTheWorldTarget) {
    auto* platform = Make<PlatformObject>("platform", {0, 0, 0});
    platform->Orient(Vector3(5, 1, 5), Quaternion::Euler(0, 90, 0));
    auto* coin = Make<SceneObject>("coin", {0, 1, 0});
    // The target is a world position even though the platform is moved and turned. The coin's
    // start offset adds only its height of 1, so (5, 1, 8) becomes (5, 2, 8).
    coin->Orient(platform, Vector3(5, 1, 8), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(coin->transform().parent(), &platform->transform());
    ExpectNear(coin->transform().position(), Vector3(5, 2, 8));
}

TEST_F(Pieces, SectionsLimitWhereATemplateMayAppear) {
    auto* any = Make<SceneObject>("any");
    any->Init();
    auto* some = Make<SceneObject>("some");
    // The list is unsorted and holds 5 twice, and the lookup must cope with both. The other piece
    // has an empty list, which means no limit, even for section -1.
    some->sections = {5, 2, 5};
    some->Init();
    for (int section : {-1, 0, 1, 2, 5, 7}) {
        EXPECT_TRUE(any->CanSpawnInSection(section)) << section;
        EXPECT_EQ(some->CanSpawnInSection(section), section == 2 || section == 5) << section;
    }
}

TEST_F(Pieces, OptimisedDeactivationSwitchesRenderersAndCollidersNotObjects) {
    GameObject* go = GameObject::Create("light");
    auto* renderer = go->AddComponent<Platform::MeshRenderer>();
    go->AddComponent<SceneObject>();
    // The flag is designer data: set it before the piece is created, as a copy would have it.
    GameObject* copy = GameObject::Create("optimised");
    // Components added to an inactive object wake up when it is switched on, so the flag is
    // already set when the piece first reads it.
    copy->SetActive(false);
    auto* r2 = copy->AddComponent<Platform::MeshRenderer>();
    auto* piece = copy->AddComponent<SceneObject>();
    piece->optimizeDeactivation = true;
    copy->SetActive(true);
    ASSERT_TRUE(piece->IsActive());
    piece->Deactivate();
    // The object itself stays active; only its renderer and the piece component are disabled. For
    // such a piece IsActive therefore says something other than activeSelf.
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_FALSE(r2->enabled());
    EXPECT_FALSE(piece->enabled());
    EXPECT_FALSE(piece->IsActive());
    piece->Activate();
    EXPECT_TRUE(r2->enabled());
    EXPECT_TRUE(piece->IsActive());
    (void)renderer;
}

TEST_F(Pieces, SwitchingAHierarchyOffGoesDeepestFirst) {
    std::vector<std::string> order;
    switchedOff = &order;
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", &root->transform());
    GameObject* a1 = GameObject::Create("a1", &a->transform());
    GameObject* b = GameObject::Create("b", &root->transform());
    for (GameObject* go : {root, a, a1, b}) go->AddComponent<OffRecorder>();
    VelmoraKitUtility::ActiveRecursively(root->transform(), false);
    switchedOff = nullptr;
    // Children go before their parent and siblings keep their order, so a1 precedes a, and the
    // root comes last.
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "a", "b", "root"}));
    // Each object's own flag is cleared. Switching off the root alone would leave the flags of its
    // children set.
    for (GameObject* go : {root, a, a1, b}) EXPECT_FALSE(go->activeSelf());
    VelmoraKitUtility::ActiveRecursively(root->transform(), true);
    for (GameObject* go : {root, a, a1, b}) EXPECT_TRUE(go->activeSelf());
}

TEST_F(Pieces, ADestroyedPieceLetsThePlayersCrashEffectGo) {
    GameObject* playerObject = GameObject::Create("player");
    auto* player = playerObject->AddComponent<Player::PlayerController>();
    auto* piece = Make<PlatformObject>("prebuilt");
    // The effect hangs under the piece, as it would after a crash, so destroying the piece would
    // take the player's effect with it unless it is detached first.
    GameObject* effect = GameObject::Create("crash", &piece->transform());
    player->collisionParticleSystem = effect->AddComponent<Platform::ParticleSystem>();
    Platform::Ref<GameObject> pieceRef = &piece->gameObject();
    piece->EnableDestroyOnDeactivation();
    piece->Deactivate();
    // The check for the destroyed piece comes after one frame; the reference is empty by then,
    // while the effect lives on without a parent.
    engine.Step(0.02f);
    EXPECT_FALSE(pieceRef);
    ASSERT_TRUE(player->collisionParticleSystem);
    EXPECT_EQ(effect->transform().parent(), nullptr);
}

TEST_F(Pieces, DeactivationReturnsThePieceUnderItsStartParentUnlinked) {
    GameObject* pool = GameObject::Create("pool");
    auto* older = Make<PlatformObject>("older");
    auto* newer = Make<PlatformObject>("newer");
    // The pool becomes the start parent. Linking to the newer platform then moves the piece under
    // that one, and Deactivate must undo both the move and the link.
    older->SetParent(&pool->transform());
    older->SetInfiniteObjectParent(newer);
    EXPECT_EQ(older->transform().parent(), &newer->transform());
    older->Deactivate();
    EXPECT_EQ(older->transform().parent(), &pool->transform());
    EXPECT_EQ(older->GetInfiniteObjectParent(), nullptr);
    EXPECT_FALSE(older->IsActive());
}

TEST(VelmoraKitUtility, BezierPointMeetsItsEndsAndMidpoint) {
    Vector3 p0(0, 0, 0), p1(2, 4, 0), p2(4, 0, 8);
    ExpectNear(VelmoraKitUtility::CalculateBezierPoint(p0, p1, p2, 0), p0);
    ExpectNear(VelmoraKitUtility::CalculateBezierPoint(p0, p1, p2, 1), p2);
    // At one half the weights are 1/4, 1/2 and 1/4, which gives (8, 8, 8) / 4 = (2, 2, 2) here.
    // The curve passes the ends but is only pulled towards p1.
    ExpectNear(VelmoraKitUtility::CalculateBezierPoint(p0, p1, p2, 0.5f), (p0 + 2 * p1 + p2) * 0.25f);
}

TEST_F(Pieces, APlatformTakesCollidablesUntilEveryPositionIsUsed) {
    auto* platform = Make<PlatformObject>("three");
    platform->collidablePositions = 3;
    EXPECT_TRUE(platform->CanSpawnCollidable());
    for (int pos = 0; pos < 3; ++pos) {
        EXPECT_TRUE(platform->CanSpawnCollidable(pos));
        // Asking does not use up a position; it is taken only when the spawn is reported.
        platform->CollidableSpawned(pos);
        EXPECT_FALSE(platform->CanSpawnCollidable(pos));
    }
    EXPECT_FALSE(platform->CanSpawnCollidable());
    // Placing the platform again frees its positions, so a reused platform starts empty.
    platform->Orient(Vector3(), Quaternion::Identity());
    EXPECT_TRUE(platform->CanSpawnCollidable());

    auto* none = Make<PlatformObject>("none");
    // Without a number of positions set, a platform takes no collidables at all.
    EXPECT_FALSE(none->CanSpawnCollidable());
}

TEST_F(Pieces, LaneFlagsMakeTheLaneMask) {
    struct Case {
        bool left, centre, right;
        int mask;
    } cases[] = {
        {true, false, true, 5}, {false, true, false, 2}, {true, true, true, 7}, {false, false, false, 0}};
    for (const auto& c : cases) {
        GameObject* go = GameObject::Create("lanes");
        // The mask is built when the component wakes up, so the flags have to be set while the
        // object is off. Left counts 1, centre 2 and right 4, so left and right together give 5.
        go->SetActive(false);
        auto* p = go->AddComponent<PlatformObject>();
        p->collidableLeftSpawn = c.left;
        p->collidableCenterSpawn = c.centre;
        p->collidableRightSpawn = c.right;
        go->SetActive(true);
        EXPECT_EQ(p->GetSlotsAvailable(), c.mask);
    }
}

TEST_F(Pieces, ReleasingAPlatformReleasesWhatStandsOnItFirstAndOnce) {
    auto* platform = Make<PlatformObject>("platform");
    std::vector<std::string> log;
    for (const char* name : {"a", "b", "c"})
        platform->OnPlatformDeactivation.Add([&log, name, platform] {
            // A listener that ran after the platform had gone inactive would add " late" to its
            // entry and fail the comparison below.
            log.push_back(std::string(name) + (platform->IsActive() ? "" : " late"));
        });
    platform->Deactivate();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    // A second release must not call the listeners again, or whatever stood on the platform would
    // be released twice.
    platform->Deactivate();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(Pieces, APlatformWithoutADirectionRunsStraightAndSaysSo) {
    Platform::LogCapture log;
    GameObject* go = GameObject::Create("lost");
    go->SetActive(false);
    auto* p = go->AddComponent<PlatformObject>();
    p->straight = false;
    // Waking up is what checks the direction. With straight cleared and no turn chosen, the
    // platform logs the problem and sets straight again, so the capture has to exist before this
    // line.
    go->SetActive(true);
    EXPECT_TRUE(log.Contains("lost has no direction set."));
    EXPECT_TRUE(p->straight);
}

TEST_F(Pieces, ACurvedJunctionIsReportedButKept) {
    Platform::LogCapture log;
    auto* p = Make<PlatformObject>("bend");
    p->curveLength = 12;
    // A curve can bend only one way, so both turns together with a curve length are a
    // contradiction. Init reports it but carries on, and the object type is still set afterwards.
    p->leftTurn = p->rightTurn = true;
    p->Init();
    EXPECT_TRUE(
        log.Contains("Error: curved platform turns do not allow branching, select either left turn or right "
                     "turn (affecting object bend) "));
    EXPECT_EQ(p->GetObjectType(), Game::ObjectType::Platform);
    auto* s = Make<SceneObject>("tree");
    s->Init();
    EXPECT_EQ(s->GetObjectType(), Game::ObjectType::Scene);
}

} // namespace
