#pragma once

#include "platform/core/Behaviour.h"
#include "platform/media/AnimationClip.h"
#include "platform/media/AnimationPose.h"
#include "platform/media/AnimationState.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

class AnimationEventReceiver;

// Which clips a Play or CrossFade stops (or fades out).
enum class PlayMode { StopSameLayer, StopAll };

// Plays named clips on its object and the object's children. Clips advance with game time in the
// after-update phase, so what the frame's updates asked for shows in the same frame; disabled, the
// pose freezes. The designer clips are read at creation; AddClip adds more later.
class Animation : public Behaviour {
    VELMORA_COMPONENT(Animation)
public:
    static constexpr float DefaultFadeLength = 0.3f;

    std::string clip; // the default clip
    bool playAutomatically = true;
    std::vector<AnimationClip> clips;

    static void Describe(TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("clip", &Animation::clip)
            .Field("playAutomatically", &Animation::playAutomatically)
            .Field("clips", &Animation::clips);
    }

    // The default clip; false (with a warning) when there is none.
    bool Play(PlayMode mode = PlayMode::StopSameLayer);
    // Starts the clip at its current time with full weight.
    bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    // Fades the clip in and the others out over `fadeLength` seconds.
    void CrossFade(std::string_view name, float fadeLength = DefaultFadeLength,
                   PlayMode mode = PlayMode::StopSameLayer);
    // Stopping rewinds; the pose stays as it was last shown.
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);
    // Shows the pose of the playing clips at their current times, now.
    void Sample();
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;

    AnimationState* operator[](std::string_view name) { return GetState(name); }
    AnimationState* GetState(std::string_view name);
    const AnimationState* GetState(std::string_view name) const;
    const std::vector<std::unique_ptr<AnimationState>>& states();
    int GetClipCount() { return static_cast<int>(states().size()); }
    // Adds (or replaces) a clip by its name.
    void AddClip(const AnimationClip& added);

    // Moves the playing clips on by `dt` seconds and shows the pose; the frame calls it.
    void Advance(float dt);

    void OnCreate() override;
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    void BuildStates();
    void StopState(AnimationState& s);
    void SamplePose();
    void FireEvents(AnimationState& s, float from, float to);

    std::vector<std::unique_ptr<AnimationState>> states_;
    bool built_ = false;
    AnimationPose pose_;
    std::vector<std::pair<float, const AnimationClipEvent*>> fired_;
    std::vector<int> layers_;
    std::vector<std::string> firedNames_;
    std::vector<AnimationEventReceiver*> receivers_;
};

} // namespace Velmora::Platform
