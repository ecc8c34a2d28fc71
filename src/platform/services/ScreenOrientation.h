/*
 * Names the screen orientations and registers them with the type system under the same names.
 */
#pragma once

#include "platform/core/TypeInfo.h"

namespace Velmora::Platform {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

} // namespace Velmora::Platform

// The numbers repeat the enumerators' implicit values, so reordering the enum means changing this
// table too.
VELMORA_ENUM(Velmora::Platform::ScreenOrientation, "ScreenOrientation",
             {{"Portrait", 0},
              {"PortraitUpsideDown", 1},
              {"LandscapeLeft", 2},
              {"LandscapeRight", 3},
              {"AutoRotation", 4}})
