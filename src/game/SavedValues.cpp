/*
 * Holds the permitted range of each known preference key and applies it in both directions. Reads
 * go through Held, which replaces a number outside its range and logs a warning, while Refusal
 * gives the reason a proposed value cannot be stored. Both find the range through Find, and a key
 * with no entry in the table passes unchecked. AddToTotal keeps running totals within the same
 * limits as the table's totals.
 */
#include "game/SavedValues.h"

#include "platform/core/Log.h"
#include "platform/data/Preferences.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace Velmora::Game {

using Platform::Log;
using Platform::Preferences;

namespace {

// A double holds INT_MAX exactly, so comparing an int total against it loses nothing.
constexpr double Total = INT_MAX;

// Limits that depend on designer data (the power-up levels, the characters, the missions) are
// checked again by their readers against that data.
const SavedValue Values[] = {
    {"Coins", false, 0, Total},
    {"SecondaryCoins", false, 0, Total},
    {"PowerUp{0}", false, 0, 1000},
    {"CharacterPurchased{0}", false, 0, 1, true},
    {"SelectedCharacter", false, 0, 1000},
    {"HighScore", false, 0, Total},
    {"PlayCount", false, 0, Total},
    {"Mission{0}", false, -1, 1000},
    {"coin", false, 0, Total},
    {"Best Score", false, 0, Total},
    {"blokk1", false, 0, 2, true},
    {"blokkf1", false, 0, 2, true},
    {"blokklama", false, 0, 2, true},
    {"blokknascar", false, 0, 2, true},
    {"car2buy", false, 0, 2, true},
    {"multi", false, 0, 1, true},
    {"noad", false, 0, 1, true},
    {"Musicsave", true, 0, 1},
};

// A pattern with {0} takes its prefix followed by one to four digits: "PowerUp12" matches
// "PowerUp{0}", but "PowerUp" and "PowerUp12345" do not.
bool Matches(std::string_view pattern, std::string_view key) {
    std::size_t brace = pattern.find("{0}");
    if (brace == std::string_view::npos) return pattern == key;
    // The min keeps substr from throwing when the key is shorter than the prefix.
    std::string_view index = key.substr(std::min(brace, key.size()));
    return key.starts_with(pattern.substr(0, brace)) && !index.empty() && index.size() <= 4 &&
           std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Number(double v) {
    char buf[32];
    // Ten significant digits print 2147483647 in full; the default six would give 2.14748e+09.
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// A flag outside its range falls to the minimum instead of the nearest end: 7 under "blokk1" reads
// as 0, while 1200 under "PowerUp3" reads as 1000. NaN fails both comparisons and also takes the
// minimum, since clamp would pass it through. Only the returned value changes; the stored one
// stays.
template <typename T> T Held(std::string_view reader, std::string_view key, T value) {
    const SavedValue* range = SavedValues::Find(key);
    if (!range) return value;
    double v = static_cast<double>(value);
    bool inside = v >= range->min && v <= range->max;
    T held = inside ? value
                    : static_cast<T>(range->flag || std::isnan(v) ? range->min
                                                                  : std::clamp(v, range->min, range->max));
    if (!inside)
        Log::Warning(std::string(reader) + ": " + Preferences::DescribeKey(std::string(key)) + " holds " +
                     Number(value) + ", outside " + Number(range->min) + ".." + Number(range->max) +
                     "; using " + Number(held));
    return held;
}

} // namespace

// The first matching entry wins. Null means the key has no known limits, not that it is forbidden.
const SavedValue* SavedValues::Find(std::string_view key) {
    for (const SavedValue& v : Values)
        if (Matches(v.key, key)) return &v;
    return nullptr;
}

// The default passes through the range as well, so one outside it is replaced too.
int SavedValues::ReadInt(std::string_view reader, std::string_view key, int defaultValue) {
    return Held(reader, key, Preferences::GetInt(key, defaultValue));
}

float SavedValues::ReadFloat(std::string_view reader, std::string_view key, float defaultValue) {
    return Held(reader, key, Preferences::GetFloat(key, defaultValue));
}

// An empty result means the value is accepted. The type is checked before the range, so an integer
// offered for "Musicsave" is refused even if it is 0 or 1.
std::string SavedValues::Refusal(std::string_view key, bool isFloat, double value) {
    const SavedValue* range = Find(key);
    if (!range) return "";
    std::string name = "\"" + std::string(key) + "\"";
    if (range->isFloat != isFloat)
        return name + (range->isFloat ? " holds a float: write it with a decimal point"
                                      : " holds an integer: write it without a decimal point");
    // Written as a negated "inside" test so that NaN is refused.
    if (!(value >= range->min && value <= range->max))
        return name + " holds " + Number(range->min) + " to " + Number(range->max);
    return "";
}

// Adding in long long avoids int overflow: 2147483000 plus 1000 stops at 2147483647, and 50 plus
// -80 stops at 0.
int SavedValues::AddToTotal(int total, long long amount) {
    return static_cast<int>(
        std::clamp(static_cast<long long>(total) + amount, 0LL, static_cast<long long>(INT_MAX)));
}

} // namespace Velmora::Game
