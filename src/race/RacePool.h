#pragma once

#include "platform/core/GameObject.h"

#include <string_view>

namespace Velmora::Game {

// How the race's spawners reach the object pool: the holder by its name, and a random template of
// one of its two lists spawned at a point with no rotation.
class RacePool {
public:
    static constexpr std::string_view HolderName = "PoolManager";
    static constexpr std::string_view RoadList = "road";
    static constexpr std::string_view TrafficList = "traffic";

    static Platform::GameObject* FindHolder();
    // Null (with an error naming the holder and list) when the scene lacks them.
    static Platform::GameObject* SpawnRandom(Platform::GameObject* holder, std::string_view list,
                                             Platform::Vector3 position, Platform::Transform* parent);
    static void Despawn(Platform::GameObject* holder, Platform::GameObject& instance);
    // Whether a collider is the player's: every race volume reacts to the layer "Player" only.
    static bool IsPlayer(const Platform::GameObject& other);
};

} // namespace Velmora::Game
