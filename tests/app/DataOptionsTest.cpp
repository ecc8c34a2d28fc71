/*
 * Runs the built program as a child process and checks its data options by exit code and printed
 * text. Velmora runs one command and collects its output, and Folder gives a test a directory of
 * its own that is deleted when the test ends.
 */
#include "app/VelmoraBinary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Output {
    // Stays -1 if the binary is not known or the process did not exit normally.
    int code = -1;
    std::string text; // stdout and stderr together
};

Output Velmora(const std::string& args) {
    Output out;
    const char* binary = VelmoraBinary();
    if (!binary) {
        ADD_FAILURE() << "VELMORA_BINARY is not set: run the tests through ctest";
        return out;
    }
    // The shell splits args, so a path inside it needs its own quotes.
    std::string cmd = std::string("'") + binary + "' " + args + " 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.text.append(buf, n);
    // The output has been read to its end by now, so the child cannot hang on a full pipe while
    // this waits for it.
    int status = ::pclose(pipe);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

struct Folder {
    // Process id and test name keep tests that run side by side out of each other's folders.
    fs::path dir =
        fs::temp_directory_path() / ("velmora-options-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() { fs::create_directories(dir); }
    ~Folder() { fs::remove_all(dir); }
};

TEST(DataOptions, CheckDataPassesOnTheShippedFolder) {
    Output run = Velmora("--check-data");
    EXPECT_EQ(run.code, 0) << run.text;
    EXPECT_NE(run.text.find("no problems"), std::string::npos) << run.text;
}

TEST(DataOptions, CheckDataListsProblemsAndFails) {
    Folder f;
    fs::create_directories(f.dir / "scenes");
    std::ofstream(f.dir / "scenes/scenes.json") << R"({"scenes": ["A"]})";
    std::ofstream(f.dir / "scenes/A.json") << "{\"objects\": [\n  {\"name\": \"X\", \"layer\": \"Lava\"}]}";
    Output run = Velmora("--check-data '" + f.dir.string() + "'");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.text.find("A.json:2:"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("/objects/0/layer: expected a layer name"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("1 problem"), std::string::npos) << run.text;
}

TEST(DataOptions, StartsFromANamedSceneAndRefusesAnUnknownOne) {
    Folder f;
    Output good =
        Velmora("--headless --frames 2 --seed 1 --profile '" + f.dir.string() + "' --scene Example");
    EXPECT_EQ(good.code, 0) << good.text;
    EXPECT_TRUE(fs::exists(f.dir / "preferences.db")) << "--profile places the store";
    // Only the scene name differs from the good run.
    Output bad = Velmora("--headless --frames 2 --seed 1 --profile '" + f.dir.string() + "' --scene Nowhere");
    EXPECT_NE(bad.code, 0);
    EXPECT_NE(bad.text.find("no scene named \"Nowhere\""), std::string::npos) << bad.text;
}

} // namespace
