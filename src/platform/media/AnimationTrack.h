#pragma once

#include "platform/core/TypeInfo.h"
#include "platform/media/AnimationKey.h"

#include <string>
#include <vector>

namespace Velmora::Platform {

enum class AnimatedProperty { Position = 0, Rotation = 1, Scale = 2 };

// One property of one object of the animated tree, keyed over time and interpolated linearly.
// Rotation keys are Euler angles and are interpolated as angles, so 0 -> 360 is one full turn.
struct AnimationTrack {
    static constexpr const char* RecordName = "AnimationTrack";
    std::string path; // empty: the animated object itself; else a child path such as "Body/Door"
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<AnimationKey> keys; // in time order

    static void Describe(TypeBuilder& t) {
        t.Field("path", &AnimationTrack::path)
            .Field("property", &AnimationTrack::property)
            .Field("keys", &AnimationTrack::keys);
    }

    // The value at `time`: the first key before it, the last after it.
    Vector3 Evaluate(float time) const;
};

} // namespace Velmora::Platform

VELMORA_ENUM(Velmora::Platform::AnimatedProperty, "AnimatedProperty",
             {{"Position", 0}, {"Rotation", 1}, {"Scale", 2}})
