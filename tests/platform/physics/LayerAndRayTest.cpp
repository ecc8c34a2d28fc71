#include "PhysicsTestScene.h"

#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace Velmora::Tests {
namespace {

using Lines = std::vector<std::string>;

struct LayerCase {
    const char* probeLayer;
    const char* volumeLayer;
    bool cut; // the table says these two layers do not meet
    bool heard;
};

class LayerTable : public ::testing::TestWithParam<LayerCase> {};

TEST_P(LayerTable, TriggersFireOnlyBetweenLayersThatMeet) {
    PhysicsTestGuard guard;
    Engine engine;
    const LayerCase& c = GetParam();
    int probeLayer = Layers::NameToLayer(c.probeLayer), volumeLayer = Layers::NameToLayer(c.volumeLayer);
    if (c.cut) Physics::SetLayerCollision(probeLayer, volumeLayer, false);
    MakeBox("volume", {0, 0, 0}, {2, 2, 2}, true, volumeLayer)->AddComponent<ContactJournal>();
    GameObject* probe = MakeProbe("probe", {0, 0, -3}, probeLayer);
    engine.Step(0.02f);
    probe->GetComponent<Rigidbody>()->MovePosition({0, 0, 0});
    Steps(engine, 2);
    EXPECT_EQ(ContactJournal::lines(), c.heard ? Lines{"volume+probe"} : Lines{});
}

INSTANTIATE_TEST_SUITE_P(Layers, LayerTable,
                         ::testing::Values(LayerCase{"Player", "Default", false, true},
                                           LayerCase{"Player", "Coin", true, false},
                                           LayerCase{"Coin", "Player", true, false},
                                           LayerCase{"Player", "Player", true, false},
                                           LayerCase{"Player", "Obstacle", false, true}));

TEST(LayerTable, ChangingTheTableOrAnObjectsLayerWhileInsideLeavesAndEntersAgain) {
    PhysicsTestGuard guard;
    Engine engine;
    int player = Layers::NameToLayer("Player"), coin = Layers::NameToLayer("Coin");
    MakeBox("volume", {0, 0, 0}, {2, 2, 2}, true, coin)->AddComponent<ContactJournal>();
    GameObject* probe = MakeProbe("probe", {0, 0, 0}, player);
    Steps(engine, 2);
    EXPECT_EQ(ContactJournal::lines(), (Lines{"volume+probe"}));
    Physics::SetLayerCollision(player, coin, false);
    EXPECT_FALSE(Physics::GetLayerCollision(coin, player));
    Steps(engine, 2);
    EXPECT_EQ(ContactJournal::lines(), (Lines{"volume+probe", "volume-probe"}));
    Physics::SetLayerCollision(coin, player, true);
    Steps(engine, 2);
    EXPECT_EQ(ContactJournal::lines(), (Lines{"volume+probe", "volume-probe", "volume+probe"}));
    // Moving the probe to a layer the coin layer does not meet has the same effect.
    Physics::SetLayerCollision(Layers::NameToLayer("Wall"), coin, false);
    probe->SetLayer(Layers::NameToLayer("Wall"));
    Steps(engine, 2);
    EXPECT_EQ(ContactJournal::lines().back(), "volume-probe");
}

struct RayFixture : ::testing::Test {
    PhysicsTestGuard guard;
    Engine engine;
    int wall = Layers::NameToLayer("Wall"), floor = Layers::NameToLayer("Floor");
    void SetUp() override {
        MakeBox("near", {0, 0, 5}, {2, 2, 1}, false, wall);
        MakeBox("far", {0, 0, 10}, {2, 2, 1}, false, floor);
        MakeBox("ghost", {0, 0, 3}, {2, 2, 1}, true, floor);
        MakeBox("hidden", {0, 0, 2}, {2, 2, 1}, false, Layers::NameToLayer("Ignore Raycast"));
    }
};

TEST_F(RayFixture, TheNearestHitOnTheMaskOnly) {
    struct Case {
        unsigned mask;
        bool triggers;
        const char* hit; // null: no hit
        float distance;
    };
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, false, "near", 4.5f},
        {1u << floor, false, "far", 9.5f},
        {1u << floor, true, "ghost", 2.5f},
        {1u << wall, false, "near", 4.5f},
        {Physics::AllLayers, false, "hidden", 1.5f},
        {1u << Layers::NameToLayer("Coin"), true, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool any = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, INFINITY, c.mask, c.triggers);
        ASSERT_EQ(any, c.hit != nullptr) << c.mask;
        if (!any) continue;
        EXPECT_EQ(hit.gameObject()->name, c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    }
}

TEST_F(RayFixture, DistanceDirectionAndStartInsideLimitTheRay) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.4f, 1u << wall));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, 4.6f, 1u << wall));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    // From inside the near box the ray goes on to the far one.
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit, INFINITY, (1u << wall) | (1u << floor)));
    EXPECT_EQ(hit.gameObject()->name, "far");
}

TEST_F(RayFixture, ARaySeesWhatGameCodeMovedThisFrameWithoutAStep) {
    GameObject::Find("far")->transform().SetPosition({0, -20, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, -1, 0}, hit, 50, 1u << floor));
    EXPECT_EQ(hit.gameObject()->name, "far");
    EXPECT_NEAR(hit.distance, 19, 1e-3f);
    // The revive's downward look: straight down, the platform's top.
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
}

TEST_F(RayFixture, BoxesThatComeGoOrChangeLayerBetweenRaysAreSeenAsTheyAreNow) {
    RaycastHit hit;
    unsigned both = (1u << wall) | (1u << floor);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, INFINITY, both));
    EXPECT_EQ(hit.gameObject()->name, "near");
    GameObject* near = GameObject::Find("near");
    near->SetActive(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, INFINITY, both));
    EXPECT_EQ(hit.gameObject()->name, "far");
    MakeBox("new", {0, 0, 7}, {2, 2, 1}, false, floor);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, INFINITY, both));
    EXPECT_EQ(hit.gameObject()->name, "new");
    near->SetActive(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, INFINITY, both));
    EXPECT_EQ(hit.gameObject()->name, "near");
    near->SetLayer(Layers::NameToLayer("Coin"));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, INFINITY, both));
    EXPECT_EQ(hit.gameObject()->name, "new");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, INFINITY, 1u << Layers::NameToLayer("Coin")));
    EXPECT_EQ(hit.gameObject()->name, "near");
}

// Two boxes in one place: the ray takes the one the broadphase lists first (the one made first),
// as a visit of every box in the broadphase's order has it.
TEST(RayTies, OfTwoBoxesInOnePlaceTheFirstMadeIsHit) {
    PhysicsTestGuard guard;
    for (const char* first : {"a", "b"}) {
        Engine engine;
        const char* second = first[0] == 'a' ? "b" : "a";
        MakeBox("other", {3, 0, 5}, {2, 2, 1});
        MakeBox(first, {0, 0, 5}, {2, 2, 1});
        MakeBox(second, {0, 0, 5}, {2, 2, 1});
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
        EXPECT_EQ(hit.gameObject()->name, first);
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    }
}

// Rays look only at the boxes of their layers, pass over triggers they do not take, and try the
// boxes they cross nearest first, stopping early; a visit of those boxes in order, and the plain
// broadphase's visit of every box, must find exactly the same hit, to the bit. The clutter has
// boxes in one place, touching boxes, turned boxes, triggers, layers, and cars of several pieces,
// some moving.
TEST(RayOrder, NearestFirstFindsWhatAVisitOfEveryBoxFinds) {
    PhysicsTestGuard guard;
    Engine engine;
    std::mt19937 random(11);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    const int layers[] = {Layers::NameToLayer("Wall"), Layers::NameToLayer("Floor"), 0};
    for (int i = 0; i < 60; ++i) {
        Vector3 at{uniform(-6, 6), uniform(-2, 2), uniform(0, 60)};
        if (i % 7 == 0 && i > 0) at = GameObject::Find("box" + std::to_string(i - 1))->transform().position();
        if (i % 7 == 1) at.z = std::floor(at.z);
        GameObject* box = MakeBox("box" + std::to_string(i), at, {uniform(0.5f, 3), uniform(0.5f, 3), 1},
                                  i % 9 == 4, layers[i % 3]);
        if (i % 4 == 2) box->transform().SetEulerAngles({0, uniform(0, 90), uniform(0, 30)});
    }
    std::vector<Rigidbody*> cars;
    for (int i = 0; i < 8; ++i) {
        GameObject* car = MakeBox("car" + std::to_string(i), {uniform(-6, 6), 0, uniform(0, 60)},
                                  {1.8f, 1.2f, 4.5f}, false, layers[i % 3]);
        MakeBox("cab" + std::to_string(i), car->transform().position() + Vector3{0, 1, -0.5f},
                {1.5f, 0.8f, 2}, false, layers[(i + 1) % 3], &car->transform());
        auto* rb = car->AddComponent<Rigidbody>();
        rb->SetKinematic(i % 2 == 0);
        rb->SetUseGravity(false);
        cars.push_back(rb);
    }
    RaySweep& sweep = PhysicsWorld::Of(engine).broadphase();
    int hits = 0;
    for (int frame = 0; frame < 20; ++frame) {
        for (std::size_t i = 0; i < cars.size(); ++i)
            if (i % 2) cars[i]->SetVelocity({uniform(-3, 3), 0, uniform(-20, 20)});
        engine.Step(0.02f);
        for (int r = 0; r < 100; ++r) {
            Vector3 origin{uniform(-7, 7), uniform(-2, 2), uniform(-5, 20)};
            Vector3 direction = r % 2 ? Vector3{uniform(-0.2f, 0.2f), uniform(-0.1f, 0.1f), 1}
                                      : Vector3{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
            float length = r % 5 == 0 ? INFINITY : uniform(1, 80);
            unsigned mask = r % 3 ? Physics::AllLayers : (1u << layers[r % 2]);
            bool triggers = r % 4 == 0;
            RaycastHit plain;
            sweep.everyBox = true;
            bool any = Physics::Raycast(origin, direction, plain, length, mask, triggers);
            sweep.everyBox = false;
            for (bool nearestFirst : {true, false}) {
                RaycastHit hit;
                sweep.nearestFirst = nearestFirst;
                ASSERT_EQ(Physics::Raycast(origin, direction, hit, length, mask, triggers), any)
                    << "frame " << frame << " ray " << r << " nearest first " << nearestFirst;
                if (!any) continue;
                EXPECT_EQ(hit.collider, plain.collider) << "frame " << frame << " ray " << r;
                EXPECT_EQ(std::memcmp(&hit.point, &plain.point, sizeof hit.point), 0)
                    << "frame " << frame << " ray " << r;
                EXPECT_EQ(std::memcmp(&hit.normal, &plain.normal, sizeof hit.normal), 0)
                    << "frame " << frame << " ray " << r;
                EXPECT_EQ(std::memcmp(&hit.distance, &plain.distance, sizeof hit.distance), 0);
            }
            hits += any;
        }
    }
    sweep.nearestFirst = true;
    // Most rays hit something, so the search had something to order.
    EXPECT_GT(hits, 500);
}

TEST_F(RayFixture, AHitOnABodyNamesTheColliderOfThePieceHit) {
    GameObject* car = GameObject::Create("car");
    car->transform().SetPosition({10, 0, 0});
    car->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    car->AddComponent<Rigidbody>()->SetUseGravity(false);
    MakeBox("bumper", {10, 0, 2}, {1, 1, 1}, false, wall, &car->transform());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 0, 5}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.gameObject()->name, "bumper");
    EXPECT_EQ(hit.collider->attachedRigidbody(), car->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    // The bumper's layer is masked out: the ray passes it and meets the body's own box.
    ASSERT_TRUE(Physics::Raycast({10, 0, 5}, {0, 0, -1}, hit, INFINITY, 1u << 0));
    EXPECT_EQ(hit.gameObject()->name, "car");
}

TEST(CarriedColliders, ChainsMovedByTheirRootAreFoundWhereTheyAre) {
    PhysicsTestGuard guard;
    Engine engine;
    // Three pieces parented newest-above-oldest, as the track keeps them; the trigger hangs on the oldest.
    GameObject* newest = GameObject::Create("newest");
    GameObject* middle = GameObject::Create("middle", &newest->transform());
    GameObject* oldest = GameObject::Create("oldest", &middle->transform());
    middle->transform().SetLocalPosition({0, 0, -10});
    oldest->transform().SetLocalPosition({0, 0, -10});
    GameObject* volume = MakeBox("volume", {0, 0, 0}, {2, 2, 2}, true, 0, &oldest->transform());
    volume->transform().SetLocalPosition({0, 0, 0});
    volume->AddComponent<ContactJournal>();
    MakeProbe("probe", {0, 0, 0});
    Steps(engine, 2);
    EXPECT_TRUE(ContactJournal::lines().empty());
    // The whole chain moves by its root; the volume, two levels down, reaches the probe.
    newest->transform().SetPosition({0, 0, 20});
    Steps(engine, 2);
    EXPECT_EQ(ContactJournal::lines(), (Lines{"volume+probe"}));
    newest->transform().SetLocalScale({1, 1, 3});
    newest->transform().SetPosition({0, 0, 60});
    Steps(engine, 2);
    EXPECT_EQ(ContactJournal::lines(), (Lines{"volume+probe"}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit, 100, Physics::AllLayers, true));
    // Scaled three times along z by the root: a 6-long box centred on z = 0.
    EXPECT_NEAR(hit.point.z, 3, 1e-3f);
    Bounds b = volume->GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.extents.z, 3, 1e-4f);
    EXPECT_NEAR(b.center.z, 0, 1e-4f);
}

// The body's placement is read before its colliders': its trigger (on its own in the world)
// must still follow, whether a ray or a step comes next.
TEST(CarriedColliders, ATriggerOnABodyPlacedByGameCodeIsFoundWhereItIsNow) {
    PhysicsTestGuard guard;
    Engine engine;
    GameObject* go = MakeBox("volume", {0, 0, 5}, {2, 2, 1}, true);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    engine.Step(0.02f);
    RaycastHit hit;
    for (float z : {10.0f, 20.0f}) {
        go->transform().SetPosition({0, 0, z});
        if (z > 10) engine.Step(0.02f);
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, INFINITY, Physics::AllLayers, true)) << z;
        EXPECT_NEAR(hit.distance, z - 0.5f, 1e-3f);
    }
}

TEST(ColliderBounds, FollowShapeRotationAndScale) {
    PhysicsTestGuard guard;
    Engine engine;
    GameObject* go = MakeBox("box", {1, 2, 3}, {2, 4, 6});
    go->transform().SetEulerAngles({0, 90, 0});
    Bounds b = go->GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.extents.x, 3, 1e-4f);
    EXPECT_NEAR(b.extents.y, 2, 1e-4f);
    EXPECT_NEAR(b.extents.z, 1, 1e-4f);
    GameObject* cap = GameObject::Create("cap");
    auto* c = cap->AddComponent<CapsuleCollider>();
    c->SetRadius(0.5f);
    c->SetHeight(3);
    c->SetDirection(2);
    c->SetCenter({0, 1, 0});
    b = c->bounds();
    EXPECT_NEAR(b.extents.z, 1.5f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);
    EXPECT_NEAR(b.center.y, 1, 1e-4f);
}

} // namespace
} // namespace Velmora::Tests

namespace Velmora::Tests {
namespace {

TEST(CarriedColliders, TurnedParentsTurnTheirCollidersTheEngineWay) {
    PhysicsTestGuard guard;
    Engine engine;
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetEulerAngles({0, 30, 0});
    MakeBox("plank", {0, 0, 0}, {0.5f, 0.5f, 6}, false, 0, &parent->transform());
    GameObject* post = MakeBox("post", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, 0, &parent->transform());
    post->transform().SetLocalPosition({0, 0, 10});
    RaycastHit hit;
    // A yaw of +30 turns +z towards +x: the plank's far end lies at (sin 30, 0, cos 30) * 2.5.
    EXPECT_TRUE(Physics::Raycast({1.25f, 5, 2.165f}, {0, -1, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({-1.25f, 5, 2.165f}, {0, -1, 0}, hit));
    Vector3 expected = parent->transform().TransformPoint({0, 0, 10});
    ASSERT_TRUE(Physics::Raycast(expected + Vector3{0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), post);
    EXPECT_NEAR(hit.point.x, 5, 1e-3f);
}

} // namespace
} // namespace Velmora::Tests

namespace Velmora::Tests {
namespace {

// A carried collider keeps the turn it worked out within its body while both rotations hold; a
// turn must still show, and a move of the body alone must still carry it along.
TEST(CarriedColliders, ABodysColliderFollowsTurnsOfItselfAndOfTheBody) {
    PhysicsTestGuard guard;
    Engine engine;
    GameObject* car = GameObject::Create("car");
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    GameObject* plank = MakeBox("plank", {0, 0, 0}, {0.5f, 0.5f, 4}, false, 0, &car->transform());
    plank->transform().SetLocalPosition({0, 0, 3});
    RaycastHit hit;
    // Whether a ray straight down through (x, z) meets the plank.
    auto meets = [&](float x, float z) {
        return Physics::Raycast({x, 5, z}, {0, -1, 0}, hit) && hit.gameObject() == plank;
    };
    Steps(engine, 3);
    EXPECT_TRUE(meets(0, 4.5f));
    EXPECT_FALSE(meets(1.5f, 3));
    // The car moves, turned as it was: the plank comes along, along z.
    rb->MovePosition({10, 0, 0});
    Steps(engine, 2);
    EXPECT_TRUE(meets(10, 4.5f));
    EXPECT_FALSE(meets(11.5f, 3));
    // Turned within the car: the plank lies across.
    plank->transform().SetLocalEulerAngles({0, 90, 0});
    Steps(engine, 2);
    EXPECT_TRUE(meets(11.5f, 3));
    EXPECT_FALSE(meets(10, 4.5f));
    rb->MovePosition({20, 0, 0});
    Steps(engine, 2);
    EXPECT_TRUE(meets(21.5f, 3));
    EXPECT_FALSE(meets(20, 4.5f));
    // The car turns a quarter: its plank, at (3, 0, 0) from it now, lies along z again.
    rb->MoveRotation(Quaternion::Euler(0, 90, 0));
    Steps(engine, 2);
    EXPECT_TRUE(meets(23, 1.5f));
    EXPECT_FALSE(meets(24.5f, 0));
}

TEST(CarriedColliders, LocalMovesReparentingAndFieldChangesAreAllSeen) {
    PhysicsTestGuard guard;
    Engine engine;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    b->transform().SetPosition({0, 0, 50});
    GameObject* box = MakeBox("box", {0, 0, 10}, {1, 1, 1}, false, 0, &a->transform());
    auto* collider = box->GetComponent<BoxCollider>();
    RaycastHit hit;
    auto nearest = [&] { return Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit) ? hit.point.z : -1.0f; };
    Steps(engine, 2);
    EXPECT_NEAR(nearest(), 9.5f, 1e-3f);
    // A rest of several steps, then each kind of change in turn.
    Steps(engine, 5);
    box->transform().SetLocalPosition({0, 0, 20});
    EXPECT_NEAR(nearest(), 19.5f, 1e-3f);
    box->transform().SetParent(&b->transform(), false);
    EXPECT_NEAR(nearest(), 69.5f, 1e-3f);
    Steps(engine, 3);
    collider->SetSize({1, 1, 5});
    EXPECT_NEAR(nearest(), 67.5f, 1e-3f);
    collider->SetCenter({0, 0, -10});
    EXPECT_NEAR(nearest(), 57.5f, 1e-3f);
    // Turned about: the box's offset of 20 now points back towards the ray.
    b->transform().SetLocalEulerAngles({0, 180, 0});
    EXPECT_NEAR(nearest(), 37.5f, 1e-3f);
}

} // namespace
} // namespace Velmora::Tests
