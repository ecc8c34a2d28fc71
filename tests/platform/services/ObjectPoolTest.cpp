/*
 * Checks a pool that hands out copies of template objects, takes them back and reuses them. The
 * fixture makes two templates, each with a probe component, and a holder object that carries the
 * pool. The probe writes its lifecycle hooks to the fixture's log through a global pointer, so a
 * test can read from the log's order which instance was created, enabled, started or disabled.
 */
#include "platform/services/ObjectPool.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::Platform;

namespace {

// Set for the length of a test. TearDown clears it before the fixture's members are destroyed, so
// hooks that run while the engine shuts down are dropped by Note.
std::vector<std::string>* hooks = nullptr;

class PoolProbe : public Behaviour {
    VELMORA_COMPONENT(PoolProbe)
public:
    std::string label;
    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        // The tests count on a copy having its template's label before OnCreate runs: the first
        // entry of a fresh road is "road:create".
        t.Field("label", &PoolProbe::label);
    }
    void Note(const char* what) {
        if (hooks) hooks->push_back(label + ":" + what);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnDisable() override { Note("disable"); }
};
VELMORA_REGISTER_COMPONENT(PoolProbe)

struct ObjectPoolTest : ::testing::Test {
    std::vector<std::string> log;
    Engine engine;
    ObjectPool* pool = nullptr;
    GameObject* road = nullptr;
    GameObject* car = nullptr;

    void SetUp() override {
        hooks = &log;
        road = Template("road");
        car = Template("car");
        GameObject* holder = GameObject::Create("PoolManager");
        pool = holder->AddComponent<ObjectPool>();
        pool->lists = {{"road", {road}}, {"traffic", {car}}};
    }
    void TearDown() override { hooks = nullptr; }
    // Building a template runs no hooks: the log pointer is already set when SetUp calls this, yet
    // the first test's log begins with its first spawn.
    GameObject* Template(const char* label) {
        GameObject* t = engine.Templates().CreateObject(label);
        t->AddComponent<PoolProbe>()->label = label;
        return t;
    }
    // Names the instance by its spawn so the hooks say which copy ran.
    GameObject* Spawn(GameObject* original, float z, const char* label) {
        // The pool has already run create and enable when it returns, so those two entries carry
        // the template's label and later ones the new label, as in "road:create", "road:enable",
        // "c:start".
        GameObject* go = pool->Spawn(*original, {0, 0, z}, Quaternion::Identity());
        go->GetComponent<PoolProbe>()->label = label;
        return go;
    }
};

TEST_F(ObjectPoolTest, ReusesTheLongestIdleInstanceWithoutRepeatingItsFirstFrame) {
    GameObject* a = pool->Spawn(*road, {0, 0, 10}, Quaternion::Identity());
    GameObject* b = pool->Spawn(*road, {0, 0, 20}, Quaternion::Identity());
    a->GetComponent<PoolProbe>()->label = "a";
    b->GetComponent<PoolProbe>()->label = "b";
    // Start waits for the first step, which is why the labels given after spawning show up in the
    // start entries.
    engine.Step(0.02f);
    EXPECT_NE(a, b);
    EXPECT_EQ(log, (std::vector<std::string>{"road:create", "road:enable", "road:create", "road:enable",
                                             "a:start", "b:start"}));

    log.clear();
    // The order matters: a goes idle before b, so a has to be the first one handed out again.
    EXPECT_TRUE(pool->Despawn(*a));
    EXPECT_TRUE(pool->Despawn(*b));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool->IdleCount(*road), 2);

    GameObject* first = pool->Spawn(*road, {1, 2, 381.3f}, Quaternion::Euler(0, 90, 0));
    GameObject* second = pool->Spawn(*road, {0, 0, 500}, Quaternion::Identity());
    // Both idle copies are taken by now, so this spawn has to create a new one.
    GameObject* third = Spawn(road, 600, "c");
    engine.Step(0.02f);
    // The second step gives a wrongly repeated start another frame in which to show up in the log.
    engine.Step(0.02f);
    EXPECT_EQ(first, a);
    EXPECT_EQ(second, b);
    EXPECT_NE(third, a);
    EXPECT_NE(third, b);
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_NEAR(first->transform().position().z, 381.3f, 1e-4f);
    EXPECT_NEAR(first->transform().position().y, 2, 1e-5f);
    EXPECT_NEAR(first->transform().eulerAngles().y, 90, 1e-3f);
    // Reused instances log enable alone, without create or start; the new copy goes through all
    // three.
    EXPECT_EQ(log, (std::vector<std::string>{"a:disable", "b:disable", "a:enable", "b:enable", "road:create",
                                             "road:enable", "c:start"}));
    // The count covers instances that are out at the moment: two reused and one new.
    EXPECT_EQ(pool->SpawnedCount(*road), 3);
    EXPECT_EQ(pool->IdleCount(*road), 0);
    // The template itself is never touched.
    EXPECT_EQ(road->GetComponent<PoolProbe>()->label, "road");
    EXPECT_TRUE(road->IsTemplate());
}

TEST_F(ObjectPoolTest, KeepsTemplatesApartAndParentsSpawns) {
    GameObject* parent = GameObject::Create("track");
    parent->transform().SetPosition({0, 0, 100});
    GameObject* r = pool->Spawn(*road, {0, 0, 150}, Quaternion::Identity(), &parent->transform());
    EXPECT_EQ(r->transform().parent(), &parent->transform());
    // Spawn takes a world position: 150 under a parent at 100 gives a local 50.
    EXPECT_NEAR(r->transform().localPosition().z, 50, 1e-4f);
    pool->Despawn(*r);
    GameObject* c = pool->Spawn(*car, {0, 0, 0}, Quaternion::Identity());
    EXPECT_NE(c, r); // an idle road is no car
    GameObject* again = pool->Spawn(*road, {0, 0, 0}, Quaternion::Identity());
    EXPECT_EQ(again, r);
    // A reused instance must not stay under the parent of its previous spawn.
    EXPECT_EQ(again->transform().parent(), nullptr);
}

TEST_F(ObjectPoolTest, RefusesForeignAndRepeatedDespawnsAndForgetsDestroyedInstances) {
    LogCapture capture;
    GameObject* stranger = GameObject::Create("stranger");
    EXPECT_FALSE(pool->Despawn(*stranger));
    // A refused object is left as it was, still active.
    EXPECT_TRUE(stranger->activeSelf());
    GameObject* r = pool->Spawn(*road, {}, Quaternion::Identity());
    EXPECT_TRUE(pool->Despawn(*r));
    EXPECT_FALSE(pool->Despawn(*r));
    // One warning comes from the stranger and one from the second despawn of r.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(capture.Contains("\"stranger\" was not spawned"));

    engine.Destroy(r);
    // The step lets the destruction take effect; r must not be dereferenced afterwards.
    engine.Step(0.02f);
    GameObject* fresh = pool->Spawn(*road, {}, Quaternion::Identity());
    EXPECT_TRUE(fresh->activeInHierarchy());
    // The destroyed copy was idle when it went, so the pool has to drop it from the idle ones and
    // not hand it out; the single spawned instance is the fresh one.
    EXPECT_EQ(pool->IdleCount(*road), 0);
    EXPECT_EQ(pool->SpawnedCount(*road), 1);
}

TEST_F(ObjectPoolTest, HolderAndListsAreFoundByName) {
    LogCapture capture;
    EXPECT_EQ(ObjectPool::Find("PoolManager"), pool);
    ASSERT_NE(pool->List("traffic"), nullptr);
    EXPECT_EQ((*pool->List("traffic"))[0].Get(), car);
    EXPECT_EQ(pool->List("boats"), nullptr);
    EXPECT_EQ(ObjectPool::Find("Nowhere"), nullptr);
    // The unknown list and the unknown holder each return null and log one error.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    EXPECT_TRUE(capture.Contains("\"boats\""));
}

} // namespace
