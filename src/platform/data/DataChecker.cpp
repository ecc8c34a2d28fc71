#include "platform/data/DataChecker.h"

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/data/DataLoader.h"
#include "platform/data/DataPaths.h"
#include "platform/data/SceneList.h"

#include <filesystem>

namespace Velmora::Platform {

DataReport DataChecker::Check(const std::string& dataDir) {
    DataReport report;
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec)) {
        report.Add({dataDir, 0, 0, "", "no such data folder"});
        return report;
    }
    // The check names layers after the folder's table for a while; the game's names come back after.
    std::vector<std::string> layerNames;
    for (int i = 0; i < Layers::Count; ++i) layerNames.push_back(Layers::LayerToName(i));
    SceneList list;
    bool haveList = list.Load(dataDir, report);
    list.ApplyLayers();
    const SceneList* project = haveList ? &list : nullptr;

    // A private engine, so checking never touches the game's scenes.
    Engine engine;
    DataLoader::LoadTemplates(engine, dataDir, project, report);

    std::string scenesDir = dataDir + "/scenes";
    std::string listFile =
        std::filesystem::path(dataDir + "/" + SceneList::FileName).lexically_normal().string();
    for (const auto& entry : list.scenes) {
        std::string path = scenesDir + "/" + entry.file;
        if (!std::filesystem::is_regular_file(path, ec))
            report.Add({dataDir + "/" + SceneList::FileName, 0, 0, "",
                        "scene \"" + entry.name + "\" has no file " + path});
    }
    for (const auto& path : DataPaths::JsonFiles(scenesDir)) {
        if (std::filesystem::path(path).lexically_normal().string() == listFile) continue;
        std::string name = std::filesystem::path(path).stem().string();
        int index = -1;
        for (std::size_t i = 0; i < list.scenes.size(); ++i)
            if (std::filesystem::path(list.scenes[i].file).stem().string() == name)
                index = static_cast<int>(i);
        DataLoader::LoadSceneFile(engine, path, name, index, project, report);
    }
    for (int i = 0; i < Layers::Count; ++i) Layers::SetName(i, layerNames[static_cast<std::size_t>(i)]);
    return report;
}

} // namespace Velmora::Platform
