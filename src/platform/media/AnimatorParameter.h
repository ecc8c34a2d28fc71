/*
 * Declares the typed inputs of a state machine as designer data. Only the default matching the
 * type is used when the animator fills in its starting values.
 */
#pragma once

#include "platform/core/TypeInfo.h"

#include <string>

namespace Velmora::Platform {

enum class AnimatorParameterType { Bool = 0, Float = 1 };

// A named input of an animator's state machine, with its starting value.
struct AnimatorParameter {
    static constexpr const char* RecordName = "AnimatorParameter";
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    // Stored by the animator as 1 or 0, since its values are all floats.
    bool defaultBool = false;
    float defaultFloat = 0;

    static void Describe(TypeBuilder& t) {
        t.Field("name", &AnimatorParameter::name).Field("type", &AnimatorParameter::type);
        t.Field("defaultBool", &AnimatorParameter::defaultBool)
            .Field("defaultFloat", &AnimatorParameter::defaultFloat);
    }
};

} // namespace Velmora::Platform

// These numbers repeat the enumerators' values, so the two lists must change together.
VELMORA_ENUM(Velmora::Platform::AnimatorParameterType, "AnimatorParameterType", {{"Bool", 0}, {"Float", 1}})
