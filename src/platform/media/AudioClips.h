#pragma once

#include "platform/media/AudioClip.h"

#include <memory>
#include <string>
#include <string_view>

namespace Velmora::Platform {

// The sounds of the game by name. A name is loaded on first use from <root>/sounds/<name>.wav; the
// root is the game's data folder unless set. A name that fails to load is reported once and then
// reads as no clip.
class AudioClips {
public:
    static std::shared_ptr<AudioClip> Get(std::string_view name);
    // Clips made in code (tests, generated tones) under their own names.
    static void Add(std::shared_ptr<AudioClip> clip);
    // Empty follows the game's data folder again.
    static void SetRoot(std::string root);
    static std::string Root();
    // Forgets every clip; sources already playing keep theirs alive.
    static void Clear();
    // Changes whenever Clear or SetRoot invalidates earlier look-ups.
    static unsigned Generation();
};

} // namespace Velmora::Platform
