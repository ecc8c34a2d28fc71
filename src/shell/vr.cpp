#include "shell/vr.h"

#include "platform/services/VrLayer.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(vr)

void vr::OnStart() {
    if (!VrLayer::enabled()) StartRoutine("LoadDevice", LoadDevice(Device));
}

// The device is ready the frame after it is loaded.
Routine vr::LoadDevice(std::string newDevice) {
    VrLayer::LoadDeviceByName(newDevice);
    co_await NextFrame();
    VrLayer::SetEnabled(true);
}

} // namespace Velmora::Game
