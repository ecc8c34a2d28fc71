/*
 * Adds games to the stored top ten lists and reads them back through Load, Board, Describe and
 * DailyBest. One Add feeds the list of the mode and the list of the car, and a daily game can also
 * change the day's best of its mode. The lists are text in the Preferences, one game to a line, so
 * the tests also cover names and lines that do not fit that format.
 */
#include "shell/TopTen.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Preferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::Platform;
using Velmora::Game::TopTen;

namespace {

// Builds a game whose seed follows from its score, so 120 gives seed 840. The car is "Dravik2"
// unless the test changes it, whatever car is passed to Add.
TopTen::Entry Game(int score, const std::string& replay = "", bool daily = false,
                   const std::string& date = "2026-12-23") {
    TopTen::Entry e;
    e.score = score;
    e.date = date;
    e.seed = score * 7;
    e.daily = daily;
    e.car = "Dravik2";
    e.replay = replay;
    return e;
}

// Goes through Load, so it gives the order and the entries that survive reading, not the raw
// stored text.
std::vector<int> Scores(const std::string& key) {
    std::vector<int> out;
    for (const TopTen::Entry& e : TopTen::Load(key)) out.push_back(e.score);
    return out;
}

// The store belongs to the engine, so a new engine for each test means the lists start empty.
struct TopTenTest : ::testing::Test {
    Engine engine;
};

TEST_F(TopTenTest, KeepsTheTenBestOfTheModeAndOfEachCarBestFirst) {
    struct Case {
        int score;
        int place; // in the car's list; -1: not in it
    };
    // An equal score goes below the earlier one: the second 200 takes place 2. The 40 is the
    // eleventh game and pushes out the 0, so the 5 then falls below the last entry, 10, and gets
    // -1. The 60 pushes out that 10.
    const Case cases[] = {{300, 0}, {100, 1}, {200, 1}, {200, 2}, {0, 4},  {50, 4}, {400, 0},
                          {10, 6},  {20, 6},  {30, 6},  {40, 6},  {5, -1}, {60, 5}};
    for (const Case& c : cases) EXPECT_EQ(TopTen::Add("race", "Dravik2", Game(c.score)), c.place) << c.score;
    std::vector<int> expected{400, 300, 200, 200, 100, 60, 50, 40, 30, 20};
    EXPECT_EQ(Scores(TopTen::Key("race", "Dravik2")), expected);
    EXPECT_EQ(Scores(TopTen::Key("race")), expected);

    // Add picks the car's list by its argument. The mode's list is already full, so 250 enters at
    // third place there and the 20 drops out, while the list of "Dravik3" holds this game alone.
    TopTen::Add("race", "Dravik3", Game(250));
    EXPECT_EQ(Scores(TopTen::Key("race", "Dravik3")), std::vector<int>{250});
    EXPECT_EQ(Scores(TopTen::Key("race")), (std::vector<int>{400, 300, 250, 200, 200, 100, 60, 50, 40, 30}));
}

TEST_F(TopTenTest, EntriesReadBackWithTheirFieldsAndTheRecordingsTheyKeep) {
    TopTen::Add("race", "Dravik2", Game(120, "20261223-210000-Dravik2-840.txt", true));
    TopTen::Add("race", "Dravik2", Game(80));
    auto list = TopTen::Load(TopTen::Key("race", "Dravik2"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].date, "2026-12-23");
    EXPECT_EQ(list[0].seed, 840);
    EXPECT_TRUE(list[0].daily);
    EXPECT_EQ(list[0].car, "Dravik2");
    EXPECT_EQ(list[0].replay, "20261223-210000-Dravik2-840.txt");
    EXPECT_TRUE(list[1].replay.empty());
    EXPECT_EQ(TopTen::Describe(list[0]), "120  Dravik2  2026-12-23  daily");
    // Named by the mode's list and the car's, once each.
    EXPECT_EQ(TopTen::Replays(), (std::vector<std::string>{"20261223-210000-Dravik2-840.txt",
                                                           "20261223-210000-Dravik2-840.txt"}));
}

TEST_F(TopTenTest, TheDaysBestCountsOnlyDailyGamesOfThatDay) {
    // Higher than the daily scores below, so it would show up if games outside the daily mode were
    // counted.
    TopTen::Add("race", "Dravik2", Game(500));
    EXPECT_EQ(TopTen::DailyBest("2026-12-23"), 0) << "not a daily game";
    TopTen::Add("race", "Dravik2", Game(70, "", true));
    // A lower daily score on the same day must not replace the 70.
    TopTen::Add("race", "Dravik2", Game(40, "", true));
    EXPECT_EQ(TopTen::DailyBest("2026-12-23"), 70);
    EXPECT_EQ(TopTen::DailyBest("2026-12-24"), 0) << "a new day starts at nothing";
    TopTen::Add("race", "Dravik2", Game(30, "", true, "2026-12-24"));
    EXPECT_EQ(TopTen::DailyBest("2026-12-24"), 30);
    EXPECT_EQ(TopTen::DailyBest("2026-12-23"), 0) << "only the latest day is kept";

    // Each mode has its own day.
    TopTen::Add("run", "Rookie", Game(900, "", true, "2026-12-24"));
    // Without a mode, DailyBest answers for "race", so the 900 of "run" does not show here.
    EXPECT_EQ(TopTen::DailyBest("2026-12-24"), 30);
    EXPECT_EQ(TopTen::DailyBest("2026-12-24", "run"), 900);
    EXPECT_EQ(Preferences::GetInt("daily/run/best"), 900);
}

TEST_F(TopTenTest, ANameWithSpacesStaysOneFieldOfItsLine) {
    TopTen::Entry game = Game(60);
    // Spaces separate the fields of a stored line, so this name would break into two fields; it is
    // kept with an underscore, in the key as well as in the entry.
    game.car = "Red Racer";
    EXPECT_EQ(TopTen::Add("run", "Red Racer", game), 0);
    EXPECT_EQ(TopTen::Key("run", "Red Racer"), "top10/run/Red_Racer");
    auto list = TopTen::Load(TopTen::Key("run", "Red Racer"));
    ASSERT_EQ(list.size(), 1u) << Preferences::GetString("top10/run/Red_Racer");
    EXPECT_EQ(list[0].car, "Red_Racer");
    // The marked place is counted from 0, as Add returns it, while the printed line counts from 1.
    EXPECT_EQ(TopTen::Board(list, 0, "this run"), "1.  60  2026-12-23  < this run\n");
}

TEST_F(TopTenTest, DamagedEntriesAreLeftOutWithAWarningAndTheRestKept) {
    // The fields are score, date, seed, daily flag, car and recording, with "-" for no recording.
    // Four lines fail, each for its own reason: a score that is no number, a daily flag of 2, a
    // date that is a word, and a seventh field. The 90 and the 95 are sound but stored in the
    // wrong order.
    Preferences::SetString(TopTen::Key("race"), "90 2026-12-23 5 0 Dravik2 -\n"
                                                "lots 2026-12-23 5 0 Dravik2 -\n"
                                                "70 2026-12-23 5 2 Dravik2 -\n"
                                                "60 yesterday 5 0 Dravik2 -\n"
                                                "95 2026-12-22 9 1 Dravik3 a.txt\n"
                                                "50 2026-12-23 5 0 Dravik2 - extra\n");
    LogCapture log;
    EXPECT_EQ(Scores(TopTen::Key("race")), (std::vector<int>{95, 90})) << "put back in order";
    EXPECT_TRUE(log.Contains("\"top10/race\""));
    EXPECT_TRUE(log.Contains("has 4 entries that cannot be read"));
    // A new game is added to what could be read; the damaged lines stay as they were.
    TopTen::Add("race", "Dravik2", Game(92));
    EXPECT_EQ(Scores(TopTen::Key("race")), (std::vector<int>{95, 92, 90}));
    std::string stored = Preferences::GetString(TopTen::Key("race"));
    for (const char* line : {"lots 2026-12-23 5 0 Dravik2 -\n", "60 yesterday 5 0 Dravik2 -\n"})
        EXPECT_NE(stored.find(line), std::string::npos) << line;
}

} // namespace
