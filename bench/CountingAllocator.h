#pragma once

// Counts every heap allocation of the program that includes this header. It replaces the global
// operator new and delete, so exactly one source file of a program may include it.

#include <atomic>
#include <cstdlib>
#include <new>

namespace Velmora::Bench {
inline std::atomic<long long> allocationCount{0};

// Heap allocations made so far by the whole program.
inline long long Allocations() {
    return allocationCount.load(std::memory_order_relaxed);
}
} // namespace Velmora::Bench

// The replacements hand out malloc'd blocks; GCC cannot see that new and free pair up here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    Velmora::Bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return ::operator new(n);
}
// Standard algorithms take their scratch buffers through the non-throwing form; it must pair with
// the deletes below as well.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    Velmora::Bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept {
    return ::operator new(n, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
