/*
 * Blends clip samples into one pose. Add sums weighted values per target and property, and Apply
 * turns the sums into averages, writes them to the transforms and empties the list for the next
 * pose.
 */
#include "platform/media/AnimationPose.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Platform {

void AnimationPose::Add(const AnimationClip& clip, float time, float weight, Transform& root, bool& warned) {
    if (weight <= 0) return;
    for (const AnimationTrack& track : clip.tracks) {
        if (track.keys.empty()) continue;
        Transform* target = track.path.empty() ? &root : root.Find(track.path);
        if (!target) {
            if (!warned)
                Log::Warning("Animation clip '" + clip.name + "' on '" + root.gameObject().name +
                             "': no child at path '" + track.path + "'");
            warned = true;
            continue;
        }
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
            return e.target == target && e.property == track.property;
        });
        if (it == entries_.end()) {
            // The rotation starts as all zeros, not identity, because it is a running sum. Its dot
            // product with the first sample is 0, so that sample keeps its sign.
            entries_.push_back(Entry{target, track.property, {}, Quaternion(0, 0, 0, 0), 0});
            it = entries_.end() - 1;
        }
        Vector3 v = track.Evaluate(time);
        if (track.property == AnimatedProperty::Rotation) {
            Quaternion q = Quaternion::Euler(v);
            // Keep every sample in the same hemisphere so the sum blends along the short arc.
            if (Quaternion::Dot(q, it->rotation) < 0) q = Quaternion(-q.x, -q.y, -q.z, -q.w);
            it->rotation = Quaternion(it->rotation.x + q.x * weight, it->rotation.y + q.y * weight,
                                      it->rotation.z + q.z * weight, it->rotation.w + q.w * weight);
        } else {
            it->sum += v * weight;
        }
        it->weight += weight;
    }
}

void AnimationPose::Apply() {
    for (const Entry& e : entries_) {
        if (e.weight <= 0) continue;
        switch (e.property) {
        case AnimatedProperty::Position:
            // Dividing by the collected weight gives an average: 4 at weight 0.5 and 1 at 0.25 sum
            // to 2.25, and over 0.75 that is 3. A lone clip therefore shows its full value even at
            // low weight.
            e.target->SetLocalPosition(e.sum / e.weight);
            break;
        case AnimatedProperty::Scale:
            e.target->SetLocalScale(e.sum / e.weight);
            break;
        case AnimatedProperty::Rotation:
            // Normalizing does the work of the division, since only the direction of the sum
            // matters.
            e.target->SetLocalRotation(e.rotation.Normalized());
            break;
        }
    }
    entries_.clear();
}

} // namespace Velmora::Platform
