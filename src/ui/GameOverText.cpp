/*
 * Puts the text for the cause that ended a run into the labels, listening to the game's OnGameOver
 * from OnStart until OnDestroy.
 */
#include "ui/GameOverText.h"

#include "game/GameManager.h"

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(GameOverText)

void GameOverText::OnStart() {
    if (GameManager* game = GameManager::instance.Get(); game && !listening) {
        game->OnGameOver.Add(this, &GameOverText::GameOver);
        listening = true;
    }
}

void GameOverText::OnDestroy() {
    if (GameManager* game = GameManager::instance.Get(); game && listening)
        game->OnGameOver.Remove(this, &GameOverText::GameOver);
    listening = false;
}

void GameOverText::GameOver(GameOverType cause) {
    auto index = static_cast<std::size_t>(cause);
    for (Platform::Ref<Platform::Text>& label : labels) {
        if (!label) continue;
        // A cause beyond the end of texts blanks the label, so the text of an earlier run does not
        // stay up.
        if (index < texts.size())
            label->text = texts[index];
        else
            label->text.clear();
    }
}

} // namespace Velmora::Game
