/*
 * Runs the built program with --headless and checks whole runs by their exit code and JSON report.
 * Headless starts the program through the shell, waits for it and returns the code together with
 * the text of the report, which the tests then parse. Each call uses a report file name of its
 * own. A test names a profile folder only where the stored preferences matter beyond one run: to
 * find them again in a second run, or to start from a damaged store.
 */
#include "app/VelmoraBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    // Stays -1 if the binary is not known or the process did not exit normally, which no test here
    // expects.
    int code = -1;
    std::string report; // the file written by --report
};

// Runs `velmora --headless` with the arguments and a report file of its own.
RunResult Headless(const std::string& args, bool withReport = true) {
    RunResult run;
    const char* binary = VelmoraBinary();
    if (!binary) {
        ADD_FAILURE() << "VELMORA_BINARY is not set: run the tests through ctest";
        return run;
    }
    // The counter separates the calls within one process, the process id those of tests running
    // side by side.
    static int n = 0;
    fs::path file = fs::temp_directory_path() /
                    ("velmora_report_" + std::to_string(::getpid()) + "_" + std::to_string(++n) + ".json");
    std::string cmd = std::string("'") + binary + "' --headless " + args;
    // A caller passes false when it gives a --report of its own or looks at the exit code only.
    if (withReport) cmd += " --report '" + file.string() + "'";
    // What the program prints is dropped, so a test learns about the run from the code and the
    // file alone.
    cmd += " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // If the run left no file, nothing is read and report stays empty; json::parse would throw on
    // that, so check the code before parsing.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    run.report = text.str();
    fs::remove(file);
    return run;
}

TEST(HeadlessRun, AnAutopilotRaceReportsItsRunAsOneJsonObject) {
    RunResult run =
        Headless("--scene Dravik2 --seed 11 --seconds 25 --autopilot --pref multi=1 --pref Musicsave=0.25");
    ASSERT_EQ(run.code, 0);
    auto j = nlohmann::json::parse(run.report);
    EXPECT_EQ(j["seed"], 11);
    // 25 seconds at 60 frames a second: 25 x 60 = 1500.
    EXPECT_EQ(j["frames"], 1500);
    EXPECT_DOUBLE_EQ(j["seconds"].get<double>(), 25.0);
    EXPECT_EQ(j["scenes"], nlohmann::json::array({"Dravik2"}));
    EXPECT_EQ(j["scene"], "Dravik2");
    EXPECT_EQ(j["preferences"]["multi"], 1);
    EXPECT_FLOAT_EQ(j["preferences"]["Musicsave"].get<float>(), 0.25f);
    EXPECT_TRUE(j["preferences"].contains("Best Score")) << "the race creates it at start";
    EXPECT_EQ(j["errors"], 0);
    const auto& race = j["race"];
    // With 12 passes, for example, the score has to be 500 + 120 = 620.
    EXPECT_EQ(race["score"].get<int>(), 500 + 10 * race["passes"].get<int>())
        << "the start bonus and 10 a pass";
    EXPECT_GT(race["passes"].get<int>(), 0);
    EXPECT_FALSE(race["crashed"].get<bool>());
    // A race without a crash reports null here, not a time of 0.
    EXPECT_TRUE(race["crashTime"].is_null());
}

TEST(HeadlessRun, TheSameSeedGivesTheSameRun) {
    RunResult a = Headless("--scene Dravik3 --seed 4 --frames 600 --autopilot");
    RunResult b = Headless("--scene Dravik3 --seed 4 --frames 600 --autopilot");
    ASSERT_EQ(a.code, 0);
    // The reports are compared as text, so anything that differs between two equal runs, such as
    // the time of day, would break this if it were added to the report.
    EXPECT_EQ(a.report, b.report);
}

TEST(HeadlessRun, ARunSceneStartsAsItsPlayButtonDoesAndReportsHowTheRunEnded) {
    // Left alone, the vehicle runs into the first obstacle or pit in its lane.
    RunResult run = Headless("--scene RunScene --seed 7 --autopilot 0 --seconds 60");
    ASSERT_EQ(run.code, 0);
    auto j = nlohmann::json::parse(run.report);
    ASSERT_TRUE(j.contains("run")) << run.report;
    const auto& r = j["run"];
    ASSERT_TRUE(r["gameOver"].is_object()) << "over within a minute";
    const auto& end = r["gameOver"];
    // Either the run ended in a pit or the report names the obstacle.
    EXPECT_TRUE(end["cause"] == "Pit" || end["obstacle"].is_string()) << end.dump();
    EXPECT_GT(end["time"].get<double>(), 1);
    EXPECT_LT(end["time"].get<double>(), 60);
    EXPECT_TRUE(end["platform"].is_string());
    EXPECT_GT(r["distance"].get<double>(), 50);
    // The cast cuts the fraction off: a distance of 123.9 asks for a score of at least 123.
    EXPECT_GE(r["score"].get<int>(), static_cast<int>(r["distance"].get<double>()));
    EXPECT_EQ(r["coinsBanked"], r["coins"]);
    EXPECT_EQ(r["secondaryCoinsBanked"], r["secondaryCoins"]);
    // The stored total equals this run's coins only if the store began without any and they were
    // added once; adding them again would double it.
    EXPECT_EQ(j["preferences"]["Coins"], r["coins"]) << "banked once, however long the end panel stays";
    EXPECT_EQ(j["preferences"]["PlayCount"], 1);
    EXPECT_EQ(r["revives"], 0);
    EXPECT_EQ(r["trackHash"].get<std::string>().size(), 18u);

    // --until-over stops at the end panel, with the same run.
    RunResult stopped = Headless("--scene RunScene --seed 7 --autopilot 0 --seconds 60 --until-over");
    auto k = nlohmann::json::parse(stopped.report);
    // The full 60 seconds would be 60 x 60 = 3600 frames, so fewer means the run stopped early.
    EXPECT_LT(k["frames"].get<int>(), 3600);
    // The first run went on for its full time after the end, so equal objects show that those
    // extra frames changed nothing in its result.
    EXPECT_EQ(k["run"], j["run"]);
}

TEST(HeadlessRun, TheMenuReportsNoRaceAndItsOwnWrites) {
    RunResult menu = Headless("--scene Dravikmenu --frames 30 --pref coin=3000");
    ASSERT_EQ(menu.code, 0);
    auto j = nlohmann::json::parse(menu.report);
    EXPECT_FALSE(j.contains("race"));
    EXPECT_EQ(j["preferences"]["coin"], 3000);
    EXPECT_EQ(j["preferences"]["car2buy"], 2) << "the menu records the first car as owned";
}

TEST(HeadlessRun, BadOptionsAndMissingScenesAreRefused) {
    struct Case {
        const char* args;
        int code;
    };
    // Code 2 is for a command line that is refused, code 1 for a valid one whose scene does not
    // exist.
    const Case cases[] = {
        {"--scene Dravik2 --pref multi", 2},     {"--scene Dravik2 --pref =3", 2},
        {"--scene Dravik2 --pref coin=lots", 2}, {"--scene Dravik2 --pref coin=1e3", 2},
        {"--scene Dravik2 --seconds -1", 2},     {"--scene Dravik2 --seconds 1 --frames 10", 2},
        {"--scene NoSuchScene --frames 1", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Headless(c.args, false).code, c.code) << c.args;
}

TEST(HeadlessRun, AProfileKeepsWhatTheRunWrote) {
    fs::path dir = fs::temp_directory_path() / ("velmora_profile_" + std::to_string(::getpid()));
    // Process ids are reused, so a folder left over from an earlier process is removed first.
    fs::remove_all(dir);
    ASSERT_EQ(Headless("--scene Dravikmenu --frames 5 --profile '" + dir.string() + "' --pref coin=42").code,
              0);
    // This run gets no --pref, so the 42 has to come from the profile folder.
    RunResult again = Headless("--scene Dravikmenu --frames 5 --profile '" + dir.string() + "'");
    ASSERT_EQ(again.code, 0);
    EXPECT_EQ(nlohmann::json::parse(again.report)["preferences"]["coin"], 42);
    fs::remove_all(dir);
}

TEST(HeadlessRun, AReportThatCannotBeWrittenCompletelyFailsTheRun) {
    // On Linux /dev/full can be opened but each write to it fails for lack of space, so the error
    // shows only once the report is written out.
    EXPECT_EQ(Headless("--scene Example --frames 1 --report /dev/full", false).code, 1);
    // Headless sends standard output to /dev/null, so this command is put together here to send it
    // to /dev/full instead.
    std::string cmd = std::string("'") + VelmoraBinary() +
                      "' --headless --scene Example --frames 1 --report - >/dev/full 2>/dev/null";
    int status = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << "nor can standard output";
}

TEST(HeadlessRun, WarningsBeforeTheFirstFrameAreCounted) {
    fs::path dir = fs::temp_directory_path() / ("velmora_damaged_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The run with an empty folder sets the count to compare with, so warnings that both runs give
    // do not matter: if it reports 2, the damaged one must report 3.
    RunResult clean = Headless("--scene Example --frames 2 --profile '" + dir.string() + "'");
    ASSERT_EQ(clean.code, 0);
    // The clean run may have left a good store, so the folder is emptied before the damaged one is
    // written.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "preferences.db") << std::string(3000, 'x');
    RunResult damaged = Headless("--scene Example --frames 2 --profile '" + dir.string() + "'");
    ASSERT_EQ(damaged.code, 0) << "a damaged store is replaced and the run goes on";
    EXPECT_EQ(nlohmann::json::parse(damaged.report)["warnings"].get<int>(),
              nlohmann::json::parse(clean.report)["warnings"].get<int>() + 1)
        << "the store's warning came before the first frame";
    fs::remove_all(dir);
}

// A run started headless plays its music at the race menu's stored volume; the report says so.
TEST(HeadlessRun, TheRunsMusicPlaysAtTheStoredVolume) {
    RunResult r = Headless("--scene RunScene --seed 3 --autopilot --seconds 2 --pref Musicsave=0.5");
    ASSERT_EQ(r.code, 0);
    // Copies the audio part, because the parsed report is a temporary that is gone after this
    // statement, and music below points into the copy.
    nlohmann::json audio = nlohmann::json::parse(r.report)["audio"];
    const nlohmann::json* music = nullptr;
    for (const nlohmann::json& s : audio["sources"])
        if (s["clip"] == "music") music = &s;
    // Still null if no source has the music clip; the test must end here, as the checks below read
    // through the pointer.
    ASSERT_TRUE(music) << audio.dump();
    EXPECT_EQ((*music)["playing"], true);
    EXPECT_EQ((*music)["loop"], true);
    EXPECT_FLOAT_EQ((*music)["volume"].get<float>(), 0.5f);
    EXPECT_EQ((*music)["oneShots"], nlohmann::json::array());
}

} // namespace
