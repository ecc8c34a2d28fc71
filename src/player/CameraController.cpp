#include "player/CameraController.h"

namespace Velmora::Player {

VELMORA_REGISTER_COMPONENT(CameraController)

void CameraController::OnCreate() {
    instance = this;
}

} // namespace Velmora::Player
