/*
 * Finds the folder that data files live in and does the file work around it: reading and writing
 * whole files, listing JSON files and checking names that come from data. A folder set by the
 * caller is kept in one string shared by the whole process and goes before the environment
 * variable and the fallbacks. The choice is made anew on each call, so a later change affects only
 * paths built after it.
 */
#include "platform/data/DataPaths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Velmora::Platform {

namespace {
std::string& Override() {
    static std::string dir;
    return dir;
}
} // namespace

std::string DataPaths::DataDirectory() {
    if (!Override().empty()) return Override();
    if (const char* env = std::getenv("VELMORA_DATA"); env && *env) return env;
#ifdef VELMORA_SOURCE_DATA
    std::error_code ec;
    if (std::filesystem::is_directory(VELMORA_SOURCE_DATA, ec)) return VELMORA_SOURCE_DATA;
#endif
    return "data";
}

void DataPaths::SetDataDirectory(std::string dir) {
    Override() = std::move(dir);
}

bool DataPaths::ReadFile(const std::string& path, std::string& text) {
    std::error_code ec;
    // A directory can open as a stream on some platforms, so only regular files get that far.
    // `text` is left as it was on failure.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

std::string DataPaths::NameProblem(std::string_view name) {
    if (name.empty()) return "an empty file name";
    if (name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return "\"" + std::string(name) + "\" is not a plain file name inside the data folder";
    // Compares whole segments between slashes: "a/../b" is refused at its second segment, while
    // "a..b" passes. After the last segment `at` becomes size + 1, which ends the loop.
    for (std::size_t at = 0; at <= name.size();) {
        std::size_t end = std::min(name.find('/', at), name.size());
        if (name.substr(at, end - at) == "..")
            return "\"" + std::string(name) + "\" climbs out of its folder (\"..\")";
        at = end + 1;
    }
    return "";
}

bool DataPaths::WriteFile(const std::string& path, std::string_view bytes, std::string& why) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    // Saved first because fclose may change errno.
    int error = errno;
    // fclose stands on the left so that the file is closed even after a failed write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) why = std::strerror(error ? error : errno);
    return ok;
}

std::vector<std::string> DataPaths::JsonFiles(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json")
            files.push_back(entry.path().string());
    // Directory iteration has no fixed order; sorting makes loads and their reports repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace Velmora::Platform
