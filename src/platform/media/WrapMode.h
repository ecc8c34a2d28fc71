#pragma once

#include "platform/core/TypeInfo.h"

namespace Velmora::Platform {

// What a clip does at the end of its playback direction.
enum class WrapMode {
    Once = 0,        // stops, and its time goes back to the start
    Loop = 1,        // starts over
    ClampForever = 2 // holds the last frame and keeps playing
};

} // namespace Velmora::Platform

VELMORA_ENUM(Velmora::Platform::WrapMode, "WrapMode", {{"Once", 0}, {"Loop", 1}, {"ClampForever", 2}})
