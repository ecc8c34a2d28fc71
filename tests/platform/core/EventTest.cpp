/*
 * Checks how Event keeps and calls its subscribers, which are either an object paired with a
 * member function or a callable known by the id that Add returns. The Listener tests record calls
 * in a shared log, so order and number are compared together. The Subscriber tests add an Engine,
 * because a subscription tied to a component or game object has to end when that object is
 * destroyed, even in the middle of a raise.
 */
#include "platform/core/Event.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::Platform;

namespace {

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    // RemoveOther and AddOther dereference source without a check, so both pointers must be set
    // before either is subscribed. Listeners that only use OnPause leave them null.
    Event<bool>* source = nullptr;
    Listener* other = nullptr;
    void OnPause(bool p) { log->push_back(name + (p ? "+" : "-")); }
    void RemoveOther(bool) {
        log->push_back(name + ":remove");
        source->Remove(other, &Listener::OnPause);
    }
    void AddOther(bool) {
        log->push_back(name + ":add");
        source->Add(other, &Listener::OnPause);
    }
};

TEST(Event, CallsInSubscriptionOrderAndRemovesByPair) {
    std::vector<std::string> log;
    Event<bool> ev;
    Listener a{&log, "a"}, b{&log, "b"};
    ev.Raise(true); // empty: nothing
    ev.Add(&a, &Listener::OnPause);
    ev.Add(&b, &Listener::OnPause);
    ev.Raise(true);
    ev.Remove(&a, &Listener::OnPause);
    ev.Remove(&a, &Listener::OnPause); // twice is harmless
    ev.Raise(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "b+", "b-"}));
    EXPECT_FALSE(ev.Contains(&a, &Listener::OnPause));
    EXPECT_TRUE(ev.Contains(&b, &Listener::OnPause));
}

TEST(Event, RaiseUsesTheListAsItStoodWhenItBegan) {
    std::vector<std::string> log;
    Event<bool> ev;
    Listener late{&log, "late"};
    Listener victim{&log, "victim"};
    Listener remover{&log, "remover", &ev, &victim};
    Listener adder{&log, "adder", &ev, &late};
    ev.Add(&remover, &Listener::RemoveOther);
    ev.Add(&adder, &Listener::AddOther);
    ev.Add(&victim, &Listener::OnPause);
    ev.Raise(true);
    // The victim was removed during the raise but is still called by it; the late one is not.
    EXPECT_EQ(log, (std::vector<std::string>{"remover:remove", "adder:add", "victim+"}));
    log.clear();
    ev.Remove(&remover, &Listener::RemoveOther);
    ev.Remove(&adder, &Listener::AddOther);
    ev.Raise(false);
    // The second raise sees the edits made during the first: victim is gone, and late, added once,
    // is called once.
    EXPECT_EQ(log, (std::vector<std::string>{"late-"}));
}

TEST(Event, CallablesRemoveByIdAndCopiesListenToNobody) {
    Event<> ev;
    int calls = 0;
    int id = ev.Add([&] { ++calls; });
    Event<> copy = ev;
    copy.Raise();
    ev.Raise();
    ev.Remove(id);
    ev.Raise();
    // Only the middle raise counts: the copy took over no subscribers, and the last raise comes
    // after the removal.
    EXPECT_EQ(calls, 1);
}

TEST(Event, RemoveAllLeavesNobody) {
    std::vector<std::string> log;
    Event<bool> ev;
    Listener a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
    for (Listener* l : {&a, &b, &c}) ev.Add(l, &Listener::OnPause);
    ev.RemoveAll();
    ev.Raise(true);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(ev.Empty());
}

class Subscriber : public Component {
public:
    int* calls = nullptr;
    void OnPause(bool) { ++*calls; }
};

TEST(Event, ADestroyedSubscriberIsNeverCalled) {
    Engine engine;
    Event<bool> ev;
    int calls = 0, callableCalls = 0;
    // Two that forget to unsubscribe and one that stays, with a callable tied to the first.
    GameObject* gone = GameObject::Create("gone");
    GameObject* alsoGone = GameObject::Create("also gone");
    GameObject* stays = GameObject::Create("stays");
    for (GameObject* go : {gone, alsoGone, stays}) {
        auto* s = go->AddComponent<Subscriber>();
        s->calls = &calls;
        ev.Add(s, &Subscriber::OnPause);
    }
    // The second argument ties the lambda to the component, so the entry ends with it although the
    // lambda never uses it.
    ev.Add([&](bool) { ++callableCalls; }, gone->GetComponent<Subscriber>());
    ev.Raise(true);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(callableCalls, 1);

    Subscriber* stale = gone->GetComponent<Subscriber>();
    Destroy(gone);
    Destroy(alsoGone);
    engine.Step(0.02f);
    // Four entries became one: two subscribers and the callable tied to the first went with their
    // objects.
    EXPECT_EQ(ev.Count(), 1);
    // A dead entry is not what Remove or Contains find, even at a reused address.
    EXPECT_FALSE(ev.Contains(stale, &Subscriber::OnPause));
    calls = 0;
    ev.Raise(false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callableCalls, 1);
    ev.Remove(stays->GetComponent<Subscriber>(), &Subscriber::OnPause);
    EXPECT_TRUE(ev.Empty());
}

TEST(Event, ASubscriberDestroyedDuringARaiseIsSkippedByIt) {
    Engine engine;
    Event<bool> ev;
    int calls = 0;
    GameObject* killer = GameObject::Create("killer");
    GameObject* victim = GameObject::Create("victim");
    auto* v = victim->AddComponent<Subscriber>();
    v->calls = &calls;
    // DestroyImmediate takes effect inside the raise, where Destroy would leave the victim alive
    // until the end of the frame. This entry must be added before the victim's, since it has to be
    // called first.
    ev.Add([&](bool) { engine.DestroyImmediate(victim); }, killer);
    ev.Add(v, &Subscriber::OnPause);
    ev.Raise(true);
    EXPECT_EQ(calls, 0);
    // The killer's own entry remains.
    EXPECT_EQ(ev.Count(), 1);
}

} // namespace
