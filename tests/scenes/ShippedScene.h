#pragma once

#include "game/Enumerations.h"
#include "generator/InfiniteObjectGenerator.h"
#include "objects/CollidableObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/DataPaths.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/services/Screen.h"

#include <cstdint>
#include <vector>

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

// The shipped track brings obstacles, coins and pickups; a test about the vehicle's own moves clears
// them off and has no more laid, so the only hits are the ones it makes.
inline void WithoutCollidables(InfiniteGenerator::InfiniteObjectGenerator& generator) {
    generator.noCollidableProbability.values = {InfiniteObjects::DistanceValue(0, 1, 0, 1, false)};
    generator.noCollidableProbability.Init();
    std::vector<InfiniteGenerator::InfiniteObjectGenerator::PlacedPiece> placed;
    generator.GetPlacedPieces(placed);
    for (const auto& piece : placed)
        if (piece.type != Game::ObjectType::Platform && piece.type != Game::ObjectType::Scene)
            const_cast<InfiniteObjects::CollidableObject*>(
                static_cast<const InfiniteObjects::CollidableObject*>(piece.object))
                ->CollidableDeactivation();
}

} // namespace Velmora::Testing
