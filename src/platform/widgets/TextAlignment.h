/*
 * Defines the nine text positions, row by row, and registers their names and numbers.
 */
#pragma once

#include "platform/core/TypeInfo.h"

namespace Velmora::Platform {

// Where text sits in its box.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

} // namespace Velmora::Platform

// The numbers repeat the enumerators' implicit values, row * 3 + column (MiddleRight is 1 * 3 + 2
// = 5), so reordering the enum means changing this table too.
VELMORA_ENUM(Velmora::Platform::TextAlignment, "TextAlignment",
             {{"UpperLeft", 0},
              {"UpperCenter", 1},
              {"UpperRight", 2},
              {"MiddleLeft", 3},
              {"MiddleCenter", 4},
              {"MiddleRight", 5},
              {"LowerLeft", 6},
              {"LowerCenter", 7},
              {"LowerRight", 8}})
