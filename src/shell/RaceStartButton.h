#pragma once

#include "platform/core/Behaviour.h"

#include <string>

namespace Velmora::Game {

// On a menu button: starts the race scene of one car, without the start bonus. With `daily` it is
// the day's race: the same seed for every player on that date.
class RaceStartButton : public Platform::Behaviour {
    VELMORA_COMPONENT(RaceStartButton)
public:
    std::string scene;
    bool daily = false;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("scene", &RaceStartButton::scene).Field("daily", &RaceStartButton::daily);
    }

    void OnEnable() override;
    void OnDisable() override;
    void StartRace();
};

} // namespace Velmora::Game
