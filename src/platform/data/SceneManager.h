#pragma once

#include "platform/core/Routine.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

class DataReport;
class SceneList;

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

    // Loads at once (for start-up and tools, not from inside a frame); false, with the problems
    // logged and in `report` when given, if the scene cannot be built. The active scene then stays.
    static bool LoadSceneNow(std::string_view name, DataReport* report = nullptr);
    static bool LoadSceneNow(int buildIndex, DataReport* report = nullptr);
    // The scene list of the data folder (data/scenes/scenes.json), read when first needed.
    static const SceneList& List();
    // Builds every template of data/templates into the current engine's template library that is
    // not there already (a scene load builds those it uses itself); for code that instantiates
    // templates directly.
    static void LoadTemplateLibrary();
    // Reads the scene list and the template files again on the next load.
    static void ForgetCache();
};

} // namespace Velmora::Platform
