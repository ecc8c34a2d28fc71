/*
 * Puts a message up and takes it down again through a named routine.
 */
#include "ui/TimedNotice.h"

#include "platform/core/GameObject.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(TimedNotice)

void TimedNotice::Show(const std::string& text) {
    if (label) label->text = text;
    gameObject().SetActive(true);
    // An earlier countdown has to end first, or it would hide the new message too soon.
    StopRoutine(HideRoutine);
    StartRoutine(HideRoutine, HideLater());
}

Routine TimedNotice::HideLater() {
    co_await WaitSeconds(showFor);
    gameObject().SetActive(false);
}

} // namespace Velmora::Game
