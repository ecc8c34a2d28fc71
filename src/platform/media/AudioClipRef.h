#pragma once

#include "platform/core/TypeInfo.h"
#include "platform/media/AudioClips.h"

#include <string>

namespace Velmora::Platform {

// A designer field naming a sound of data/sounds: {"name": "coin"}. Resolved on use, so a scene
// with a missing sound still loads and the missing file is reported when it is first played.
struct AudioClipRef {
    static constexpr const char* RecordName = "AudioClip";
    std::string name;

    AudioClipRef() = default;
    AudioClipRef(std::string clipName) : name(std::move(clipName)) {}
    AudioClipRef(const AudioClip* clip) : name(clip ? clip->name() : std::string()) {}

    static void Describe(TypeBuilder& t) { t.Field("name", &AudioClipRef::name); }

    AudioClip* Get() const {
        if (name.empty()) return nullptr;
        if (generation_ != AudioClips::Generation() || cachedName_ != name) {
            cached_ = AudioClips::Get(name);
            cachedName_ = name;
            generation_ = AudioClips::Generation();
        }
        return cached_.get();
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const AudioClipRef& o) const { return name == o.name; }

private:
    mutable std::shared_ptr<AudioClip> cached_;
    mutable std::string cachedName_;
    mutable unsigned generation_ = 0;
};

} // namespace Velmora::Platform
