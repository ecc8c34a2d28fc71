#include "platform/core/Routine.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <exception>

namespace Velmora::Platform {

void Routine::promise_type::unhandled_exception() {
    Log::Error("a timed routine threw; the game cannot go on");
    std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    Engine* e = Engine::Current();
    auto& p = h.promise();
    p.wait = WaitKind::Seconds;
    p.until = e->time + static_cast<double>(seconds);
    p.frame = e->frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = WaitKind::NextFrame;
    p.frame = Engine::Current()->frameCount;
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    Engine* e = Engine::Current();
    auto& p = h.promise();
    p.wait = WaitKind::EndOfFrame;
    p.frame = e->InEndOfFramePhase() ? e->frameCount + 1 : e->frameCount;
}

void WaitUntil::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.condition = std::move(condition);
    p.operation.reset();
    p.frame = Engine::Current()->frameCount;
}

void WaitFor::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.operation = operation;
    p.condition = nullptr;
    p.frame = Engine::Current()->frameCount;
}

} // namespace Velmora::Platform
