/*
 * Checks a whole data folder by loading it the way the loader does and gathering the problems in
 * one DataReport. The scene list and its layer names come first, then the templates, the fonts and
 * every scene file, all loaded into a private engine. MediaCheck walks the described fields of the
 * loaded components to reach the sounds and sprites they name. Layer names are global, so they are
 * saved before loading and put back at the end.
 */
#include "platform/data/DataChecker.h"

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/data/DataLoader.h"
#include "platform/data/DataPaths.h"
#include "platform/data/SceneList.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioClipRef.h"
#include "platform/media/ImageFile.h"

#include <cctype>
#include <filesystem>
#include <set>

namespace Velmora::Platform {

namespace {

// Sprite names are plain strings, so the field's own name decides, in any letter case. The cast to
// unsigned char is needed because tolower is undefined for negative values.
bool NamesSprites(const std::string& field) {
    std::string lower;
    for (char c : field) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("sprite") != std::string::npos;
}

// Every sound and sprite the data names must be a file inside the data folder that decodes; a
// problem names the data file and the field that names it.
class MediaCheck {
public:
    MediaCheck(const std::string& dataDir, DataReport& report) : dataDir_(dataDir), report_(report) {}

    void Objects(const Scene& scene, const std::string& file) {
        for (const auto& go : scene.objects())
            for (const auto& c : go->components())
                Fields(c->Type().fields, c.get(), file, "\"" + go->name + "\" " + c->Type().name);
    }

private:
    // Descends through the field descriptions, extending `where` as it goes, so a message can read
    // like "Player" Runner.clips[2]. The owner must be what the fields' accessors expect: a
    // Component pointer or the record itself.
    void Fields(const std::vector<FieldInfo>& fields, void* owner, const std::string& file,
                const std::string& where) {
        for (const FieldInfo& f : fields)
            Value(*f.type, f.access(owner), NamesSprites(f.name), file, where + "." + f.name);
    }
    void Value(const FieldType& type, void* value, bool sprite, const std::string& file,
               const std::string& where) {
        // Must come before the general record case, which would walk into the clip reference as
        // ordinary fields and never check its sound.
        if (type.kind == FieldKind::Record && type.name == AudioClipRef::RecordName) {
            Sound(static_cast<AudioClipRef*>(value)->name, file, where);
        } else if (type.kind == FieldKind::Record && type.record) {
            Fields(type.record->fields, value, file, where);
        } else if (type.kind == FieldKind::List) {
            // Elements have no names of their own, so they inherit the list's sprite flag; the
            // fields of a record are judged afresh by theirs.
            for (std::size_t i = 0; i < type.size(value); ++i)
                Value(*type.element, type.at(value, i), sprite, file, where + "[" + std::to_string(i) + "]");
        } else if (type.kind == FieldKind::String && sprite) {
            Sprite(*static_cast<std::string*>(value), file, where);
        }
    }
    void Sound(const std::string& name, const std::string& file, const std::string& where) {
        // An empty name means no sound is set and is not a problem.
        if (name.empty()) return;
        std::string why = DataPaths::NameProblem(name), path = dataDir_ + "/sounds/" + name + ".wav";
        std::string bytes;
        if (why.empty() && !DataPaths::ReadFile(path, bytes)) why = "no sound file " + path;
        // Each path is decoded only once per check, so a damaged file is reported for the first
        // field naming it. A missing file fails before it is marked as seen and is reported for
        // every such field.
        if (why.empty() && seen_.insert(path).second && !AudioClip::DecodeWav(bytes, name, why))
            why = path + ": " + why;
        if (!why.empty()) Add(file, where + ": sound " + why);
    }
    void Sprite(const std::string& name, const std::string& file, const std::string& where) {
        if (name.empty()) return;
        std::string why;
        std::string path = ImageFile::SpriteFile(dataDir_, name, why);
        DecodedImage image;
        if (!path.empty() && seen_.insert(path).second && !ImageFile::Load(path, image, why))
            why = path + ": " + why;
        if (!why.empty()) Add(file, where + ": sprite " + why);
    }
    void Add(const std::string& file, std::string message) {
        // The same message for the same file is added once, however often the walk meets it.
        if (reported_.insert(file + message).second) report_.Add({file, 0, 0, "", std::move(message)});
    }

    // Both are references, so the folder name and the report must outlive the checker.
    const std::string& dataDir_;
    DataReport& report_;
    std::set<std::string> seen_, reported_;
};

// The game's own fonts (fonts/Regular.ttf and fonts/Bold.ttf, else the system's) must at least be
// TrueType or OpenType files: a damaged one would leave every label of the game blank.
void CheckFonts(const std::string& dataDir, DataReport& report) {
    for (const char* name : {"Regular.ttf", "Bold.ttf"}) {
        std::string path = dataDir + "/fonts/" + name, bytes;
        std::error_code ec;
        // A missing font is allowed, since the system's is used instead.
        if (!std::filesystem::exists(path, ec)) continue;
        // A file that cannot be read gives an empty head, which matches no signature and is
        // reported too. The view points into bytes, so it is valid only within this pass of the
        // loop.
        std::string_view head = DataPaths::ReadFile(path, bytes) ? std::string_view(bytes).substr(0, 4) : "";
        // The explicit length 4 is needed because the signature starts with a zero byte, at which
        // a plain literal would end.
        if (head != std::string_view("\0\1\0\0", 4) && head != "OTTO" && head != "true" && head != "ttcf")
            report.Add({path, 0, 0, "", "not a TrueType or OpenType font"});
    }
}

} // namespace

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
    // Null tells the loader that there is no usable scene list; the loops below still use whatever
    // entries were read.
    const SceneList* project = haveList ? &list : nullptr;

    // A private engine, so checking never touches the game's scenes.
    Engine engine;
    DataLoader::LoadTemplates(engine, dataDir, project, report);
    CheckFonts(dataDir, report);
    MediaCheck media(dataDir, report);
    media.Objects(engine.Templates(), dataDir + "/templates");

    std::string scenesDir = dataDir + "/scenes";
    // Normalized so that the comparison below matches the same file despite differences in how the
    // path is spelled.
    std::string listFile =
        std::filesystem::path(dataDir + "/" + SceneList::FileName).lexically_normal().string();
    for (const auto& entry : list.scenes) {
        std::string path = scenesDir + "/" + entry.file;
        if (!std::filesystem::is_regular_file(path, ec))
            report.Add({dataDir + "/" + SceneList::FileName, 0, 0, "",
                        "scene \"" + entry.name + "\" has no file " + path});
    }
    for (const auto& path : DataPaths::JsonFiles(scenesDir)) {
        // The scene list may sit among the scene files but is not a scene itself.
        if (std::filesystem::path(path).lexically_normal().string() == listFile) continue;
        std::string name = std::filesystem::path(path).stem().string();
        // Stays -1 for a scene file the list does not mention, which is checked all the same. If
        // several entries share the file's stem, the last one gives the index.
        int index = -1;
        for (std::size_t i = 0; i < list.scenes.size(); ++i)
            if (std::filesystem::path(list.scenes[i].file).stem().string() == name)
                index = static_cast<int>(i);
        // A scene that fails to load comes back null and has no objects to walk.
        if (auto scene = DataLoader::LoadSceneFile(engine, path, name, index, project, report))
            media.Objects(*scene, path);
    }
    for (int i = 0; i < Layers::Count; ++i) Layers::SetName(i, layerNames[static_cast<std::size_t>(i)]);
    return report;
}

} // namespace Velmora::Platform
