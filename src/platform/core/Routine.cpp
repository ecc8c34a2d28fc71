/*
 * Supplies the memory, ownership and waits of timed routines. Frames come from free lists sorted
 * by size, and a Routine destroys the frame it holds unless Release has handed the handle on. Each
 * await_suspend writes into the promise what the routine waits for and does not resume it. The
 * waits read the current engine's clock or frame count, so an engine must exist when a routine
 * suspends.
 */
#include "platform/core/Routine.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <exception>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace Velmora::Platform {

namespace {
// Freed routine frames, one list per size class of FrameStep bytes; a freed frame's first word links to
// the next. Routines live on the engine's thread only. Larger frames go to the heap each time.
constexpr std::size_t FrameStep = 64;
// Sixteen classes of 64 bytes cover frames of up to 1024 bytes.
constexpr std::size_t FrameClasses = 16;
void* freeFrames[FrameClasses] = {};

std::size_t FrameClass(std::size_t size) {
    // Rounds up to whole steps and counts from 0: 64 bytes give class 0, 65 give class 1 and 1024
    // give class 15.
    return (size + FrameStep - 1) / FrameStep - 1;
}
} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t c = FrameClass(size);
    if (c >= FrameClasses) return ::operator new(size);
    void* frame = freeFrames[c];
    // Allocates the full class size rather than the size asked for, since a later routine of the
    // same class may need more of it.
    if (!frame) return ::operator new((c + 1) * FrameStep);
    ASAN_UNPOISON_MEMORY_REGION(frame, (c + 1) * FrameStep);
    freeFrames[c] = *static_cast<void**>(frame);
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    // The size must match the one given to operator new, or the frame would join the list of
    // another class.
    std::size_t c = FrameClass(size);
    if (c >= FrameClasses) {
        ::operator delete(frame);
        return;
    }
    *static_cast<void**>(frame) = freeFrames[c];
    // The first word now holds the link, so the poisoning below leaves it readable.
    freeFrames[c] = frame;
    // A routine used after its end is still caught by the address checker.
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(frame) + sizeof(void*), (c + 1) * FrameStep - sizeof(void*));
}

void Routine::promise_type::unhandled_exception() {
    Log::Error("a timed routine threw; the game cannot go on");
    std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The old frame goes first, and the source is emptied afterwards so that the same frame is
        // not destroyed twice.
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
    // During the end-of-frame phase the wait is booked for the next frame, so a routine looping on
    // EndOfFrame does not ask for the same frame again.
    p.frame = e->InEndOfFramePhase() ? e->frameCount + 1 : e->frameCount;
}

void WaitUntil::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.condition = std::move(condition);
    // WaitFor uses the same wait kind, so each of the two clears the other's field and no leftover
    // from an earlier wait remains.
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
