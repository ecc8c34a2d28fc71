#pragma once

#include "platform/core/Behaviour.h"

#include <string>

namespace Velmora::Game {

// On a menu button: starts the race scene of one car, without the start bonus.
class RaceStartButton : public Platform::Behaviour {
    VELMORA_COMPONENT(RaceStartButton)
public:
    std::string scene;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("scene", &RaceStartButton::scene);
    }

    void OnEnable() override;
    void OnDisable() override;
    void StartRace();
};

} // namespace Velmora::Game
