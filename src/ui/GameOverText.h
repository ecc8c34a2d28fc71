#pragma once

#include "game/Enumerations.h"
#include "platform/core/Behaviour.h"
#include "platform/widgets/Text.h"

#include <string>
#include <vector>

namespace Velmora::Game {

// Tells the player what ended the run, and how to get past it next time, on the revive and end
// panels: when a run ends, each label gets the text of the cause (indexed by GameOverType). It
// must sit on an object that stays active while the panels come and go, such as their canvas.
class GameOverText : public Platform::Behaviour {
    VELMORA_COMPONENT(GameOverText)
public:
    std::vector<Platform::Ref<Platform::Text>> labels;
    // One per cause: Wall, JumpObstacle, DuckObstacle, Pit, Quit.
    std::vector<std::string> texts;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("labels", &GameOverText::labels).Field("texts", &GameOverText::texts);
    }

    void OnStart() override;
    void OnDestroy() override;

private:
    void GameOver(GameOverType cause);
    bool listening = false;
};

} // namespace Velmora::Game
