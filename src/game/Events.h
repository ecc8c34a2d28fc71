#pragma once

#include "game/Enumerations.h"
#include "platform/core/Event.h"

namespace Velmora::Game {

// The run's events: multicast lists called synchronously in subscription order.
using GenericHandler = Platform::Event<>;
using PauseHandler = Platform::Event<bool>;
using MissionCompleteHandler = Platform::Event<MissionType>;

} // namespace Velmora::Game
