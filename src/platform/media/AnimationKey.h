#pragma once

#include "platform/core/TypeInfo.h"

namespace Velmora::Platform {

// One keyframe: a value (a position, Euler angles in degrees, or a scale) at a time in seconds.
struct AnimationKey {
    static constexpr const char* RecordName = "AnimationKey";
    float time = 0;
    Vector3 value;

    static void Describe(TypeBuilder& t) {
        t.Field("time", &AnimationKey::time).Field("value", &AnimationKey::value);
    }
};

} // namespace Velmora::Platform
