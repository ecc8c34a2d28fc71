#include "shell/SceneLoader.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/data/SceneManager.h"
#include "platform/widgets/UiActions.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(SceneLoader)
VELMORA_UI_ACTION(SceneLoader, LOAD)

void SceneLoader::OnStart() {
    if (!loadingText) Log::Warning("SceneLoader on '" + gameObject().name + "': loadingText is not set");
}

// The text pulses from the start, whether or not a load has begun.
void SceneLoader::OnUpdate() {
    if (!loadingText) return;
    Color c = loadingText->color;
    c.a = Mathf::PingPong(Time::time(), 1);
    loadingText->color = c;
}

void SceneLoader::LOAD() {
    if (loadScene) return;
    loadScene = true;
    if (loadingText) loadingText->text = LoadingMessage;
    StartRoutine("LoadNewScene", LoadNewScene());
    OnUpdate();
}

// The engine switches to the new scene by itself once it is built; this only waits for that.
Routine SceneLoader::LoadNewScene() {
    operation_ = SceneManager::LoadSceneAsync(scene);
    co_await WaitFor(operation_);
}

} // namespace Velmora::Game
