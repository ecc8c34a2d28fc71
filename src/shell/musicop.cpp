/*
 * Keeps a slider and the stored music volume in step: creation puts the stored value on the
 * slider, and Musicsave writes the slider's value back under the same key. musicload also reads
 * through StoredVolume, so both share one default.
 */
#include "shell/musicop.h"

#include "game/SavedValues.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/UiActions.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(musicop)
VELMORA_UI_ACTION(musicop, Musicsave)
VELMORA_UI_ACTION(musicop, exit)

float musicop::StoredVolume() {
    return SavedValues::ReadFloat("musicop", Key, DefaultVolume);
}

void musicop::OnCreate() {
    if (auto* slider = GetComponent<Slider>())
        slider->SetValue(StoredVolume());
    else
        Log::Error("musicop on '" + gameObject().name + "': no Slider on the object");
}

void musicop::Musicsave() {
    auto* slider = GetComponent<Slider>();
    // Without a slider nothing is written, so the volume stored before stays.
    if (!slider) return;
    slider1 = slider->value();
    Preferences::SetFloat(Key, slider1);
}

void musicop::exit() {
    SceneManager::LoadScene("Dravikmenu");
}

} // namespace Velmora::Game
