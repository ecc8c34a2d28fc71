/*
 * Keeps one process-wide cache of sounds by name, loading each from the root's sounds folder on
 * first request. Changes to the cache raise a generation number, which tells AudioClipRef to drop
 * its own cached pointer.
 */
#include "platform/media/AudioClips.h"

#include "platform/core/Log.h"
#include "platform/data/DataPaths.h"

#include <map>

namespace Velmora::Platform {

namespace {

struct Library {
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips; // null: failed to load
    std::string root;
    // Starts at 1 while a new AudioClipRef holds 0, so its first use looks the clip up.
    unsigned generation = 1;
};

Library& Lib() {
    static Library lib;
    return lib;
}

} // namespace

std::string AudioClips::Root() {
    Library& lib = Lib();
    return lib.root.empty() ? DataPaths::DataDirectory() : lib.root;
}

void AudioClips::SetRoot(std::string root) {
    Library& lib = Lib();
    lib.root = std::move(root);
    lib.clips.clear();
    ++lib.generation;
}

std::shared_ptr<AudioClip> AudioClips::Get(std::string_view name) {
    if (name.empty()) return nullptr;
    Library& lib = Lib();
    auto it = lib.clips.find(name);
    if (it != lib.clips.end()) return it->second;
    std::string key(name);
    std::shared_ptr<AudioClip> clip;
    if (std::string why = DataPaths::NameProblem(key); !why.empty())
        Log::Error("sound " + why);
    else
        clip = AudioClip::LoadWav(Root() + "/sounds/" + key + ".wav", key);
    // Failures are stored as null too, so a missing sound is tried and logged once until the cache
    // is cleared.
    lib.clips.emplace(key, clip);
    return clip;
}

void AudioClips::Add(std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    Library& lib = Lib();
    lib.clips[clip->name()] = std::move(clip);
    // Makes references that cached an earlier clip or a null look again.
    ++lib.generation;
}

void AudioClips::Clear() {
    Lib().clips.clear();
    ++Lib().generation;
}

unsigned AudioClips::Generation() {
    return Lib().generation;
}

} // namespace Velmora::Platform
