#pragma once

#include "platform/core/TypeInfo.h"

#include <string>

namespace Velmora::Platform {

// Calls `function` on the animated object's event receivers when playback passes `time`.
struct AnimationClipEvent {
    static constexpr const char* RecordName = "AnimationClipEvent";
    float time = 0;
    std::string function;

    static void Describe(TypeBuilder& t) {
        t.Field("time", &AnimationClipEvent::time).Field("function", &AnimationClipEvent::function);
    }
};

} // namespace Velmora::Platform
