#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Velmora::Platform {

// The state one game keeps of a module (the random source, the layer table, preferences, input
// ...). Each engine has its own set, so two engines in one process never see each other's state.
// Code running while no engine exists (start-up before the engine, tools) uses a free set, which
// the next engine made with no other engine around takes over and hands back when it goes.
class EngineLocals {
public:
    EngineLocals() = default;
    EngineLocals(EngineLocals&&) = default;
    EngineLocals& operator=(EngineLocals&& other) noexcept {
        Clear();
        slots_ = std::move(other.slots_);
        return *this;
    }
    ~EngineLocals() { Clear(); }

    // The module's state, made with its defaults on first use.
    template <typename T> T& Get() {
        std::size_t i = SlotOf<T>();
        if (i >= slots_.size()) slots_.resize(i + 1);
        if (!slots_[i]) slots_[i] = std::make_unique<Slot<T>>();
        return static_cast<Slot<T>&>(*slots_[i]).value;
    }
    // Every module back to its defaults. A state that reaches another one while it goes (a store
    // closing logs a failure) finds a fresh one.
    void Clear() {
        std::vector<std::unique_ptr<SlotBase>> old = std::move(slots_);
        slots_.clear();
        while (!old.empty()) old.pop_back();
    }

private:
    struct SlotBase {
        virtual ~SlotBase() = default;
    };
    template <typename T> struct Slot final : SlotBase { T value{}; };
    static std::size_t NextSlot();
    template <typename T> static std::size_t SlotOf() {
        static const std::size_t slot = NextSlot();
        return slot;
    }

    std::vector<std::unique_ptr<SlotBase>> slots_;
};

// The set of the current engine, or the free set when there is none.
EngineLocals& CurrentLocals();
template <typename T> T& EngineLocal() {
    return CurrentLocals().Get<T>();
}
// Puts the free set back to every module's defaults: a program that runs several games one
// after another (a test program) starts each from scratch.
void ResetFreeLocals();

} // namespace Velmora::Platform
