/*
 * Starts a list of clips in one call, each in its own direction and from its own end. Entries are
 * handled in order and independently: one without a target is skipped silently, and one whose clip
 * is missing is logged and skipped.
 */
#include "player/PlayAnimationEvent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/media/Animation.h"
#include "platform/widgets/UiActions.h"

namespace Velmora {

VELMORA_REGISTER_COMPONENT(PlayAnimationEvent)
VELMORA_UI_ACTION(PlayAnimationEvent, Play)

void PlayAnimationEvent::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("entries", &PlayAnimationEvent::entries);
}

void PlayAnimationEvent::Play() {
    for (const Entry& entry : entries) {
        Platform::Animation* clips = entry.target.Get();
        if (!clips) continue;
        clips->gameObject().SetActive(true);
        clips->SetEnabled(true);
        clips->Stop();
        Platform::AnimationState* state = clips->GetState(entry.clipName);
        if (!state) {
            Platform::Log::Warning("PlayAnimationEvent on '" + gameObject().name + "': '" +
                                   clips->gameObject().name + "' has no clip named '" + entry.clipName + "'");
            continue;
        }
        // Backwards without positionAtEnd gives speed -1 and starts at the full length, because
        // both flags are false and so equal; forwards without it gives speed 1 from time 0.
        state->speed = entry.playForward ? 1.0f : -1.0f;
        // At the end of its playback direction: the length forwards, the start backwards.
        state->time = entry.playForward == entry.positionAtEnd ? state->length() : 0.0f;
        clips->Play(entry.clipName);
    }
}

} // namespace Velmora
