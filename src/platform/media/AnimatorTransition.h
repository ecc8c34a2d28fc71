#pragma once

#include "platform/core/TypeInfo.h"
#include "platform/media/AnimatorCondition.h"

#include <string>
#include <vector>

namespace Velmora::Platform {

// A way from one state (or from any state, `from` = "Any State") to another, taken when every
// condition holds and, with an exit time, once the state has played that fraction of its clip.
struct AnimatorTransition {
    static constexpr const char* RecordName = "AnimatorTransition";
    static constexpr const char* AnyState = "Any State";
    std::string from;
    std::string to;
    float duration = 0.1f; // seconds of blending
    bool hasExitTime = false;
    float exitTime = 1; // normalised time of the state being left
    std::vector<AnimatorCondition> conditions;

    static void Describe(TypeBuilder& t) {
        t.Field("from", &AnimatorTransition::from).Field("to", &AnimatorTransition::to);
        t.Field("duration", &AnimatorTransition::duration)
            .Field("hasExitTime", &AnimatorTransition::hasExitTime)
            .Field("exitTime", &AnimatorTransition::exitTime);
        t.Field("conditions", &AnimatorTransition::conditions);
    }
};

} // namespace Velmora::Platform
