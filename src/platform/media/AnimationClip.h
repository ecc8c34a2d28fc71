#pragma once

#include "platform/core/TypeInfo.h"
#include "platform/media/AnimationClipEvent.h"
#include "platform/media/AnimationTrack.h"
#include "platform/media/WrapMode.h"

#include <string>
#include <vector>

namespace Velmora::Platform {

// Designer-made motion: a coin's spin, a barrier's collapse. Written in scene data as
// {"name": "Spin", "wrapMode": "Loop", "tracks": [{"property": "Rotation", "keys": [...]}]}.
struct AnimationClip {
    static constexpr const char* RecordName = "AnimationClip";
    std::string name;
    float length = 0; // seconds; 0 means up to the last key
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationClipEvent> events;

    static void Describe(TypeBuilder& t) {
        t.Field("name", &AnimationClip::name)
            .Field("length", &AnimationClip::length)
            .Field("wrapMode", &AnimationClip::wrapMode);
        t.Field("tracks", &AnimationClip::tracks).Field("events", &AnimationClip::events);
    }

    float Length() const;
};

} // namespace Velmora::Platform
