/*
 * Tracks which headset device is loaded and whether stereo output is on. A device has to be loaded
 * before stereo can be enabled, and unloading it clears both, so stereo is never on without a
 * device.
 */
#include "platform/services/VrLayer.h"

#include "platform/core/EngineLocal.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Velmora::Platform {

namespace {
struct State {
    std::string loaded;
    bool enabled = false;
};
State& S() {
    return EngineLocal<State>();
}
} // namespace

const std::vector<std::string>& VrLayer::supportedDevices() {
    static const std::vector<std::string> devices{"Cardboard"};
    return devices;
}

bool VrLayer::LoadDeviceByName(std::string_view name) {
    if (name.empty()) {
        // Replacing the whole record drops the name and the stereo flag together.
        S() = State{};
        return true;
    }
    const auto& devices = supportedDevices();
    // The match is exact, so "cardboard" in lower case is refused.
    if (std::find(devices.begin(), devices.end(), name) == devices.end()) {
        Log::Error("VR: no device named \"" + std::string(name) +
                   "\"; the supported device is \"Cardboard\"");
        return false;
    }
    // Loading the device that is already loaded succeeds without a second log line.
    if (S().loaded != name) {
        S().loaded = std::string(name);
        Log::Info("VR: loaded device \"" + S().loaded + "\"");
    }
    return true;
}

const std::string& VrLayer::loadedDeviceName() {
    return S().loaded;
}

bool VrLayer::enabled() {
    return S().enabled;
}

void VrLayer::SetEnabled(bool on) {
    // Only switching on needs a device; switching off is accepted at any time.
    if (on && S().loaded.empty()) {
        Log::Warning("VR: stereo output cannot be enabled with no device loaded");
        return;
    }
    S().enabled = on;
}

void VrLayer::ResetToDefaults() {
    S() = State{};
}

} // namespace Velmora::Platform
