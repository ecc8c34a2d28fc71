/*
 * Checks the life of game objects and their components: hook order, activation, delayed
 * destruction, lookup, copying from templates and parenting. Recorder writes the hooks it
 * overrides as "label:hook" into the log that the fixture publishes through journal, and tests
 * compare that log with the exact sequence they expect, often clearing it first to leave out
 * earlier hooks. Starts, updates and late updates need an Engine step, while creating, enabling
 * and disabling are logged at once by the call that causes them.
 */
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::Platform;

namespace {

std::vector<std::string>* journal = nullptr;

class Recorder : public Behaviour {
    VELMORA_COMPONENT(Recorder)
public:
    std::string label = "r";
    Ref<GameObject> target;
    Ref<Recorder> peer;
    std::vector<Ref<GameObject>> targets;
    int updates = 0;
    int priority = 0;
    int StartPriority() const override { return priority; }
    static void Describe(TypeBuilder& t) {
        // The base description comes first, then the four fields that the template test expects to
        // find in a copy. updates and priority are not described.
        Behaviour::Describe(t);
        t.Field("label", &Recorder::label).Field("target", &Recorder::target).Field("peer", &Recorder::peer);
        t.Field("targets", &Recorder::targets);
    }
    void Note(const char* what) {
        if (journal) journal->push_back(label + ":" + what);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override {
        ++updates;
        Note("update");
    }
    void OnLateUpdate() override { Note("late"); }
    void OnDestroy() override { Note("destroy"); }
};
VELMORA_REGISTER_COMPONENT(Recorder)

class Manager : public Behaviour, public Singleton<Manager> {
    VELMORA_COMPONENT(Manager)
public:
    void OnCreate() override { instance = this; }
};
VELMORA_REGISTER_COMPONENT(Manager)

// Spawns an object from its frame hook, once.
class Spawner : public Behaviour {
    VELMORA_COMPONENT(Spawner)
public:
    bool done = false;
    void OnUpdate() override {
        // The hook runs every frame, so without the flag each step would add another child.
        if (done) return;
        done = true;
        auto* r = GameObject::Create("child")->AddComponent<Recorder>();
        r->label = "spawned";
    }
};
VELMORA_REGISTER_COMPONENT(Spawner)

struct ObjectModel : ::testing::Test {
    std::vector<std::string> log;
    Engine engine;
    void SetUp() override { journal = &log; }
    // Runs before the members are destroyed, so a hook called while the engine goes down writes
    // nothing. log is also declared before engine and therefore outlives it.
    void TearDown() override { journal = nullptr; }
    Recorder* Make(const char* label, Transform* parent = nullptr) {
        auto* go = GameObject::Create(label, parent);
        auto* r = go->AddComponent<Recorder>();
        r->label = label;
        return r;
    }
};

TEST_F(ObjectModel, LifecycleRunsInOrderAndStartOnce) {
    Make("a");
    engine.Step(0.02f);
    engine.Step(0.02f);
    // label is set after AddComponent, so creation hooks log with the default label
    std::vector<std::string> expected = {"r:create", "r:enable", "a:start", "a:update",
                                         "a:late",   "a:update", "a:late"};
    EXPECT_EQ(log, expected);
}

TEST_F(ObjectModel, ObjectMadeDuringFrameStartsBeforeItsFirstUpdate) {
    GameObject::Create("spawner")->AddComponent<Spawner>();
    engine.Step(0.02f);
    // The child appeared during this step's updates: it is created and enabled at once, but its
    // start, update and late update wait for the next step.
    EXPECT_EQ(log, (std::vector<std::string>{"r:create", "r:enable"}));
    log.clear();
    engine.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"spawned:start", "spawned:update", "spawned:late"}));
}

TEST_F(ObjectModel, StartsRunByPriorityThenSceneOrder) {
    // Scene order: a, b (with child b1), c; the priorities reorder a and c across b.
    Make("a")->priority = 10;
    Recorder* b = Make("b");
    Make("b1", &b->transform())->priority = -1;
    Make("c")->priority = -1;
    Make("d");
    // The priorities were set after AddComponent, so the order must be worked out when the step
    // runs the starts.
    log.clear();
    engine.Step(0.02f);
    std::vector<std::string> starts;
    for (const auto& line : log)
        if (line.ends_with(":start")) starts.push_back(line);
    // Lower priorities come first: b1 and c share -1 and keep scene order, b and d follow with 0,
    // and a with 10 is last.
    EXPECT_EQ(starts, (std::vector<std::string>{"b1:start", "c:start", "b:start", "d:start", "a:start"}));
}

TEST_F(ObjectModel, InactiveObjectsAndDisabledBehavioursGetNoHooks) {
    Recorder* parent = Make("p");
    Recorder* child = Make("c", &parent->transform());
    Recorder* off = Make("off");
    off->SetEnabled(false);
    engine.Step(0.02f);
    log.clear();

    parent->gameObject().SetActive(false);
    EXPECT_FALSE(child->gameObject().activeInHierarchy());
    EXPECT_TRUE(child->gameObject().activeSelf());
    // Only the parent was switched off, yet the child gets the hook too, after its parent.
    EXPECT_EQ(log, (std::vector<std::string>{"p:disable", "c:disable"}));
    log.clear();
    engine.Step(0.02f);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(off->updates, 0);

    parent->gameObject().SetActive(true);
    off->SetEnabled(true);
    EXPECT_EQ(log, (std::vector<std::string>{"p:enable", "c:enable", "off:enable"}));
    log.clear();
    engine.Step(0.02f);
    // p and c had their start in the first step and are not started again. off was disabled then,
    // so its start comes now, before any update.
    EXPECT_EQ(log.front(), "off:start");
}

TEST_F(ObjectModel, CreationHookWaitsForActivation) {
    auto* go = GameObject::Create("sleeper");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    // Adding a component to an inactive object holds back both hooks until the object is
    // activated.
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r:create", "r:enable"}));
    (void)r;
}

TEST_F(ObjectModel, DestroyTakesEffectAtEndOfFrameAndRefsReadNone) {
    Recorder* r = Make("d");
    Recorder* child = Make("dc", &r->transform());
    Ref<GameObject> ref = &r->gameObject();
    Ref<Recorder> childRef = child;
    engine.Step(0.02f);
    Destroy(&r->gameObject());
    // Destroy only marks the object: the reference stays valid until the step ends, but Find
    // already passes it over.
    EXPECT_TRUE(ref);
    EXPECT_EQ(GameObject::Find("d"), nullptr);
    engine.Step(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(engine.ActiveScene().objects().size(), 0u);
}

TEST_F(ObjectModel, SingletonIsClearedWithItsObject) {
    auto* go = GameObject::Create("manager");
    auto* m = go->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance.Get(), m);
    Destroy(go);
    engine.Step(0.02f);
    // Manager does not reset instance itself; the reference reads none once its object is gone.
    EXPECT_FALSE(Manager::instance);
}

TEST_F(ObjectModel, FindByNameAndTagSkipsInactive) {
    auto* a = GameObject::Create("car");
    a->tag = "kocsi";
    auto* b = GameObject::Create("car2");
    b->tag = "kocsi";
    b->SetActive(false);
    EXPECT_EQ(GameObject::Find("car"), a);
    EXPECT_EQ(GameObject::Find("car2"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("kocsi"), a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("kocsi").size(), 1u);
    EXPECT_EQ(engine.ActiveScene().Find("car2", true), b);
}

TEST_F(ObjectModel, InstantiateCopiesFieldsRemapsInnerRefsAndRunsHooks) {
    Scene& lib = engine.Templates();
    GameObject* root = lib.CreateObject("template");
    GameObject* inner = lib.CreateObject("inner", &root->transform());
    GameObject* outside = GameObject::Create("outside");
    inner->transform().SetLocalPosition({1, 2, 3});
    auto* rc = root->AddComponent<Recorder>();
    rc->label = "copy";
    rc->target = inner;
    // outside lies beyond the copied tree, so the copy must keep pointing at it, whereas a
    // reference to inner has to lead to the copy's own inner object.
    rc->targets = {inner, outside};
    auto* ic = inner->AddComponent<Recorder>();
    ic->label = "innercopy";
    ic->SetEnabled(false);
    rc->peer = ic;
    EXPECT_TRUE(log.empty()) << "templates are dormant";

    GameObject* copy = Instantiate(*root, Vector3{10, 0, 0}, Quaternion::Identity());
    auto* cc = copy->GetComponent<Recorder>();
    ASSERT_NE(cc, rc);
    EXPECT_EQ(cc->label, "copy");
    ASSERT_TRUE(cc->target);
    EXPECT_NE(cc->target.Get(), inner);
    EXPECT_EQ(cc->target->name, "inner");
    EXPECT_TRUE(cc->target->transform().IsChildOf(&copy->transform()));
    EXPECT_EQ(cc->targets[1].Get(), outside);
    EXPECT_EQ(cc->peer->gameObject().transform().parent(), &copy->transform());
    EXPECT_FALSE(cc->peer->enabled());
    // The root copy stands at x 10 without rotation and inner keeps its local (1, 2, 3), which
    // gives (11, 2, 3).
    EXPECT_EQ(cc->target->transform().position(), (Vector3{11, 2, 3}));
    // Both copies are created; only the enabled one is enabled.
    EXPECT_EQ(log, (std::vector<std::string>{"copy:create", "copy:enable", "innercopy:create"}));
    EXPECT_EQ(rc->target.Get(), inner) << "the template is never changed";
}

TEST_F(ObjectModel, ParentingWithAndWithoutKeepingWorldPose) {
    auto* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    struct Case {
        bool keepWorld;
        Vector3 expectedWorld;
    };
    // With the world pose kept, the child stays at (0, 0, 5). Otherwise (0, 0, 5) becomes its
    // local position: the parent's yaw of 90 turns it into (5, 0, 0), and the parent's x of 10
    // makes it (15, 0, 0).
    for (Case c : {Case{true, {0, 0, 5}}, Case{false, {15, 0, 0}}}) {
        auto* child = GameObject::Create("child");
        child->transform().SetPosition({0, 0, 5});
        child->transform().SetParent(&parent->transform(), c.keepWorld);
        EXPECT_TRUE(Vector3::Approximately(child->transform().position(), c.expectedWorld))
            << "keepWorld " << c.keepWorld;
        Vector3 back = child->transform().InverseTransformPoint(child->transform().TransformPoint({1, 2, 3}));
        EXPECT_TRUE(Vector3::Approximately(back, {1, 2, 3}));
    }
}

} // namespace
