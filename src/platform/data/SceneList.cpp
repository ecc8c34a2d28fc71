/*
 * Reads the project's scene list from JSON into plain vectors and answers lookups on them. Reading
 * collects problems in the report and goes on where it can, so one pass shows many mistakes and
 * the lists may be partly filled when it returns false. A scene's index is its position in the
 * list. Layer names are read before the pairs that refer to them, and reach the engine when
 * ApplyLayers is called.
 */
#include "platform/data/SceneList.h"

#include "platform/core/Layers.h"
#include "platform/data/DataPaths.h"
#include "platform/data/JsonDocument.h"

#include <algorithm>

namespace Velmora::Platform {

bool SceneList::Load(const std::string& dataDir, DataReport& report) {
    std::string path = dataDir + "/" + FileName, text;
    if (!DataPaths::ReadFile(path, text)) {
        report.Add({path, 0, 0, "", "cannot read the scene list"});
        return false;
    }
    JsonDocument doc;
    if (!doc.Parse(path, text, report)) return false;
    return Read(doc, report);
}

bool SceneList::Read(const JsonDocument& doc, DataReport& report) {
    // The result is judged by growth: problems already in the report do not fail this read.
    std::size_t before = report.size();
    const auto& root = doc.root();
    // Cleared before the first check, so a failed read leaves nothing of an earlier list behind.
    scenes.clear();
    tags.clear();
    layers.clear();
    separateLayers.clear();
    if (!root.is_object()) {
        doc.Problem(report, "", "expected an object with \"scenes\"");
        return false;
    }
    // An absent key is fine and leaves the list empty. An entry that is not a string is reported
    // and skipped, so later names move up: ["A", 3, "B"] puts "B" at 1, and the read returns
    // false.
    auto names = [&](const char* key, std::vector<std::string>& out) {
        auto it = root.find(key);
        if (it == root.end()) return;
        std::string path = JsonDocument::Child("", key);
        if (!it->is_array()) return doc.Problem(report, path, "expected a list of names");
        for (std::size_t i = 0; i < it->size(); ++i) {
            if ((*it)[i].is_string())
                out.push_back((*it)[i].get<std::string>());
            else
                doc.Problem(report, JsonDocument::Child(path, i), "expected a name (a string)");
        }
    };
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& k = it.key();
        // "comment" is accepted and otherwise ignored, as JSON has no comments of its own.
        if (k != "scenes" && k != "tags" && k != "layers" && k != "separateLayers" && k != "comment")
            doc.Problem(report, JsonDocument::Child("", k),
                        "unknown key \"" + k + "\" (expected scenes, tags, layers, separateLayers, comment)");
    }
    auto list = root.find("scenes");
    // Reported without returning, so the tags and layers below are still checked.
    if (list == root.end() || !list->is_array()) {
        doc.Problem(report, "/scenes", "expected \"scenes\": a list of scene names or {\"name\", \"file\"}");
    } else {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto& e = (*list)[i];
            std::string path = JsonDocument::Child("/scenes", i);
            Entry entry;
            if (e.is_string()) {
                entry.name = e.get<std::string>();
            } else if (e.is_object() && e.contains("name") && e["name"].is_string()) {
                entry.name = e["name"].get<std::string>();
                if (auto f = e.find("file"); f != e.end()) {
                    if (f->is_string())
                        entry.file = f->get<std::string>();
                    else
                        doc.Problem(report, path + "/file", "expected a file name (a string)");
                }
                for (auto k = e.begin(); k != e.end(); ++k)
                    if (k.key() != "name" && k.key() != "file")
                        doc.Problem(report, JsonDocument::Child(path, k.key()),
                                    "unknown key \"" + k.key() + "\" (expected name, file)");
            } else {
                doc.Problem(report, path, "expected a scene name or {\"name\": ..., \"file\": ...}");
                continue;
            }
            if (entry.name.empty()) {
                doc.Problem(report, path, "a scene needs a name");
                continue;
            }
            // A scene "Menu" without a file gets "Menu.json". This also covers a file value of the
            // wrong type, reported above.
            if (entry.file.empty()) entry.file = entry.name + ".json";
            // Runs after the default is filled in, so a file name made from the scene name meets
            // the same check.
            if (std::string why = DataPaths::NameProblem(entry.file); !why.empty()) {
                // Points at "/file" just when the entry has that key, otherwise at the entry.
                doc.Problem(report, path + (e.is_object() && e.contains("file") ? "/file" : ""),
                            "scene \"" + entry.name + "\": " + why);
                continue;
            }
            // Checked before the push, or the scene would find itself. A repeat is reported but
            // kept, so later indexes still match the file: in A, B, A, C the index of C is 3, and
            // IndexOf("A") gives 0.
            if (IndexOf(entry.name) >= 0)
                doc.Problem(report, path, "scene \"" + entry.name + "\" is listed twice");
            scenes.push_back(std::move(entry));
        }
    }
    names("tags", tags);
    names("layers", layers);
    // Surplus names stay in the list, but ApplyLayers stops at Layers::Count.
    if (layers.size() > static_cast<std::size_t>(Layers::Count))
        doc.Problem(report, "/layers", "expected at most 32 layer names");
    if (auto it = root.find("separateLayers"); it != root.end()) {
        // When the value is not a list, the loop is skipped and a single problem is reported after
        // it.
        bool good = it->is_array();
        for (std::size_t i = 0; good && i < it->size(); ++i) {
            const auto& pair = (*it)[i];
            std::string path = JsonDocument::Child("/separateLayers", i);
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                doc.Problem(report, path, "expected a pair of layer names [\"A\", \"B\"]");
                continue;
            }
            std::string a = pair[0].get<std::string>(), b = pair[1].get<std::string>();
            for (const auto& n : {a, b}) {
                // With no layer table of its own, the file is checked against the engine's names.
                // A pair with an unknown name is reported and still kept.
                bool known = layers.empty() ? Layers::NameToLayer(n) >= 0
                                            : std::find(layers.begin(), layers.end(), n) != layers.end();
                if (!known) doc.Problem(report, path, "no layer is named \"" + n + "\"");
            }
            separateLayers.emplace_back(a, b);
        }
        if (!good) doc.Problem(report, "/separateLayers", "expected a list of layer name pairs");
    }
    return report.size() == before;
}

// The first match wins and case counts; -1 means not listed.
int SceneList::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == name) return static_cast<int>(i);
    return -1;
}

bool SceneList::AcceptsTag(std::string_view tag) const {
    return tags.empty() || tag == "Untagged" || std::find(tags.begin(), tags.end(), tag) != tags.end();
}

void SceneList::ApplyLayers() const {
    // Without this, a file with no layer table would blank the engine's names.
    if (layers.empty()) return;
    // Goes through all the layers, not just the listed ones, so old names do not linger: with two
    // names given, layers 0 and 1 take them and the rest become empty.
    for (int i = 0; i < Layers::Count; ++i)
        Layers::SetName(i, static_cast<std::size_t>(i) < layers.size() ? layers[static_cast<std::size_t>(i)]
                                                                       : "");
}

} // namespace Velmora::Platform
