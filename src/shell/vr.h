#pragma once

#include "platform/core/Behaviour.h"

#include <string>

namespace Velmora::Game {

// Starts the phone-in-headset view when its scene starts, unless it is already on.
class vr : public Platform::Behaviour {
    VELMORA_COMPONENT(vr)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    static constexpr const char* Device = "Cardboard";

    void OnStart() override;
    Platform::Routine LoadDevice(std::string newDevice);
};

} // namespace Velmora::Game
