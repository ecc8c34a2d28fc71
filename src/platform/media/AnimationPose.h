#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/media/AnimationClip.h"

#include <vector>

namespace Velmora::Platform {

class Transform;

// Blends weighted clip samples and writes the result to the animated objects. Each property is
// the weighted mean of the clips that animate it; properties no clip animates are left alone.
class AnimationPose {
public:
    void Begin() { entries_.clear(); }
    // `warned` keeps a missing child path to one warning per caller.
    void Add(const AnimationClip& clip, float time, float weight, Transform& root, bool& warned);
    void Apply();

private:
    struct Entry {
        Transform* target;
        AnimatedProperty property;
        Vector3 sum;
        Quaternion rotation; // component-wise weighted sum
        float weight;
    };
    std::vector<Entry> entries_;
};

} // namespace Velmora::Platform
