#pragma once

#include "platform/core/Ref.h"

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Velmora::Platform {

// Multicast event. Handlers are (object, member) pairs so the same pair can be removed again, or
// plain callables removed by the id Add returns. Raising calls the handlers in subscription order
// over the list as it stood when the raise began: a handler added during a raise is first called
// by the next raise, one removed during a raise is still called by this one.
//
// A subscriber that is a scene object or component (anything with a life token) is watched: once it
// is destroyed it is never called again and its entry goes at the next raise, so a subscriber that
// forgets to remove itself costs nothing worse than a stale entry. Plain callables may name such an
// owner for the same guarantee.
template <typename... Args> class Event {
public:
    Event() = default;
    // Copying an object never copies who listens to it.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    template <typename T> void Add(T* object, void (T::*member)(Args...)) {
        Entry e;
        e.object = object;
        if constexpr (std::is_base_of_v<Object, T>) Watch(e, object);
        static_assert(sizeof(member) <= sizeof(e.member));
        std::memcpy(e.member, &member, sizeof(member));
        e.thunk = [](void* o, const Entry& self, Args... args) {
            void (T::*m)(Args...);
            std::memcpy(&m, self.member, sizeof(m));
            (static_cast<T*>(o)->*m)(args...);
        };
        entries_.push_back(std::move(e));
    }

    template <typename T> void Remove(T* object, void (T::*member)(Args...)) {
        char bytes[sizeof(Entry::member)] = {};
        std::memcpy(bytes, &member, sizeof(member));
        for (auto& e : entries_) {
            if (Live(e) && e.object == object && std::memcmp(e.member, bytes, sizeof(bytes)) == 0) {
                RemoveEntry(e);
                return;
            }
        }
    }

    // With an owner, the callable is dropped once the owner is destroyed.
    int Add(std::function<void(Args...)> fn, const Object* owner = nullptr) {
        Entry e;
        if (owner) Watch(e, owner);
        e.id = nextId_++;
        e.fn = std::move(fn);
        entries_.push_back(std::move(e));
        return entries_.back().id;
    }

    void Remove(int id) {
        for (auto& e : entries_)
            if (!e.removed && e.id == id) return RemoveEntry(e);
    }

    void RemoveAll() {
        // Marked first and erased once: erasing entry by entry would skip every other one.
        for (auto& e : entries_) {
            if (e.removed) continue;
            e.removed = true;
            e.removedDuringRaise = raising_ > 0;
        }
        if (raising_ == 0) entries_.clear();
    }

    template <typename T> bool Contains(T* object, void (T::*member)(Args...)) const {
        char bytes[sizeof(Entry::member)] = {};
        std::memcpy(bytes, &member, sizeof(member));
        for (const auto& e : entries_)
            if (Live(e) && e.object == object && std::memcmp(e.member, bytes, sizeof(bytes)) == 0)
                return true;
        return false;
    }

    int Count() const {
        int n = 0;
        for (const auto& e : entries_) n += Live(e);
        return n;
    }
    bool Empty() const { return Count() == 0; }

    void Raise(Args... args) {
        std::size_t n = entries_.size();
        ++raising_;
        for (std::size_t i = 0; i < n; ++i) {
            // Index access: handlers may add entries, which can move the vector.
            Entry& e = entries_[i];
            if (e.removed && !e.removedDuringRaise) continue;
            if (e.watched && e.life.expired()) {
                e.removed = true;
                continue;
            }
            if (e.fn) {
                auto fn = e.fn;
                fn(args...);
            } else {
                e.thunk(e.object, e, args...);
            }
        }
        if (--raising_ == 0) {
            std::erase_if(entries_,
                          [](const Entry& e) { return e.removed || (e.watched && e.life.expired()); });
        }
    }

    void operator()(Args... args) { Raise(args...); }

private:
    struct Entry {
        void* object = nullptr;
        char member[16] = {};
        void (*thunk)(void*, const Entry&, Args...) = nullptr;
        std::function<void(Args...)> fn;
        std::weak_ptr<char> life;
        int id = 0;
        bool watched = false;
        bool removed = false;
        bool removedDuringRaise = false;
    };

    static void Watch(Entry& e, const Object* owner) {
        e.watched = true;
        e.life = owner->LifeToken();
    }
    static bool Live(const Entry& e) { return !e.removed && !(e.watched && e.life.expired()); }

    void RemoveEntry(Entry& e) {
        if (e.removed) return;
        e.removed = true;
        e.removedDuringRaise = raising_ > 0;
        if (raising_ == 0) std::erase_if(entries_, [](const Entry& x) { return x.removed; });
    }

    std::vector<Entry> entries_;
    int raising_ = 0;
    int nextId_ = 1;
};

} // namespace Velmora::Platform
