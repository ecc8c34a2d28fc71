#pragma once

#include <string_view>

namespace Velmora::Platform {

// What an animator layer is in, or is moving into. A hash of 0 means no state.
struct AnimatorStateInfo {
    int fullPathHash = 0;  // of "Layer.State"
    int shortNameHash = 0; // of "State"
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;

    // By full path or by short name.
    bool IsName(std::string_view name) const;
};

} // namespace Velmora::Platform
