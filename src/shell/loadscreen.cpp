#include "shell/loadscreen.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(loadscreen)

void loadscreen::OnStart() {
    StartRoutine(Hide());
}

Routine loadscreen::Hide() {
    co_await WaitSeconds(ShowTime);
    Destroy(&gameObject());
}

} // namespace Velmora::Game
