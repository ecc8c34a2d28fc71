#pragma once

#include "platform/core/TypeInfo.h"

#include <string>

namespace Velmora::Platform {

// A state of an animator: the clip (of the animator's own clips) it plays, and at what speed.
struct AnimatorState {
    static constexpr const char* RecordName = "AnimatorState";
    std::string name;
    std::string clip; // may be empty: a state that only waits
    float speed = 1;

    static void Describe(TypeBuilder& t) {
        t.Field("name", &AnimatorState::name)
            .Field("clip", &AnimatorState::clip)
            .Field("speed", &AnimatorState::speed);
    }
};

} // namespace Velmora::Platform
