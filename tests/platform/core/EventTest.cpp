#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::Platform;

namespace {

struct Listener {
    std::vector<std::string>* log;
    std::string name;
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
    EXPECT_EQ(calls, 1);
}

} // namespace
