#pragma once

#include <string>
#include <string_view>

namespace Velmora::Game {

// A stored key the game reads and the values that mean something to it. "{0}" keys ("PowerUp{0}")
// match the name followed by a decimal index.
struct SavedValue {
    std::string_view key;
    bool isFloat;
    double min;
    double max;
    // A flag means "on" at one value and "off" at any other: a value outside reads as min ("off")
    // rather than the nearest end, which could be the "on" value.
    bool flag = false;
};

class SavedValues {
public:
    // The entry for a stored key, or null for a key the game does not read.
    static const SavedValue* Find(std::string_view key);
    // The stored value of a listed key, held to its range: a value outside it is used clamped (a flag
    // as off) and `reader` warns once per read, naming the key and the file it came from.
    static int ReadInt(std::string_view reader, std::string_view key, int defaultValue = 0);
    static float ReadFloat(std::string_view reader, std::string_view key, float defaultValue);
    // Why a value may not be stored under a listed key (its kind or range), empty when it may.
    static std::string Refusal(std::string_view key, bool isFloat, double value);
    // total + amount held within 0 .. the int limit: totals saturate instead of wrapping.
    static int AddToTotal(int total, long long amount);
};

} // namespace Velmora::Game
