#include "platform/core/CachedComponent.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

using namespace Velmora::Platform;

namespace {

class Gauge : public Behaviour {
    VELMORA_COMPONENT(Gauge)
};
VELMORA_REGISTER_COMPONENT(Gauge)

class OtherPart : public Behaviour {
    VELMORA_COMPONENT(OtherPart)
};
VELMORA_REGISTER_COMPONENT(OtherPart)

// Whatever happens to the objects and their components, the cache answers as GetComponent does.
TEST(CachedComponent, AnswersAsGetComponentThroughDestroysReplacementsAndReactivation) {
    Engine engine;
    GameObject* car = GameObject::Create("car");
    GameObject* other = GameObject::Create("other");
    CachedComponent<Gauge> cache;
    auto same = [&](GameObject* go, Gauge* expected) {
        Gauge* found = cache.Of(*go);
        EXPECT_EQ(found, go->GetComponent<Gauge>());
        EXPECT_EQ(found, expected);
    };

    car->AddComponent<OtherPart>();
    same(car, nullptr);
    Gauge* first = car->AddComponent<Gauge>();
    same(car, first); // found once there is one
    Gauge* second = car->AddComponent<Gauge>();
    same(car, first); // a later one does not come before it

    // A pooled object goes off and on again with the same parts.
    car->SetActive(false);
    same(car, first);
    car->SetActive(true);
    engine.Step(0.02f);
    same(car, first);

    // Destroyed, it is still there until the end of the frame, then the next one answers.
    Destroy(first);
    same(car, first);
    engine.Step(0.02f);
    same(car, second);

    // Asked about another object, it answers for that one.
    Gauge* others = other->AddComponent<Gauge>();
    same(other, others);
    same(car, second);

    // The whole object gone: a new one in its place has parts of its own.
    Destroy(car);
    engine.Step(0.02f);
    GameObject* next = GameObject::Create("next");
    same(next, nullptr);
    Gauge* nexts = next->AddComponent<Gauge>();
    same(next, nexts);
    EXPECT_EQ(cache.Of(static_cast<const GameObject*>(nullptr)), nullptr);
}

} // namespace
