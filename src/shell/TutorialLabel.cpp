/*
 * Polls the game manager each frame and rewrites the label only when its text differs; without a
 * manager the label stays as it is.
 */
#include "shell/TutorialLabel.h"

#include "game/GameManager.h"

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(TutorialLabel)

void TutorialLabel::OnUpdate() {
    const GameManager* game = GameManager::instance.Get();
    if (!label || !game) return;
    const char* text = game->showTutorial ? "TUTORIAL: ON" : "TUTORIAL: OFF";
    if (label->text != text) label->text = text;
}

} // namespace Velmora::Game
