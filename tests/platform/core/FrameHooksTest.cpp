// The frame loop calls each component's per-frame hooks only where its type implements them.

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/car/CarController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::Platform;

namespace {

std::vector<std::string> calls;

class UpdateOnly : public Behaviour {
    VELMORA_COMPONENT(UpdateOnly)
public:
    void OnUpdate() override { calls.push_back("update"); }
};
VELMORA_REGISTER_COMPONENT(UpdateOnly)

// Its hook comes from a registered base.
class LateFromBase : public UpdateOnly {
    VELMORA_COMPONENT(LateFromBase)
public:
    void OnLateUpdate() override { calls.push_back("late"); }
};
VELMORA_REGISTER_COMPONENT(LateFromBase)

// No registration of its own: it reports the type of Behaviour, yet its hooks still run.
class Unregistered : public Behaviour {
public:
    void OnFixedUpdate() override { calls.push_back("fixed"); }
    void OnUpdate() override { calls.push_back("plain update"); }
};

TEST(FrameHooks, ATypeReportsTheFrameHooksItOrABaseImplements) {
    struct Case {
        const ComponentType& type;
        unsigned hooks;
    };
    const Case cases[] = {
        {Transform::StaticType(), 0},
        {BoxCollider::StaticType(), 0},
        {CarController::StaticType(), FixedUpdateHook | LateUpdateHook},
        {UpdateOnly::StaticType(), UpdateHook},
        {LateFromBase::StaticType(), UpdateHook | LateUpdateHook},
        {Behaviour::StaticType(), AllFrameHooks},
    };
    for (const Case& c : cases) EXPECT_EQ(c.type.frameHooks, c.hooks) << c.type.name;
}

TEST(FrameHooks, EveryImplementedHookRunsInAttachOrder) {
    calls.clear();
    Engine engine;
    engine.fixedDeltaTime = 0.02f;
    GameObject* go = GameObject::Create("Hooks");
    go->AddComponent<LateFromBase>();
    auto* unregistered = go->AddComponent<Unregistered>();
    auto* plain = go->AddComponent<UpdateOnly>();
    engine.Step(0);
    calls.clear();
    engine.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"fixed", "update", "plain update", "update", "late"}));
    // Switched off, destroyed: no longer called.
    plain->SetEnabled(false);
    Destroy(unregistered);
    engine.Step(0.02f);
    calls.clear();
    engine.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "late"}));
}

} // namespace
