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
class TemplateFiles;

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

    // Every templates/*.json of the data folder, read and indexed by name but not built, for scenes to
    // build from: a template goes into an engine's library when a scene of that engine first places or
    // refers to it, and only then is its text parsed, so a race never builds the run's track. Reported
    // now: unreadable files, files that are no JSON or no list of named templates, names given twice.
    // The problems of a template itself come when a scene needs it, in that scene's report.
    static std::shared_ptr<TemplateFiles> ReadTemplateFiles(const std::string& dataDir, DataReport& report);
    static std::shared_ptr<TemplateFiles> ReadTemplateTexts(std::vector<FileText> files, DataReport& report);
    // Builds every template of `files` the engine's library does not hold yet.
    static bool BuildTemplates(Engine& engine, const TemplateFiles& files, const SceneList* project,
                               DataReport& report);

    // A scene that is not active yet; null when the file has problems. Templates come from the
    // engine's library and, when not there, are built from `templates`.
    static std::unique_ptr<Scene> LoadSceneFile(Engine& engine, const std::string& path, std::string name,
                                                int buildIndex, const SceneList* project, DataReport& report,
                                                const TemplateFiles* templates = nullptr);
    static std::unique_ptr<Scene> LoadSceneText(Engine& engine, const std::string& file,
                                                std::string_view text, std::string name, int buildIndex,
                                                const SceneList* project, DataReport& report,
                                                const TemplateFiles* templates = nullptr);
    static std::unique_ptr<Scene> BuildScene(Engine& engine, const JsonDocument& doc, std::string name,
                                             int buildIndex, const SceneList* project, DataReport& report,
                                             const TemplateFiles* templates = nullptr);
};

} // namespace Velmora::Platform
