#include "player/InputController.h"

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(InputController)

void InputController::OnCreate() {
    instance = this;
}

void InputController::StartGame() {
    SetEnabled(true);
}

void InputController::GameOver() {
    SetEnabled(false);
}

} // namespace Velmora::Player
