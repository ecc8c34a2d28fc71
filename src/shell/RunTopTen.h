#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/widgets/Text.h"

namespace Velmora::Game {

// On the run's end panel: `list` shows the top 10 of the character the run was played with, with
// the run that just ended marked (the game manager entered it as the run ended).
class RunTopTen : public Platform::Behaviour {
    VELMORA_COMPONENT(RunTopTen)
public:
    Platform::Ref<Platform::Text> list;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("list", &RunTopTen::list);
    }

    void OnEnable() override;
};

// On the run menu's PLAY button: in the day's challenge the button is pressed on the scene's first
// frame, so the day's run starts at once, on the same frame and from the same track for everyone.
class DailyStart : public Platform::Behaviour {
    VELMORA_COMPONENT(DailyStart)
public:
    static void Describe(Platform::TypeBuilder& t) { Behaviour::Describe(t); }

    void OnUpdate() override;
};

} // namespace Velmora::Game
