#pragma once

#include "platform/data/DataReport.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Velmora::Platform {

class Engine;
class JsonDocument;
class Scene;
class SceneList;

// Builds scenes and templates from their JSON files (see data/README.md for the format). Every
// problem goes to the report; a scene with problems is not built at all, a template with problems
// is left out of the library.
class DataLoader {
public:
    using FileText = std::pair<std::string, std::string>; // file name, its text

    // Every templates/*.json of the data folder into the engine's template library.
    static bool LoadTemplates(Engine& engine, const std::string& dataDir, const SceneList* project,
                              DataReport& report);
    static bool LoadTemplateTexts(Engine& engine, const std::vector<FileText>& files,
                                  const SceneList* project, DataReport& report);

    // A scene that is not active yet; null when the file has problems. Templates come from the
    // engine's library, which must be loaded first.
    static std::unique_ptr<Scene> LoadSceneFile(Engine& engine, const std::string& path, std::string name,
                                                int buildIndex, const SceneList* project, DataReport& report);
    static std::unique_ptr<Scene> LoadSceneText(Engine& engine, const std::string& file,
                                                std::string_view text, std::string name, int buildIndex,
                                                const SceneList* project, DataReport& report);
    static std::unique_ptr<Scene> BuildScene(Engine& engine, const JsonDocument& doc, std::string name,
                                             int buildIndex, const SceneList* project, DataReport& report);
};

} // namespace Velmora::Platform
