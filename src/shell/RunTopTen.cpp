/*
 * Fills the end panel's list from the character's stored board when the panel is enabled, and
 * presses the run menu's button once when the session is a daily one.
 */
#include "shell/RunTopTen.h"

#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/replay/PlaySession.h"
#include "platform/widgets/Button.h"
#include "shell/TopTen.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(RunTopTen)
VELMORA_REGISTER_COMPONENT(DailyStart)

void RunTopTen::OnEnable() {
    GameManager* game = GameManager::instance;
    if (!list || !game || game->TopTenCharacter().empty()) return;
    auto top = TopTen::Load(TopTen::Key(GameManager::TopTenMode, game->TopTenCharacter()));
    list->text =
        game->TopTenCharacter() + "\n\n" +
        (top.empty() ? std::string("No runs yet\n") : TopTen::Board(top, game->TopTenPlace(), "this run"));
}

void DailyStart::OnUpdate() {
    // Disabling comes before the checks, so this is a single attempt: without a daily session or a
    // Button it is not repeated next frame.
    SetEnabled(false);
    if (!PlaySession::daily()) return;
    if (auto* play = GetComponent<Button>()) play->Press();
}

} // namespace Velmora::Game
