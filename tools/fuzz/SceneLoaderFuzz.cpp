// libFuzzer target for the scene and template loader: the input is a template file, then a line
// "---", then a scene file. Whatever the bytes, loading must report problems and never crash, and a
// scene that loads must write out and load again.
#include "DataTestTypes.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/DataLoader.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/SceneList.h"
#include "platform/data/SceneWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

using namespace Velmora::Platform;

namespace {
// The writer names references by object path, which only round-trips when every path is unique.
bool PathsAreUnique(const Scene& scene) {
    std::set<std::string> seen;
    for (const auto& go : scene.objects()) {
        if (go->name.empty() || go->name.find('/') != std::string::npos) return false;
        std::string path = go->name;
        for (const Transform* t = go->transform().parent(); t; t = t->parent())
            path = t->gameObject().name + "/" + path;
        if (!seen.insert(path).second) return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view templates, scene = input;
    if (auto cut = input.find("\n---\n"); cut != std::string_view::npos) {
        templates = input.substr(0, cut);
        scene = input.substr(cut + 5);
    }
    Engine engine;
    DataReport report;
    {
        JsonDocument doc;
        SceneList list;
        if (doc.Parse("scenes.json", scene, report)) list.Read(doc, report);
    }
    DataLoader::LoadTemplateTexts(engine, {{"t.json", std::string(templates)}}, nullptr, report);
    auto loaded = DataLoader::LoadSceneText(engine, "s.json", scene, "Fuzz", 0, nullptr, report);
    for (const auto& p : report.problems()) (void)p.ToString();
    {
        // Templates built when the scene needs them make the same scene, or refuse it just the same.
        Engine other;
        DataReport onUse;
        auto files = DataLoader::ReadTemplateTexts({{"t.json", std::string(templates)}}, onUse);
        auto built =
            DataLoader::LoadSceneText(other, "s.json", scene, "Fuzz", 0, nullptr, onUse, files.get());
        for (const auto& p : onUse.problems()) (void)p.ToString();
        if (!built != !loaded) {
            std::fprintf(stderr,
                         "the scene %s with the whole library but %s with templates built on use:\n%s\n%s",
                         loaded ? "loaded" : "was refused", built ? "loaded" : "was refused",
                         report.ToString().c_str(), onUse.ToString().c_str());
            std::abort();
        }
    }
    if (loaded && PathsAreUnique(*loaded)) {
        std::string written = SceneWriter::WriteScene(*loaded);
        DataReport again;
        if (!DataLoader::LoadSceneText(engine, "w.json", written, "Fuzz", 0, nullptr, again)) {
            std::fprintf(stderr, "a loaded scene did not load again:\n%s\n%s", again.ToString().c_str(),
                         written.c_str());
            std::abort();
        }
    }
    return 0;
}
