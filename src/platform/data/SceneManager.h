#pragma once

#include "platform/core/Routine.h"

#include <memory>
#include <string>
#include <string_view>

namespace Velmora::Platform {

// Scenes by name and by index in the one scene list. A load is carried out at the end of the frame;
// the old scene's objects are destroyed (and its singletons cleared) before the new one starts.
class SceneManager {
public:
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    // Completes over later frames; co_await WaitFor(op) in a routine, or read its progress.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static std::string ActiveSceneName();
    static int ActiveSceneIndex();
    static int SceneCount();
};

} // namespace Velmora::Platform
