/*
 * Keeps ranked score lists as text in the preference store, one line per game. Add loads a list,
 * inserts the game at its rank and writes the list back only if the game made it, first for the
 * mode and then for the car. Lines that Load cannot parse travel beside the list and are written
 * after it, so a rewrite does not lose them. Store and Load share one field order, so a change to
 * an entry has to reach both.
 */
#include "shell/TopTen.h"

#include "platform/core/Log.h"
#include "platform/data/Preferences.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace Velmora::Game {

using namespace Platform;

namespace {
// The race mode's keys came first; other modes have their own beside them.
std::string DailyKey(const std::string& mode, const char* what) {
    // With "best", the race mode gives "daily/best" and a mode "run" gives "daily/run/best".
    return mode == "race" ? std::string("daily/") + what : "daily/" + mode + "/" + what;
}

// A name is one word of an entry's line: spaces would split it.
std::string OneWord(std::string name) {
    // An empty field would leave the line one word short, and Load would then reject it.
    if (name.empty()) return "-";
    // The cast is needed because isspace is undefined for negative values, which a plain char can
    // hold.
    for (char& c : name)
        if (std::isspace(static_cast<unsigned char>(c))) c = '_';
    return name;
}

void Store(const std::string& key, const std::vector<TopTen::Entry>& list,
           const std::vector<std::string>& kept) {
    std::string text;
    for (const TopTen::Entry& e : list) {
        text += std::to_string(e.score) + " " + e.date + " " + std::to_string(e.seed) + " " +
                (e.daily ? "1" : "0") + " " + e.car + " " + (e.replay.empty() ? "-" : e.replay) + "\n";
    }
    for (const std::string& line : kept) text += line + "\n";
    Preferences::SetString(key, text);
}

// Best first; an equal score keeps the earlier game ahead.
int Insert(std::vector<TopTen::Entry>& list, const TopTen::Entry& entry) {
    // Looks for the first strictly lower score: 50 put into 90, 50, 40 lands at index 2, behind
    // the older 50. A full list with nothing lower gives 10, which is out of range and returns -1.
    auto at =
        std::find_if(list.begin(), list.end(), [&](const TopTen::Entry& e) { return e.score < entry.score; });
    int place = static_cast<int>(at - list.begin());
    if (place >= TopTen::Size) return -1;
    list.insert(at, entry);
    if (list.size() > static_cast<std::size_t>(TopTen::Size)) list.resize(TopTen::Size);
    return place;
}
} // namespace

std::string TopTen::Key(const std::string& mode, const std::string& car) {
    return "top10/" + mode + (car.empty() ? "" : "/" + OneWord(car));
}

std::vector<TopTen::Entry> TopTen::Load(const std::string& key, std::vector<std::string>* unreadable) {
    std::vector<Entry> list;
    std::istringstream in(Preferences::GetString(key));
    std::string line;
    int bad = 0;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        Entry e;
        std::string daily, extra;
        // A line needs exactly six words; a seventh makes the read into `extra` succeed and
        // rejects it. Once ten entries are in, further lines count as unreadable too, so they are
        // also handed back rather than dropped.
        if (!(fields >> e.score >> e.date >> e.seed >> daily >> e.car >> e.replay) || (fields >> extra) ||
            (daily != "0" && daily != "1") || e.date.size() != 10 || e.score < 0 ||
            list.size() >= static_cast<std::size_t>(Size)) {
            ++bad;
            if (unreadable) unreadable->push_back(line);
            continue;
        }
        e.daily = daily == "1";
        // Undoes the placeholder written by Store, so callers can test for a recording with
        // empty().
        if (e.replay == "-") e.replay.clear();
        list.push_back(std::move(e));
    }
    if (bad > 0)
        Log::Warning("TopTen: " + Preferences::DescribeKey(key) + " has " + std::to_string(bad) + " entr" +
                     (bad == 1 ? "y" : "ies") +
                     " that cannot be read; they are left out of the list and kept");
    // A list edited by hand is put back in order.
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& a, const Entry& b) { return a.score > b.score; });
    return list;
}

int TopTen::Add(const std::string& mode, const std::string& car, const Entry& game) {
    Entry entry = game;
    entry.car = OneWord(entry.car);
    std::vector<std::string> modeKept, carKept;
    std::vector<Entry> modeList = Load(Key(mode), &modeKept);
    if (Insert(modeList, entry) >= 0) Store(Key(mode), modeList, modeKept);
    std::vector<Entry> carList = Load(Key(mode, car), &carKept);
    int place = Insert(carList, entry);
    if (place >= 0) Store(Key(mode, car), carList, carKept);
    // DailyBest gives 0 for any other date, so the first daily game of a day passes even with a
    // score of 0 and replaces the previous day's pair.
    if (entry.daily && entry.score >= DailyBest(entry.date, mode)) {
        Preferences::SetString(DailyKey(mode, "date"), entry.date);
        Preferences::SetInt(DailyKey(mode, "best"), entry.score);
    }
    return place;
}

int TopTen::DailyBest(const std::string& date, const std::string& mode) {
    return Preferences::GetString(DailyKey(mode, "date")) == date
               ? Preferences::GetInt(DailyKey(mode, "best"))
               : 0;
}

std::string TopTen::Board(const std::vector<Entry>& list, int marked, const std::string& mark) {
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i)
        text += std::to_string(i + 1) + ".  " + std::to_string(list[i].score) + "  " + list[i].date +
                (static_cast<int>(i) == marked ? "  < " + mark : "") + "\n";
    return text;
}

std::vector<std::string> TopTen::Replays() {
    std::vector<std::string> files;
    for (const std::string& key : Preferences::Keys()) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test that takes in mode and car lists alike.
        if (key.rfind("top10/", 0) != 0) continue;
        // A game that is in both its mode's and its car's list has its recording returned twice.
        for (const Entry& e : Load(key))
            if (!e.replay.empty()) files.push_back(e.replay);
    }
    return files;
}

std::string TopTen::Describe(const Entry& e) {
    return std::to_string(e.score) + "  " + e.car + "  " + e.date + (e.daily ? "  daily" : "");
}

} // namespace Velmora::Game
