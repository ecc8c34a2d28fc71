// Contacts: the pairs touching after a step, diffed against the last step's into enter, leave and
// collide events, and those delivered to the components of both objects.

#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace Velmora::Platform {

namespace {

// Expects the proxy with the smaller id first, otherwise one pair would have two keys. Ids 2 and 5
// give 2 in the upper 32 bits and 5 in the lower, so keys sort by the first id, then the second.
std::uint64_t PairKey(const ColliderProxy* a, const ColliderProxy* b) {
    return (static_cast<std::uint64_t>(a->id) << 32) | b->id;
}

} // namespace

// Removes every trace of a proxy from the pair lists and the pending events. It calls no hooks
// itself: the leaves still owed are added to `exits` for the caller. Only pairs whose enter was
// announced owe one.
void PhysicsWorld::EraseProxy(ColliderProxy* p, std::vector<std::pair<Ref<Collider>, Ref<Collider>>>& exits) {
    auto involves = [p](const PairRecord& r) { return r.a == p || r.b == p; };
    for (const PairRecord& r : triggerPairs_)
        if (involves(r) && r.announced) exits.emplace_back(r.a->collider, r.b->collider);
    std::erase_if(triggerPairs_, involves);
    std::erase_if(solidPairs_, involves);
    // Leaves found by this step but not delivered yet go out now, while both colliders exist.
    for (Event& e : events_) {
        // Events are marked Done instead of erased, since Dispatch may be walking this list by
        // index. Pending enters and collisions are dropped without a word.
        if (e.kind == Event::Done || (e.a != p && e.b != p)) continue;
        if (e.kind == Event::Exit) exits.emplace_back(e.a->collider, e.b->collider);
        e.kind = Event::Done;
    }
}

void PhysicsWorld::CollectContacts() {
    scratch_.clear();
    solidScratch_.clear();
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        // Bullet keeps a manifold for objects whose boxes overlap even when the shapes do not
        // touch.
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const ObjectTag* t0 = PhysicsWorld::TagOf(o0);
        const ObjectTag* t1 = PhysicsWorld::TagOf(o1);
        if (!t0 || !t1) continue;
        bool trigger = t0->trigger || t1->trigger;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet also reports points slightly apart. A trigger needs real overlap, while solid
            // contacts accept such near points.
            if (trigger && pt.getDistance() >= 0) continue;
            // One body can carry several colliders, so the point's shape index tells which of them
            // touched.
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1) continue;
            ColliderProxy* a = ProxyOf(*c0);
            ColliderProxy* b = ProxyOf(*c1);
            if (!a || !b || a == b) continue;
            Vector3 normal = FromBt(pt.m_normalWorldOnB);
            // Puts the smaller id first, as PairKey needs. The normal points from the second
            // collider to the first, so it turns round with the swap.
            if (a->id > b->id) {
                std::swap(a, b);
                normal = -normal;
            }
            Vector3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            (trigger ? scratch_ : solidScratch_)
                .push_back(PairRecord{PairKey(a, b), a, b, false, point, normal});
        }
        // Manifold points outlive a step. Dropping a trigger's points once they are read makes the
        // next step find the overlap afresh.
        if (trigger) m->clearManifold();
    }
    // A pair touching at several points has one record for each; after this only one per key is
    // left.
    auto sortUnique = [](std::vector<PairRecord>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end(),
                            [](const PairRecord& x, const PairRecord& y) { return x.key == y.key; }),
                v.end());
    };
    sortUnique(scratch_);
    sortUnique(solidScratch_);

    // Leaves first, so a volume left and another entered in one step reads in that order.
    std::size_t i = 0, j = 0;
    // Walks two lists sorted by key side by side. With old keys 3 and 7 and new keys 3 and 9, pair
    // 3 carries its announced flag over, 7 queues a leave if it was announced, and 9 is left for
    // the enter loop below.
    while (i < triggerPairs_.size() || j < scratch_.size()) {
        if (j == scratch_.size() || (i < triggerPairs_.size() && triggerPairs_[i].key < scratch_[j].key)) {
            const PairRecord& old = triggerPairs_[i++];
            if (old.announced) events_.push_back(Event{Event::Exit, old.key, old.a, old.b, {}});
        } else if (i == triggerPairs_.size() || scratch_[j].key < triggerPairs_[i].key) {
            ++j;
        } else {
            scratch_[j++].announced = triggerPairs_[i++].announced;
        }
    }
    // Includes pairs seen in an earlier step whose enter was never delivered; they are queued
    // again until Dispatch marks them announced.
    for (const PairRecord& r : scratch_)
        if (!r.announced) events_.push_back(Event{Event::Enter, r.key, r.a, r.b, {}});
    triggerPairs_.swap(scratch_);

    i = j = 0;
    // Only pairs absent from the last step are reported. Solid pairs that came apart raise no
    // event.
    while (j < solidScratch_.size()) {
        while (i < solidPairs_.size() && solidPairs_[i].key < solidScratch_[j].key) ++i;
        const PairRecord& r = solidScratch_[j++];
        if (i < solidPairs_.size() && solidPairs_[i].key == r.key) continue;
        events_.push_back(Event{Event::Collide, r.key, r.a, r.b, {r.point, r.normal}});
    }
    solidPairs_.swap(solidScratch_);
}

// A collider switched off since the event was found, even if it is back on with a new id by now.
bool PhysicsWorld::Stale(const Event& e) {
    return e.a->removed || e.b->removed || PairKey(e.a, e.b) != e.key;
}

// Delivers the queued events in order. Hooks may change the world and even lead back here; a
// nested call delivers what is still pending and clears the list, which also ends the outer loop.
void PhysicsWorld::Dispatch() {
    ++dispatchDepth_;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        // Copied, and marked Done before any hook runs, so that a nested call cannot deliver it
        // twice and changes to the list cannot touch it.
        Event e = events_[i];
        if (e.kind == Event::Done || Stale(e)) continue;
        events_[i].kind = Event::Done;
        if (e.kind == Event::Enter) {
            // The pair may have gone since the event was queued, and then its enter is dropped.
            // Setting the flag before delivery means that a collider removed by a hook still gets
            // its leave.
            auto it = std::lower_bound(triggerPairs_.begin(), triggerPairs_.end(), e.key,
                                       [](const PairRecord& r, std::uint64_t k) { return r.key < k; });
            if (it == triggerPairs_.end() || it->key != e.key) continue;
            it->announced = true;
        }
        DeliverPair(e, *e.a->collider, *e.b->collider);
    }
    events_.clear();
    --dispatchDepth_;
    // Outer calls may still hold events pointing at removed proxies, so these are freed only when
    // the outermost call ends.
    if (dispatchDepth_ == 0) {
        graveyard_.clear();
        bodyGraveyard_.clear();
    }
}

namespace {

Vector3 VelocityOf(const Collider& c) {
    Rigidbody* rb = c.attachedRigidbody();
    return rb ? rb->velocity() : Vector3::Zero();
}

// Runs `hook` on every component of the collider's object and, when the collider is carried by
// a body on another object, of that object too; inactive objects hear nothing.
template <typename F> void SendTo(Collider& self, F&& hook) {
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0])
        targets[1] = &rb->gameObject();
    // Held as a Ref because the hooks on the first object may destroy the second.
    Ref<GameObject> second = targets[1];
    for (int t = 0; t < 2; ++t) {
        GameObject* go = t == 0 ? targets[0] : second.Get();
        if (!go) continue;
        Ref<GameObject> alive = go;
        // Everything is checked again before each hook, since the one before may have destroyed or
        // deactivated the object or changed its component list.
        for (std::size_t i = 0; alive && go->activeInHierarchy() && i < go->components().size(); ++i)
            hook(*go->components()[i]);
    }
}

} // namespace

// Tells `a` first, then `b`. The Refs notice when a hook destroys either collider, which ends
// delivery.
void PhysicsWorld::DeliverPair(const Event& e, Collider& a, Collider& b) {
    Ref<Collider> ra = &a, rb = &b;
    switch (e.kind) {
    case Event::Enter:
        SendTo(a, [&](Component& c) {
            if (rb) c.OnTriggerEnter(*rb);
        });
        // A collider switched off by the first side's hooks ends an enter here. Events without
        // proxies skip that check.
        if (!ra || !rb || (e.a && Stale(e))) return;
        SendTo(b, [&](Component& c) {
            if (ra) c.OnTriggerEnter(*ra);
        });
        break;
    case Event::Exit:
        SendTo(a, [&](Component& c) {
            if (rb) c.OnTriggerExit(*rb);
        });
        // No staleness check here: the second side still hears of the leave if a hook merely
        // switched a collider off.
        if (!ra || !rb) return;
        SendTo(b, [&](Component& c) {
            if (ra) c.OnTriggerExit(*ra);
        });
        break;
    case Event::Collide: {
        // Both velocities are read before any hook runs, so both sides are told of the same
        // impact. With `a` moving at (3, 0, 0) and `b` at rest, `a` gets (-3, 0, 0) and `b` gets
        // (3, 0, 0).
        Vector3 va = VelocityOf(a), vb = VelocityOf(b);
        Collision onA{&b, e.contact.point, e.contact.normalOnA, vb - va};
        SendTo(a, [&](Component& c) {
            if (rb) c.OnCollisionEnter(onA);
        });
        if (!ra || !rb || (e.a && Stale(e))) return;
        Collision onB{&a, e.contact.point, -e.contact.normalOnA, va - vb};
        SendTo(b, [&](Component& c) {
            if (ra) c.OnCollisionEnter(onB);
        });
        break;
    }
    case Event::Done:
        break;
    }
}

} // namespace Velmora::Platform
