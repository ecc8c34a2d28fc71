#pragma once

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

namespace Velmora::Platform {

// One live particle, in world space, as the front end draws it.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float size = 1;
    Color color;
    float age = 0;      // seconds
    float lifetime = 1; // seconds
};

} // namespace Velmora::Platform
