#pragma once
// What the scene fuzz targets share: the shipped data, quiet logs, an empty in-memory store and a
// fixed seed, so every input runs the same way each time.

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Preferences.h"

namespace VelmoraFuzz {

inline void StartRun() {
    static bool quiet = [] {
        Velmora::Platform::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    Velmora::Platform::Preferences::OpenInMemory();
    Velmora::Platform::Random::Seed(1);
}

// A few seconds of game time: enough for start-up, timed routines and the first scene changes.
inline void Step(Velmora::Platform::Engine& engine, int frames) {
    for (int f = 0; f < frames; ++f) engine.Step(1.0f / 60.0f);
}

} // namespace VelmoraFuzz
