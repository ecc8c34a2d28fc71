#pragma once

#include <string>
#include <vector>

namespace Velmora::Game {

// The local top 10 of a mode and of each car, and the best daily score of the day, kept in the
// preference store under keys of our own (documented in the README):
//   "top10/<mode>" and "top10/<mode>/<car>": one entry a line, "score date seed daily car replay",
//   best first, ten at most (`daily` 1 for the day's challenge, `replay` "-" when the game was not
//   recorded);
//   "daily/date" (text) and "daily/best" (integer): the day of the race mode's last daily game and
//   its best; other modes keep theirs in "daily/<mode>/date" and "daily/<mode>/best".
class TopTen {
public:
    struct Entry {
        int score = 0;
        std::string date; // 2026-12-23
        long long seed = 0;
        bool daily = false;
        std::string car;    // the race scene (or the run's character) it was played with
        std::string replay; // the recording's file name; empty when none
    };
    static constexpr int Size = 10;

    static std::string Key(const std::string& mode, const std::string& car = "");
    // Entries that cannot be read are left out, with a warning naming the key; `unreadable` gets
    // their lines, which a later write keeps as they were.
    static std::vector<Entry> Load(const std::string& key, std::vector<std::string>* unreadable = nullptr);
    // Adds the game to the mode's list and the car's, and to the mode's day's best when it was the
    // daily game. Returns its place in the car's list (0 for the top), or -1 when it did not make
    // it. Spaces in a car's name become '_' (each field is one word of its line).
    static int Add(const std::string& mode, const std::string& car, const Entry& entry);
    // The mode's best daily score of the day; 0 when nothing was played on that date.
    static int DailyBest(const std::string& date, const std::string& mode = "race");
    // Recordings some list still points at, which the clean-up of old recordings keeps.
    static std::vector<std::string> Replays();
    // One entry as the screens list it: "430  Dravik2  2026-12-23  daily".
    static std::string Describe(const Entry& entry);
    // A results screen's list: "1.  430  2026-12-23", the `marked` place followed by "  < mark".
    static std::string Board(const std::vector<Entry>& list, int marked, const std::string& mark);
};

} // namespace Velmora::Game
