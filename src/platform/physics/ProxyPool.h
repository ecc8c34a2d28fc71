#pragma once

// Internal to the physics folder: where a world keeps its colliders' and bodies' proxies.

#include "platform/physics/Physics.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora::Platform {

// Owns proxies in numbered slots. A handle names a slot and the generation the slot had when the
// handle was given out; each lookup checks both, so a handle kept past its proxy reads as none,
// and a slot reused by a later proxy is not mistaken for the old one.
template <typename P> class ProxyPool {
public:
    explicit ProxyPool(PhysicsWorld* world) : world_(world) {}

    PhysicsHandle Add(std::unique_ptr<P> proxy) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        slots_[index].proxy = std::move(proxy);
        return {world_, index, slots_[index].generation};
    }
    P* Get(PhysicsHandle h) const {
        if (h.world != world_ || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.proxy.get() : nullptr;
    }
    // The same proxy under a new handle: the old one reads as none from now on.
    PhysicsHandle Renew(PhysicsHandle h) {
        if (!Get(h)) return {};
        return {world_, h.index, ++slots_[h.index].generation};
    }
    // Hands the proxy over and frees its slot; its handles read as none from now on.
    std::unique_ptr<P> Take(PhysicsHandle h) {
        if (!Get(h)) return nullptr;
        Slot& s = slots_[h.index];
        ++s.generation;
        free_.push_back(h.index);
        return std::move(s.proxy);
    }
    std::size_t size() const { return slots_.size() - free_.size(); }
    void Clear() {
        slots_.clear();
        free_.clear();
    }

private:
    struct Slot {
        std::unique_ptr<P> proxy;
        std::uint32_t generation = 1;
    };
    PhysicsWorld* world_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

} // namespace Velmora::Platform
