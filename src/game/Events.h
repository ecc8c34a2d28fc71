#pragma once

#include "game/Enumerations.h"
#include "platform/core/Event.h"
#include "platform/core/Vector3.h"

namespace Velmora::InfiniteObjects {
class ObstacleObject;
}

namespace Velmora::Game {

// The run's events: multicast lists called synchronously in subscription order.
using GenericHandler = Platform::Event<>;
using PauseHandler = Platform::Event<bool>;
using MissionCompleteHandler = Platform::Event<MissionType>;
// The obstacle the player hit and the point of the player's bounds nearest to it.
using ObstacleCollisionHandler = Platform::Event<InfiniteObjects::ObstacleObject*, Platform::Vector3>;
// A coin reached the player: true for a primary coin.
using CoinCollectedHandler = Platform::Event<bool>;
using PowerUpHandler = Platform::Event<PowerUpTypes>;
using GameOverHandler = Platform::Event<GameOverType>;

} // namespace Velmora::Game
