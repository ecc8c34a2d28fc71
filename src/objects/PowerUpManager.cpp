#include "objects/PowerUpManager.h"

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(PowerUpManager)

void PowerUpManager::OnCreate() {
    instance = this;
}

} // namespace Velmora::Game
