#include "platform/core/Random.h"

#include "platform/core/EngineLocal.h"

namespace Velmora::Platform {

namespace {
// One source per game: a preview running beside it draws from its own.
struct Source {
    std::uint64_t state = 1;
};

// splitmix64: tiny, fast and good enough for gameplay.
std::uint64_t Mix() {
    std::uint64_t z = (EngineLocal<Source>().state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void Random::Seed(std::uint64_t seed) {
    EngineLocal<Source>().state = seed;
}

std::uint64_t Random::Next() {
    return Mix();
}

float Random::Value() {
    // 24 random bits over [0, 2^24 - 1] so both 0 and 1 can come out.
    return static_cast<float>(Mix() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Mix() % span));
}

} // namespace Velmora::Platform
