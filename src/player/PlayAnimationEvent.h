#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace Velmora::Platform {
class Animation;
}

namespace Velmora {

// Put on a UI element: one Play plays a list of clips, each entry playing its clip on its target,
// forwards or backwards, and with positionAtEnd starting at the end of that direction (showing the
// end pose at once).
class PlayAnimationEvent : public Platform::Behaviour {
    VELMORA_COMPONENT(PlayAnimationEvent)
public:
    struct Entry {
        static constexpr const char* RecordName = "PlayAnimationEntry";
        Platform::Ref<Platform::Animation> target;
        std::string clipName;
        bool playForward = true;
        bool positionAtEnd = false;

        static void Describe(Platform::TypeBuilder& t) {
            t.Field("target", &Entry::target).Field("clipName", &Entry::clipName);
            t.Field("playForward", &Entry::playForward).Field("positionAtEnd", &Entry::positionAtEnd);
        }
    };
    std::vector<Entry> entries;

    static void Describe(Platform::TypeBuilder& t);

    void Play();
};

} // namespace Velmora
