#include "shell/loadscreen.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <memory>

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(loadscreen)

namespace {
// Kept by the engine, which lives as long as the program: the splash was shown in this run.
struct SplashShown : EngineSystem {};
} // namespace

// The splash greets the program's start only; a menu that comes back after a race opens at once.
void loadscreen::OnStart() {
    Engine* engine = Engine::Current();
    if (engine->FindSystem<SplashShown>()) {
        Destroy(&gameObject());
        return;
    }
    engine->AdoptSystem(std::make_unique<SplashShown>());
    StartRoutine(Hide());
}

Routine loadscreen::Hide() {
    co_await WaitSeconds(ShowTime);
    Destroy(&gameObject());
}

} // namespace Velmora::Game
