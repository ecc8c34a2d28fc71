/*
 * Builds a small data folder on disk for each case, runs DataChecker::Check on it and looks for
 * one expected phrase in the report. The folder holds a scene list and a scene A with a single
 * object, to which a case adds a fault: a path that leaves the folder, or a sound, picture or font
 * that is missing or cannot be used. Other problems in the same report do not fail a case.
 */
#include "platform/data/DataChecker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Velmora::Platform;
namespace fs = std::filesystem;

namespace {

// A WAV header of the given format with a few bytes of data.
std::string Wav(int channels, int bits) {
    // Writes v as n bytes, lowest first, as WAV numbers are stored: le(22050, 4) gives 22 56 00 00
    // in hex. n stays at 4 or less, so the shift is at most 24 bits.
    auto le = [](unsigned v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char(v >> (8 * i));
        return s;
    };
    std::string fmt =
        le(1, 2) + le(unsigned(channels), 2) + le(22050, 4) + le(44100, 4) + le(2, 2) + le(unsigned(bits), 2);
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk, 8 of data header
    // and 4 of data, 40 in all.
    return "RIFF" + le(36 + 4, 4) + "WAVE" + "fmt " + le(16, 4) + fmt + "data" + le(4, 4) +
           std::string(4, '\0');
}

TEST(DataChecker, EveryFileTheDataNamesIsInsideTheDataFolderAndDecodes) {
    struct Case {
        const char* what;
        const char* sceneEntry; // the scene list's entry for scene "A"
        const char* components; // of A's one object
        std::vector<std::pair<const char*, std::string>> files;
        const char* problem;
    };
    const Case cases[] = {
        {"a scene file outside the folder", R"({"name": "A", "file": "../A.json"})", "{}", {}, "climbs out"},
        {"an absolute scene file",
         R"({"name": "A", "file": "/etc/hostname"})",
         "{}",
         {},
         "not a plain file name"},
        {"a sound outside the folder",
         R"("A")",
         R"({"AudioSource": {"clip": {"name": "../../secret"}}})",
         {},
         "AudioSource.clip: sound \"../../secret\" climbs out"},
        {"a missing sound", R"("A")", R"({"AudioSource": {"clip": {"name": "none"}}})", {}, "no sound file"},
        {"a 24-bit sound",
         R"("A")",
         R"({"AudioSource": {"clip": {"name": "deep"}}})",
         {{"sounds/deep.wav", Wav(1, 24)}},
         "24 bits per sample"},
        {"a sound of no channels",
         R"("A")",
         R"({"AudioSource": {"clip": {"name": "mute"}}})",
         {{"sounds/mute.wav", Wav(0, 16)}},
         "0 channels"},
        {"a sound with a false header",
         R"("A")",
         R"({"AudioSource": {"clip": {"name": "fake"}}})",
         {{"sounds/fake.wav", "RIFX not a wave"}},
         "not a RIFF/WAVE file"},
        {"an empty picture",
         R"("A")",
         R"({"Image": {"sprite": "blank"}})",
         {{"sprites/blank.png", ""}},
         "blank.png: the file is empty"},
        {"a sprite by absolute path",
         R"("A")",
         R"({"Image": {"sprite": "/tmp/x"}})",
         {},
         "not a plain file name"},
        {"a damaged font", R"("A")", "{}", {{"fonts/Regular.ttf", "not a font"}}, "not a TrueType"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        fs::path dir = fs::temp_directory_path() / ("velmora-check-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        for (const char* sub : {"scenes", "sounds", "sprites", "fonts"}) fs::create_directories(dir / sub);
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before Check reads it.
        std::ofstream(dir / "scenes/scenes.json") << R"({"scenes": [)" << c.sceneEntry << "]}";
        std::ofstream(dir / "scenes/A.json")
            << R"({"objects": [{"name": "X", "components": )" << c.components << "}]}";
        for (const auto& [name, bytes] : c.files) std::ofstream(dir / name, std::ios::binary) << bytes;
        DataReport report = DataChecker::Check(dir.string());
        EXPECT_TRUE(report.Contains(c.problem)) << report.ToString();
        fs::remove_all(dir);
    }
}

} // namespace
