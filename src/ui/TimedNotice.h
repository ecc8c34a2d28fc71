#pragma once

#include "platform/core/Behaviour.h"
#include "platform/widgets/Text.h"

#include <string>

namespace Velmora::Game {

// A short message on screen: Show puts the text up and the notice takes itself down a few seconds later.
// A new message replaces the one showing and gets the full time.
class TimedNotice : public Platform::Behaviour {
    VELMORA_COMPONENT(TimedNotice)
public:
    Platform::Ref<Platform::Text> label;
    float showFor = 4; // seconds

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("label", &TimedNotice::label).Field("showFor", &TimedNotice::showFor);
    }

    static constexpr const char* HideRoutine = "HideLater";

    void Show(const std::string& text);

private:
    Platform::Routine HideLater();
};

} // namespace Velmora::Game
