#pragma once

#include "platform/core/TypeInfo.h"

#include <string>

namespace Velmora::Platform {

enum class AnimatorConditionMode { If = 0, IfNot = 1, Greater = 2, Less = 3 };

// One test of a transition: a bool parameter true (If) or false (IfNot), or a float parameter
// above (Greater) or below (Less) the threshold.
struct AnimatorCondition {
    static constexpr const char* RecordName = "AnimatorCondition";
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;

    static void Describe(TypeBuilder& t) {
        t.Field("parameter", &AnimatorCondition::parameter)
            .Field("mode", &AnimatorCondition::mode)
            .Field("threshold", &AnimatorCondition::threshold);
    }
};

} // namespace Velmora::Platform

VELMORA_ENUM(Velmora::Platform::AnimatorConditionMode, "AnimatorConditionMode",
             {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}})
