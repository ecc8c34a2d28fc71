#pragma once

#include "game/Enumerations.h"
#include "platform/core/Behaviour.h"

namespace Velmora::Player {

// A volume in the tutorial stretch: shows its hint while the player is inside.
class TutorialTrigger : public Platform::Behaviour {
    VELMORA_COMPONENT(TutorialTrigger)
public:
    Game::TutorialType tutorialType = Game::TutorialType::Jump;

    static void Describe(Platform::TypeBuilder& t);

    void OnCreate() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void OnTriggerExit(Platform::Collider& other) override;

private:
    // The hint changes at the end of the frame, once every contact of the step is in.
    Platform::Routine ShowAtEndOfFrame(bool show);
    int playerLayer = -1;
};

} // namespace Velmora::Player
