#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Singleton.h"

namespace Velmora::Player {

// Turns device input into player actions while a run is going. The game manager starts and stops
// it with the run and disables the component while the run is paused.
class InputController : public Platform::Behaviour, public Platform::Singleton<InputController> {
    VELMORA_COMPONENT(InputController)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    void OnCreate() override;

    virtual void StartGame();
    virtual void GameOver();
};

} // namespace Velmora::Player
