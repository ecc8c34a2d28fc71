#pragma once

#include <cstdint>

namespace Velmora::Platform {

// The game's one random source. Seeded from the command line or the clock; the seed is printed
// so any run can be repeated.
class Random {
public:
    static void Seed(std::uint64_t seed);
    // 0..1, both ends included.
    static float Value();
    // min..max, both ends included.
    static float Range(float min, float max);
    // min..max-1; returns min when max <= min.
    static int Range(int min, int max);
    static std::uint64_t Next();
};

} // namespace Velmora::Platform
