#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/widgets/Text.h"

#include <string>

namespace Velmora::Game {

// On the race's results panel: when the results come up after a crash, the race goes into the
// local top 10 of the race mode and of its car (the scene), and `list` shows the car's top 10 with
// this race marked.
class RaceTopTen : public Platform::Behaviour {
    VELMORA_COMPONENT(RaceTopTen)
public:
    Platform::Ref<Platform::Text> list;
    std::string mode = "race";

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("list", &RaceTopTen::list).Field("mode", &RaceTopTen::mode);
    }

    void OnEnable() override;

private:
    bool entered_ = false;
};

} // namespace Velmora::Game
