#include "shell/RaceStartButton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/replay/PlaySession.h"
#include "platform/widgets/Button.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(RaceStartButton)

void RaceStartButton::OnEnable() {
    if (auto* b = GetComponent<Button>())
        b->onClick.Add(this, &RaceStartButton::StartRace);
    else
        Log::Error("RaceStartButton on '" + gameObject().name + "': no Button on the object");
}

void RaceStartButton::OnDisable() {
    if (auto* b = GetComponent<Button>()) b->onClick.Remove(this, &RaceStartButton::StartRace);
}

// The load happens at the end of the frame, so the flag is cleared before the race reads it.
void RaceStartButton::StartRace() {
    if (daily) PlaySession::RequestSeed(PlaySession::DailySeed(PlaySession::date()), true);
    SceneManager::LoadScene(scene);
    Preferences::SetInt("multi", 0);
}

} // namespace Velmora::Game
