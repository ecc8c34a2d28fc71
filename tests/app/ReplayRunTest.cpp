/*
 * Runs the built program as a child process and judges it from outside, by its exit code, its
 * stderr and the JSON reports and recordings it writes. A test typically writes an input script,
 * plays it with a recording or a report, then replays the recording in a second process and
 * compares the two reports. Everything passes between the processes through files in one temporary
 * folder per test, so a run must have finished before its output is read. The later tests look
 * inside the reports and the profile folder for scores, top 10 entries and kept recordings.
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

// Scripted input, recordings and their replays, through the built program.
struct ReplayRunTest : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        // The process id and the test's name keep tests running at the same time out of each
        // other's files. The folder is removed first because a process id can come round again and
        // find an older run's leftovers.
        dir = fs::temp_directory_path() / ("velmora_replay_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // A file that cannot be opened gives an empty string, not an error. Two missing reports would
    // therefore compare equal, which is why tests check that one is not empty before comparing
    // them.
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a following Run can read it. The folder in `name` must exist already.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }

    // Runs the program (a window run on an off-screen context unless `args` has --headless); the
    // exit code, with stderr in `errors`.
    int Run(const std::string& args, std::string* errors = nullptr) const {
        const char* binary = VelmoraBinary();
        std::string err = Path("stderr.txt");
        // The arguments go into a shell command as they are, so callers put single quotes around
        // their paths. Without the two display variables and with SDL's offscreen driver, a window
        // run needs no desktop.
        std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen '") +
                          binary + "' " + args + " >/dev/null 2>'" + err + "'";
        int status = std::system(cmd.c_str());
        // The shell truncates stderr.txt on each run, so `errors` holds this run's messages only.
        if (errors) *errors = Read(err);
        // std::system returns a wait status, not the exit code: a program that exits with 2 has to
        // be unpacked to give 2. A status that is no normal exit becomes -1, which no test
        // expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// The README's example: a race from the menu, past the splash.
const char* MenuRace = "scene Dravikmenu\n"
                       "seed 7\n"
                       "3     click Race        # the first car's RACE button\n"
                       "4     key down UpArrow\n"
                       "6     key down LeftArrow\n"
                       "6.3   key up LeftArrow\n"
                       "8     key press Escape   # pause...\n"
                       "9.5   key press Return   # ...and resume\n";

TEST_F(ReplayRunTest, RecordedRacesPlayAgainToTheSameReport) {
    Write("menu-race.txt", MenuRace);
    struct Case {
        const char* what;
        std::string args;
        // Only the last case overrides this default, since it plays the run and its report has a
        // "run" section instead.
        const char* played = "race"; // the report's section of what was played
    };
    const Case cases[] = {
        {"an autopilot race",
         "--scene Dravik3 --seed 5 --seconds 30 --autopilot --pref coin=24990 --pref multi=1"},
        {"a race played from the menu by script", "--input '" + Path("menu-race.txt") + "' --seconds 14"},
        {"a run started as its play button starts it, at half skill",
         "--scene RunScene --seed 9 --seconds 40 --autopilot 0.5", "run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Run("--headless " + c.args + " --record '" + Path("rec.txt") + "' --report '" +
                      Path("played.json") + "'"),
                  0);
        // The replay is given no scene, seed, length or preferences, so all of them have to come
        // out of the recording for the reports to match.
        ASSERT_EQ(
            Run("--headless --replay '" + Path("rec.txt") + "' --report '" + Path("replayed.json") + "'"), 0);
        std::string played = Read(Path("played.json"));
        ASSERT_FALSE(played.empty());
        // The whole text is compared, not chosen fields, so any difference in the report counts.
        EXPECT_EQ(played, Read(Path("replayed.json")));
        EXPECT_TRUE(nlohmann::json::parse(played).contains(c.played)) << "a " << c.played << " was played";
    }
}

// The counterpart of the test above: it shows that a replay really follows the recorded input, as
// equal reports alone would also come from a replay that ignored it.
TEST_F(ReplayRunTest, OneChangedLineOfARecordingChangesTheGame) {
    Write("menu-race.txt", MenuRace);
    ASSERT_EQ(Run("--headless --input '" + Path("menu-race.txt") + "' --seconds 14 --record '" +
                  Path("rec.txt") + "' --report '" + Path("played.json") + "'"),
              0);
    std::string rec = Read(Path("rec.txt"));
    // Steering left for a little longer.
    std::size_t up = rec.find("f key up LeftArrow");
    ASSERT_NE(up, std::string::npos) << rec;
    // Goes back from the match to the start of its line. Should the match be on the first line,
    // rfind gives npos and adding 1 wraps to 0, the start of the text.
    std::size_t start = rec.rfind('\n', up) + 1;
    long long frame = std::stoll(rec.substr(start, up - start));
    // Only the digits are replaced; the "f" after them stays. At 60 frames a second the release at
    // 6.3 s is around frame 378, so it moves to around 398, a third of a second later.
    rec.replace(start, up - start, std::to_string(frame + 20));
    Write("changed.txt", rec);
    ASSERT_EQ(
        Run("--headless --replay '" + Path("changed.txt") + "' --report '" + Path("changed.json") + "'"), 0);
    std::string played = Read(Path("played.json")), changed = Read(Path("changed.json"));
    ASSERT_FALSE(changed.empty());
    EXPECT_NE(played, changed);
    // The change is small enough that the same scenes are still visited; the difference lies in
    // how the race went.
    EXPECT_EQ(nlohmann::json::parse(played)["scenes"], nlohmann::json::parse(changed)["scenes"]);
}

TEST_F(ReplayRunTest, AWindowGameReplaysHeadlessAndTheOtherWayRound) {
    Write("menu-race.txt", MenuRace);
    std::string profile = " --profile '" + Path("profile") + "'";
    // A small window: the recording keeps its size, so the replay lays the widgets out the same.
    ASSERT_EQ(Run("--width 320 --height 180 --input '" + Path("menu-race.txt") + "' --seconds 4 --record '" +
                  Path("window.txt") + "' --report '" + Path("window.json") + "'" + profile),
              0);
    EXPECT_NE(Read(Path("window.txt")).find("\nscreen 320 180\n"), std::string::npos);
    // No size is passed here, so the 320 by 180 checked above has to come from the recording.
    ASSERT_EQ(
        Run("--headless --replay '" + Path("window.txt") + "' --report '" + Path("headless.json") + "'"), 0);
    std::string window = Read(Path("window.json"));
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(window, Read(Path("headless.json")));
    EXPECT_EQ(nlohmann::json::parse(window)["scene"], "Dravik2") << "the click at 3 s started the race";

    // A headless run takes its screen from the script.
    Write("small.txt", std::string("screen 320 180\n") + MenuRace);
    ASSERT_EQ(Run("--headless --input '" + Path("small.txt") + "' --seconds 4 --record '" + Path("h.txt") +
                  "' --report '" + Path("h.json") + "'"),
              0);
    // The other direction: a headless recording played in a window, again without a size on the
    // command line.
    ASSERT_EQ(Run("--replay '" + Path("h.txt") + "' --seconds 4 --report '" + Path("w.json") + "'" + profile),
              0);
    EXPECT_EQ(Read(Path("h.json")), Read(Path("w.json")));
}

TEST_F(ReplayRunTest, ABadInputFileStopsTheRunBeforeItStarts) {
    Write("bad.txt", "seed 3\n1 key down UpArrow\n2 key hold UpArrow\n");
    std::string errors;
    EXPECT_EQ(
        Run("--headless --scene Dravik2 --input '" + Path("bad.txt") + "' --report '" + Path("r.json") + "'",
            &errors),
        2);
    EXPECT_NE(errors.find(Path("bad.txt") + ":3: expected down, up or press"), std::string::npos) << errors;
    // A report left behind would mean the game had been played up to the bad line.
    EXPECT_FALSE(fs::exists(Path("r.json"))) << "the run did not start";
    EXPECT_EQ(Run("--headless --replay '" + Path("missing.txt") + "'", &errors), 2);
    EXPECT_NE(errors.find("missing.txt: cannot be read"), std::string::npos) << errors;
}

TEST_F(ReplayRunTest, TheReportShowsWhatThePlayerSeesAndHears) {
    Write("menu-race.txt", MenuRace);
    // The run stops at 8.5 s, between Escape at 8 s and Return at 9.5 s, so the report catches the
    // race while it is paused.
    ASSERT_EQ(Run("--headless --input '" + Path("menu-race.txt") +
                  "' --seconds 8.5 --pref Musicsave=0.5 --report '" + Path("r.json") + "'"),
              0);
    auto j = nlohmann::json::parse(Read(Path("r.json")));
    // 8.5 s at 60 frames a second is 510 frames.
    EXPECT_EQ(j["frames"], 510);
    EXPECT_EQ(j["scenes"], nlohmann::json::array({"Dravikmenu", "Dravik2"}));
    ASSERT_EQ(j["sceneTimes"].size(), 2u);
    EXPECT_EQ(j["sceneTimes"][0], 0.0);
    double raceStart = j["sceneTimes"][1].get<double>();
    EXPECT_GE(raceStart, 3.0) << "loaded after the click";
    EXPECT_LT(raceStart, 3.1);

    // Paused at 8 s: the pause panel's buttons are up and the sound is muted.
    bool resume = false, score = false;
    for (const auto& w : j["ui"]) {
        // Widgets without a text have no such key; the default keeps them from throwing here.
        if (w.value("text", "") == "RESUME") resume = true;
        if (w["name"] == "Score" && w.contains("text")) score = true;
    }
    EXPECT_TRUE(resume) << j["ui"].dump();
    EXPECT_TRUE(score);
    EXPECT_EQ(j["audio"]["listenerVolume"], 0.0) << "a paused race is muted";
    bool music = false;
    for (const auto& s : j["audio"]["sources"])
        if (s["clip"] == "music") {
            music = true;
            EXPECT_FLOAT_EQ(s["volume"].get<float>(), 0.5f);
            EXPECT_TRUE(s["loop"].get<bool>());
        }
    EXPECT_TRUE(music) << j["audio"].dump();

    // The RACE button clears the start bonus before the race loads.
    bool multi = false;
    for (const auto& w : j["prefWrites"])
        if (w["key"] == "multi") {
            multi = true;
            EXPECT_EQ(w["value"], 0);
            // The tolerance is a little more than one frame, which lasts about 0.017 s.
            EXPECT_NEAR(w["time"].get<double>(), 3.0, 0.02);
        }
    EXPECT_TRUE(multi) << j["prefWrites"].dump();
}

TEST_F(ReplayRunTest, TheDailyRaceIsOneSeedForTheDayAndGoesIntoTheTopTen) {
    Write("gas.txt", "0 key down UpArrow\n");
    // Left open after the quote: each call below adds its own report path and the closing quote.
    std::string run = "--headless --daily --input '" + Path("gas.txt") + "' --seconds 30 --report '";
    ASSERT_EQ(Run(run + Path("a.json") + "'"), 0);
    ASSERT_EQ(Run(run + Path("b.json") + "'"), 0);
    auto a = nlohmann::json::parse(Read(Path("a.json")));
    auto b = nlohmann::json::parse(Read(Path("b.json")));
    EXPECT_EQ(a["seed"], b["seed"]);
    EXPECT_EQ(a["race"], b["race"]) << "the same race";
    EXPECT_EQ(a["scenes"][0], "Dravik2") << "the first car unless told";
    ASSERT_TRUE(a["race"]["crashed"].get<bool>()) << "foot down until the traffic ends it";

    const auto& prefs = a["preferences"];
    std::string entry = prefs["top10/race/Dravik2"].get<std::string>();
    std::string score = std::to_string(a["race"]["score"].get<int>());
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The space after the score keeps 12 from matching an entry that starts with 120.
    EXPECT_EQ(entry.rfind(score + " ", 0), 0u) << entry;
    EXPECT_NE(entry.find(" " + std::to_string(a["seed"].get<long long>()) + " 1 Dravik2 "), std::string::npos)
        << "its seed, daily, the car: " << entry;
    // One race on an empty store leaves the overall list and the car's own list with the same
    // single entry.
    EXPECT_EQ(prefs["top10/race"], prefs["top10/race/Dravik2"]);
    EXPECT_EQ(prefs["daily/best"], a["race"]["score"]);
    // Ten characters, as in 2020-01-01.
    EXPECT_EQ(prefs["daily/date"].get<std::string>().size(), 10u);

    std::string errors;
    EXPECT_EQ(Run("--headless --daily --seed 3 --scene Dravik2", &errors), 2);
    EXPECT_NE(errors.find("give --seed or --daily, not both"), std::string::npos) << errors;
}

TEST_F(ReplayRunTest, TheDailyRunIsOneSeedForTheDayAndGoesIntoTheRunsTopTen) {
    // Nobody steers, so the run ends at its first junction; the end panel comes up after it.
    ASSERT_EQ(Run("--headless --daily --scene RunScene --seconds 30 --report '" + Path("a.json") + "'"), 0);
    Write("menu.txt", "2 click Daily\n");
    // The click comes at 2 s, so 32 s leaves this run the same 30 s that the first one had.
    ASSERT_EQ(Run("--headless --scene RunScene --input '" + Path("menu.txt") + "' --seconds 32 --report '" +
                  Path("b.json") + "'"),
              0);
    auto a = nlohmann::json::parse(Read(Path("a.json")));
    auto b = nlohmann::json::parse(Read(Path("b.json")));
    const auto& prefs = a["preferences"];
    int score = prefs["HighScore"].get<int>();
    ASSERT_GT(score, 0) << "the run ended in the time given";
    EXPECT_EQ(a["warnings"], 0);
    std::string entry = prefs["top10/run/Rookie"].get<std::string>();
    EXPECT_EQ(entry.rfind(std::to_string(score) + " ", 0), 0u) << entry;
    EXPECT_NE(entry.find(" " + std::to_string(a["seed"].get<long long>()) + " 1 Rookie "), std::string::npos)
        << "its seed, daily, the character: " << entry;
    EXPECT_EQ(prefs["top10/run"], prefs["top10/run/Rookie"]);
    EXPECT_EQ(prefs["daily/run/best"], score);
    EXPECT_FALSE(prefs.contains("daily/best")) << "the race's day is its own";
    bool shown = false;
    // The whole panel text must match: the character, an empty line, then rank, score, date and
    // the mark for this run.
    for (const auto& w : a["ui"])
        shown = shown || (w["name"] == "List" &&
                          w["text"] == "Rookie\n\n1.  " + std::to_string(score) + "  " +
                                           prefs["daily/run/date"].get<std::string>() + "  < this run\n");
    EXPECT_TRUE(shown) << "the end panel lists the character's top 10 with the run marked\n" << a["ui"];

    // The run menu's DAILY RUN starts the same run.
    EXPECT_EQ(b["preferences"]["top10/run/Rookie"], prefs["top10/run/Rookie"]);
    EXPECT_EQ(b["preferences"]["daily/run/best"], score);
}

TEST_F(ReplayRunTest, EachRaceOfAGameOnAProfileIsRecordedAndReplaysOnItsOwn) {
    std::string profile = Path("profile");
    std::string folder = profile + "/replays";
    fs::create_directories(folder);
    // Older recordings: the newest twenty are kept, and one a top 10 still names.
    for (int i = 0; i < 22; ++i) {
        char name[64];
        // The index is in the time part too, so the names sort by age: index 7 gives
        // 20200101-000007-Dravik2-7.txt.
        std::snprintf(name, sizeof name, "20200101-0000%02d-Dravik2-%d.txt", i, i);
        Write("profile/replays/" + std::string(name), "seed 1\n");
    }
    // This stored top 10 entry names the oldest recording, the one with index 0, which age alone
    // would remove. The doubled backslash puts the two characters \n into the script, not a line
    // break.
    Write("menu-daily.txt", "pref top10/race \"5 2020-01-01 1 0 Dravik2 20200101-000000-Dravik2-0.txt\\n\"\n"
                            "2.5 key down UpArrow    # held from the menu into the race\n"
                            "3 click Daily\n");
    ASSERT_EQ(Run("--headless --scene Dravikmenu --seed 9 --input '" + Path("menu-daily.txt") +
                  "' --seconds 34 --profile '" + profile + "' --report '" + Path("game.json") + "'"),
              0);
    auto game = nlohmann::json::parse(Read(Path("game.json")));
    ASSERT_EQ(game["scenes"], nlohmann::json::array({"Dravikmenu", "Dravik2", "Dravikmenu"}))
        << "the race ended in the time given";

    std::vector<std::string> race, old;
    for (const auto& f : fs::directory_iterator(folder)) {
        // The files made above start with 2020; whatever else is in the folder was recorded by the
        // game just played.
        std::string name = f.path().filename().string();
        (name.rfind("2020", 0) == 0 ? old : race).push_back(name);
    }
    ASSERT_EQ(race.size(), 1u) << "the race only: the menus are not kept";
    EXPECT_NE(race[0].find("-Dravik2-"), std::string::npos) << race[0];
    // There are 22 old files and one new. The newest twenty are the new one and the old ones from
    // 3 to 21, which is 19; index 0 stays because the top 10 names it, making 20. Only 1 and 2 go.
    EXPECT_EQ(old.size(), 20u) << "with the new one, the newest twenty and the one the top 10 names";
    EXPECT_TRUE(fs::exists(folder + "/20200101-000000-Dravik2-0.txt"));
    EXPECT_FALSE(fs::exists(folder + "/20200101-000001-Dravik2-1.txt"));

    // The race's recording plays that race again without the menu before it.
    std::string rec = folder + "/" + race[0];
    EXPECT_NE(Read(rec).find("\ndaily\n"), std::string::npos);
    EXPECT_NE(Read(rec).find("\nclock "), std::string::npos) << "it started in the middle of the game";
    EXPECT_NE(Read(rec).find("\nheld key UpArrow\n"), std::string::npos) << "with the throttle held";
    ASSERT_EQ(Run("--headless --replay '" + rec + "' --report '" + Path("replay.json") + "'"), 0);
    auto replay = nlohmann::json::parse(Read(Path("replay.json")));
    EXPECT_EQ(replay["scenes"], nlohmann::json::array({"Dravik2", "Dravikmenu"}));
    // The replay's first scene keeps the time it had in the whole game rather than starting at 0,
    // so times in the two reports can be compared directly.
    EXPECT_EQ(replay["sceneTimes"][0], game["sceneTimes"][1]);
    EXPECT_EQ(replay["race"], game["race"]);
    EXPECT_EQ(replay["preferences"]["top10/race/Dravik2"], game["preferences"]["top10/race/Dravik2"])
        << "the same entry, naming the same recording";
    // The entry holds the recording's file name, which is the link that keeps a top 10 recording
    // from being removed later.
    EXPECT_NE(game["preferences"]["top10/race/Dravik2"].get<std::string>().find(race[0]), std::string::npos);
}

} // namespace
