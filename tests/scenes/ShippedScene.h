#pragma once

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/DataPaths.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/services/Screen.h"

#include <cstdint>

namespace Velmora::Testing {

// The process-wide set-up of a test that plays a shipped scene headless: the shipped data folder,
// a fresh store in memory, the default screen, a fixed seed and a quiet log.
inline void BeginShippedScene(std::uint64_t seed) {
    using namespace Platform;
    DataPaths::SetDataDirectory(DataPaths::DataDirectory());
    SceneManager::ForgetCache();
    Preferences::OpenInMemory();
    Preferences::DeleteAll();
    Screen::ResetToDefaults();
    Random::Seed(seed);
    Log::SetEcho(false);
}

inline void EndShippedScene() {
    using namespace Platform;
    Log::SetEcho(true);
    DataPaths::SetDataDirectory("");
    SceneManager::ForgetCache();
}

} // namespace Velmora::Testing
