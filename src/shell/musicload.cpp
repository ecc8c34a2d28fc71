/*
 * Puts the stored music volume on the AudioSource of its own object, at start and at each Apply.
 */
#include "shell/musicload.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"
#include "platform/widgets/UiActions.h"
#include "shell/musicop.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(musicload)
VELMORA_UI_ACTION(musicload, Apply)

void musicload::OnStart() {
    Apply();
}

void musicload::Apply() {
    // Read from the store, not the slider, so Musicsave must have stored a change first.
    vol = musicop::StoredVolume();
    if (auto* source = GetComponent<AudioSource>())
        source->volume = vol;
    else
        Log::Error("musicload on '" + gameObject().name + "': no AudioSource on the object");
}

} // namespace Velmora::Game
