#include "shell/loadscreen.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(loadscreen)

// The program's first scene starts in its first frame (frame 1). A replay restores the frame count of its
// recording, so it shows the splash when the game it plays did.
void loadscreen::OnStart() {
    if (Engine::Current()->frameCount > 1) {
        Destroy(&gameObject());
        return;
    }
    StartRoutine(Hide());
}

Routine loadscreen::Hide() {
    co_await WaitSeconds(ShowTime);
    Destroy(&gameObject());
}

} // namespace Velmora::Game
