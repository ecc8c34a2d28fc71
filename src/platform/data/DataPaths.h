#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

// Where the designer data lives and how its files are read.
class DataPaths {
public:
    // $VELMORA_DATA, else the source tree's data/ (when it exists), else ./data; or what was set.
    static std::string DataDirectory();
    // Empty restores the default search.
    static void SetDataDirectory(std::string dir);

    // A file that designer data names (a sound, a sprite, a scene file) is looked for inside the
    // data folder only: why `name` is refused (empty, an absolute path, a "..", a backslash), or
    // empty when it is a plain relative name.
    static std::string NameProblem(std::string_view name);

    static bool ReadFile(const std::string& path, std::string& text);
    // Writes the whole file; false, with the reason, unless every byte reached it (checked after the
    // data is flushed, so a full disk is an error too).
    static bool WriteFile(const std::string& path, std::string_view bytes, std::string& why);
    // The *.json files of a folder, sorted by name; none when the folder does not exist.
    static std::vector<std::string> JsonFiles(const std::string& dir);
};

} // namespace Velmora::Platform
