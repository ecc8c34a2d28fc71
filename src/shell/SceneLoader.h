#pragma once

#include "platform/core/Behaviour.h"
#include "platform/widgets/Text.h"

#include <memory>

namespace Velmora::Game {

// Loads a scene of the scene list in the background while its text pulses "Loading...". One load in
// its lifetime: the scene change destroys it.
class SceneLoader : public Platform::Behaviour {
    VELMORA_COMPONENT(SceneLoader)
public:
    // Index in the scene list.
    int scene = 0;
    Platform::Ref<Platform::Text> loadingText;
    bool loadScene = false;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("scene", &SceneLoader::scene).Field("loadingText", &SceneLoader::loadingText);
    }

    static constexpr const char* LoadingMessage = "Loading...";

    void OnStart() override;
    void OnUpdate() override;
    void LOAD();
    Platform::Routine LoadNewScene();

    // The load under way; none before LOAD.
    const std::shared_ptr<Platform::AsyncOperation>& operation() const { return operation_; }

private:
    std::shared_ptr<Platform::AsyncOperation> operation_;
};

} // namespace Velmora::Game
