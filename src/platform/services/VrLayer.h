#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

// The phone-in-headset view. A device is loaded by name ("Cardboard" is the one there is); with a
// device loaded, stereo output can be enabled and the front end then draws one view per eye.
class VrLayer {
public:
    static const std::vector<std::string>& supportedDevices();
    // False, with an error line, for a name no device has; the loaded device stays as it was. The
    // empty name unloads the device and turns stereo off.
    static bool LoadDeviceByName(std::string_view name);
    // Empty while no device is loaded.
    static const std::string& loadedDeviceName();
    static bool isDeviceActive() { return !loadedDeviceName().empty(); }

    static bool enabled();
    // Turning stereo on without a loaded device is refused with a warning.
    static void SetEnabled(bool on);

    static void ResetToDefaults();
};

} // namespace Velmora::Platform
