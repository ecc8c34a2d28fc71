#pragma once

#include <cstdlib>

// The built game: $VELMORA_BINARY under ctest, else the one this test program was built with, so
// the program also runs by hand.
inline const char* VelmoraBinary() {
    if (const char* env = std::getenv("VELMORA_BINARY"); env && *env) return env;
    return VELMORA_BUILT_BINARY;
}
