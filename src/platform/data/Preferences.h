#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

// The game's key-value store of integers, floats and strings, kept on disk. Every set is committed
// at once. A key read with a getter of another type gives that getter's default.
class Preferences {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();

    enum class Kind { None, Int, Float, String };
    // Every key in the store, in name order, and the kind of value a key holds (None when absent).
    static std::vector<std::string> Keys();
    static Kind KindOf(std::string_view key);

    // Where the store lives: a folder holding its database. Until opened, an in-memory store is used.
    // A damaged store (or one another program wrote) is moved aside and replaced by the last good
    // copy, else by a fresh store; one that another process holds locked is left alone and the run
    // keeps its preferences in memory. False, with the reason logged, whenever the run saves nothing.
    static bool Open(const std::string& folder);
    static void OpenInMemory();
    static void Close();
    // Copies the open store to its last good copy (the store's file name + LastGoodSuffix), from which
    // a damaged store is restored. Taken at every open and whenever a race or run has banked.
    static void KeepLastGood();

    // $XDG_DATA_HOME/velmora, else ~/.local/share/velmora.
    static std::string DefaultFolder();
    // The database file in use; empty for the in-memory store.
    static std::string Path();
    // How a message names a stored value: the key and the file it came from, so bad saved values
    // can be traced.
    static std::string DescribeKey(const std::string& key);
    // Told the key after every write or delete (an empty key: everything deleted), so a report can
    // list what a run wrote. One listener; an empty function removes it.
    using WriteListener = std::function<void(const std::string& key)>;
    static void SetWriteListener(WriteListener listener);

    static constexpr const char* FileName = "preferences.db";
    static constexpr const char* LastGoodSuffix = ".last-good";
    static constexpr int SchemaVersion = 1;
    // How long an open waits for another process to let go of the store.
    static constexpr int BusyTimeoutMs = 1000;
};

} // namespace Velmora::Platform
