#pragma once

#include "platform/data/DataReport.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Velmora::Platform {

class JsonDocument;

// data/scenes/scenes.json: every scene's name and index, and the project's tags and layer names.
class SceneList {
public:
    static constexpr const char* FileName = "scenes/scenes.json";

    struct Entry {
        std::string name;
        std::string file; // relative to data/scenes
    };
    std::vector<Entry> scenes;
    // Tags objects may carry besides "Untagged"; with no table every tag is accepted.
    std::vector<std::string> tags;
    // Layer names by number; empty keeps the built-in table.
    std::vector<std::string> layers;
    // Pairs of layer names whose objects never meet, for the physics layer table.
    std::vector<std::pair<std::string, std::string>> separateLayers;

    // Reads <dataDir>/scenes/scenes.json. A missing file is a problem too.
    bool Load(const std::string& dataDir, DataReport& report);
    bool Read(const JsonDocument& doc, DataReport& report);

    int IndexOf(std::string_view name) const;
    bool AcceptsTag(std::string_view tag) const;
    // Names the engine's layers after the table, when it has one.
    void ApplyLayers() const;
};

} // namespace Velmora::Platform
