/*
 * Checks a key-value store kept in an SQLite file, from plain gets and sets to a killed writer,
 * damaged files and a lock held elsewhere. Preferences is reached through static calls, so the
 * open store is state shared by the whole process: the fixture opens and closes it, and tests that
 * alter its files close it first. The harder tests build a state on disk by hand, reopen the
 * folder, then judge the result by the captured log, the files left behind and the keys that can
 * still be read.
 */
#include "platform/data/Preferences.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace Velmora::Platform;
namespace fs = std::filesystem;

namespace {

// Gives each test an open store in a folder named after the process id and the test, so parallel
// runs do not share files. A folder left by an earlier run is removed first, or its keys would
// spoil the checks on defaults.
struct PreferenceStore : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velmora-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        ASSERT_TRUE(Preferences::Open(dir.string()));
    }
    void TearDown() override {
        // Closed before the folder goes, since the store would otherwise stay open into the next
        // test.
        Preferences::Close();
        fs::remove_all(dir);
    }
    std::string DbPath() const { return (dir / Preferences::FileName).string(); }
};

TEST_F(PreferenceStore, DefaultsTypesAndDeletion) {
    EXPECT_EQ(Preferences::GetInt("Coins"), 0);
    EXPECT_EQ(Preferences::GetInt("Coins", 7), 7);
    EXPECT_EQ(Preferences::GetFloat("Musicsave", 0.7f), 0.7f);
    EXPECT_EQ(Preferences::GetString("Name", "none"), "none");
    EXPECT_FALSE(Preferences::HasKey("Coins"));

    Preferences::SetInt("Coins", -12);
    Preferences::SetFloat("Musicsave", 0.3f);
    // The explicit length keeps the zero byte and the b after it; built from the bare literal, the
    // string would end at a.
    Preferences::SetString("Name", std::string("a\0b", 3));
    EXPECT_TRUE(Preferences::HasKey("Coins"));
    EXPECT_EQ(Preferences::GetInt("Coins", 7), -12);
    EXPECT_EQ(Preferences::GetFloat("Musicsave"), 0.3f);
    EXPECT_EQ(Preferences::GetString("Name"), std::string("a\0b", 3));

    // Another getter's type gives that getter's default, and a set of another type replaces the key.
    EXPECT_EQ(Preferences::GetFloat("Coins", 1.5f), 1.5f);
    EXPECT_EQ(Preferences::GetString("Coins", "d"), "d");
    EXPECT_EQ(Preferences::GetInt("Musicsave", 4), 4);
    EXPECT_EQ(Preferences::GetInt("Name", 5), 5);
    Preferences::SetString("Coins", "many");
    EXPECT_EQ(Preferences::GetInt("Coins", 9), 9);
    EXPECT_EQ(Preferences::GetString("Coins"), "many");

    Preferences::DeleteKey("Coins");
    EXPECT_FALSE(Preferences::HasKey("Coins"));
    EXPECT_TRUE(Preferences::HasKey("Name"));
    Preferences::DeleteKey("never there");
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("Name"));
    EXPECT_FALSE(Preferences::HasKey("Musicsave"));
    EXPECT_EQ(Preferences::GetFloat("Musicsave", 0.7f), 0.7f);
}

TEST_F(PreferenceStore, ListsEveryKeyInNameOrderWithItsKind) {
    EXPECT_TRUE(Preferences::Keys().empty());
    Preferences::SetInt("coin", 40);
    Preferences::SetFloat("Musicsave", 0.5f);
    Preferences::SetString("Name", "Ada");
    Preferences::SetInt("Best Score", 3);
    Preferences::SetFloat("coin", 1.5f); // a key changes kind when set with another type
    // The order is by byte value, so capitals come before small letters and coin is last. It is
    // listed once although it was set twice.
    EXPECT_EQ(Preferences::Keys(), (std::vector<std::string>{"Best Score", "Musicsave", "Name", "coin"}));
    EXPECT_EQ(Preferences::KindOf("Best Score"), Preferences::Kind::Int);
    EXPECT_EQ(Preferences::KindOf("coin"), Preferences::Kind::Float);
    EXPECT_EQ(Preferences::KindOf("Name"), Preferences::Kind::String);
    EXPECT_EQ(Preferences::KindOf("absent"), Preferences::Kind::None);
    Preferences::DeleteKey("Name");
    EXPECT_EQ(Preferences::Keys().size(), 3u);
    Preferences::DeleteAll();
    EXPECT_TRUE(Preferences::Keys().empty());
}

TEST_F(PreferenceStore, ValuesOutliveTheProcessStoreAndKeepTheirType) {
    Preferences::SetInt("PowerUp3", 2147483647);
    // Compared exactly after reopening, so a store that rounded the value through short decimal
    // text would fail.
    Preferences::SetFloat("f", -1e-30f);
    Preferences::SetString("s", "\xC3\xA9t\xC3\xA9");
    Preferences::Save();
    Preferences::Close();
    ASSERT_TRUE(Preferences::Open(dir.string()));
    EXPECT_EQ(Preferences::Path(), DbPath());
    EXPECT_EQ(Preferences::GetInt("PowerUp3"), 2147483647);
    EXPECT_EQ(Preferences::GetFloat("f"), -1e-30f);
    EXPECT_EQ(Preferences::GetString("s"), "\xC3\xA9t\xC3\xA9");
}

TEST_F(PreferenceStore, KilledWriterLosesNoCommittedKey) {
    // An SQLite connection must not be carried across a fork, so the child and later the parent
    // each open their own.
    Preferences::Close();
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipefd[0]);
        Log::SetEcho(false);
        // _exit skips the exit handlers and buffered output inherited from the parent. An exit
        // with 3 or 4 also fails the WIFSIGNALED check below.
        if (!Preferences::Open(dir.string())) ::_exit(3);
        for (int i = 0;; ++i) {
            Preferences::SetInt("key" + std::to_string(i), i);
            Preferences::SetString("text" + std::to_string(i),
                                   std::string(static_cast<std::size_t>(i % 50), 'x'));
            // Only a returned set is reported as committed.
            if (::write(pipefd[1], &i, sizeof i) != sizeof i) ::_exit(4);
        }
    }
    ::close(pipefd[1]);
    // With the parent's own write end closed, read returns 0 once the child is gone instead of
    // blocking. Waiting for number 300 makes the kill land in the middle of steady writing; the
    // second loop then drains reports still queued in the pipe.
    int last = -1, got = 0;
    while (last < 300 && ::read(pipefd[0], &got, sizeof got) == sizeof got) last = got;
    ::kill(child, SIGKILL);
    // Whatever it managed after the last report may or may not be there; what it reported must be.
    while (::read(pipefd[0], &got, sizeof got) == sizeof got) last = got;
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer died of the kill, not of an error";
    ASSERT_GE(last, 300);
    ASSERT_TRUE(Preferences::Open(dir.string()));
    for (int i = 0; i <= last; ++i) {
        // The fallbacks -1 and "?" are never stored, so they can only mean a lost key. That
        // matters for the texts: at i = 0, 50 or 100 the stored text is empty, and an empty
        // fallback would hide the loss.
        ASSERT_EQ(Preferences::GetInt("key" + std::to_string(i), -1), i) << "key " << i << " of " << last;
        ASSERT_EQ(Preferences::GetString("text" + std::to_string(i), "?"),
                  std::string(static_cast<std::size_t>(i % 50), 'x'));
    }
}

// A file that cannot be opened reads as an empty string, so a log that is absent needs no special
// case.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the caller goes on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A database another program made: its own tables, or ours laid out otherwise.
void WriteForeignDatabase(const std::string& path, const char* sql) {
    // The old log and its index go too, or SQLite could apply the previous store's log to the new
    // file.
    fs::remove(path);
    fs::remove(path + "-wal");
    fs::remove(path + "-shm");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::string Joined(const LogCapture& log) {
    std::string text;
    for (const auto& line : log.Lines()) text += line.text + "\n";
    return text;
}

// An SQLite log is a 32-byte header followed by frames, each a 24-byte header and one page.
constexpr std::size_t WalHeader = 32, FrameHeader = 24;

// Runs one cycle per kind of damage: fill a store, bank a copy, add more keys, close, spoil the
// files, reopen. The reopened store must work, the spoiled files must be kept unchanged under
// another name, and one warning must tell of it.
TEST_F(PreferenceStore, DamagedStoreIsMovedAsideReportedAndRestoredFromTheLastGoodCopy) {
    struct Damage {
        const char* what;
        bool withLog;  // spoiled while the write-ahead log still holds the latest keys
        bool copyKept; // a last good copy exists to restore
        void (*spoil)(const std::string& path);
    };
    const Damage cases[] = {
        {"not a database at all", false, false,
         [](const std::string& path) {
             std::ofstream out(path, std::ios::binary | std::ios::trunc);
             // Writes 200 times 23 bytes, 4600 in all, with no SQLite header at the start.
             for (int i = 0; i < 200; ++i) out << "this is not a database ";
         }},
        {"pages overwritten", false, true,
         [](const std::string& path) {
             // Opening for both reading and writing keeps the existing content. The first 4096
             // bytes, file header included, stay intact, and bytes 4096 to 12287 become junk.
             std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(4096);
             std::string junk(8192, '\xA5');
             f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
        {"another program's preferences table", false, true,
         [](const std::string& path) {
             // The file is a sound database with the expected table name, so only a look at its
             // columns can tell it apart.
             WriteForeignDatabase(path, "CREATE TABLE preferences (name TEXT, data BLOB);"
                                        "INSERT INTO preferences VALUES ('coin', x'00')");
         }},
        {"a schema table of another layout", false, true,
         [](const std::string& path) {
             WriteForeignDatabase(path, "CREATE TABLE schema_version (v TEXT, w TEXT);"
                                        "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, "
                                        "kind INTEGER NOT NULL, value NOT NULL)");
         }},
        {"another program's file", false, true,
         [](const std::string& path) {
             WriteForeignDatabase(path, "CREATE TABLE photos (id INTEGER, jpeg BLOB)");
         }},
        {"empty main file beside its log", true, true, [](const std::string& path) { WriteAll(path, ""); }},
        {"a log frame damaged before later commits", true, true,
         [](const std::string& path) {
             std::string wal = ReadAll(path + "-wal");
             // The page size is stored big-endian and its low two bytes are read here: 0x10 and
             // 0x00 give 16 * 256 = 4096. The casts stop a signed char from turning negative.
             std::size_t page =
                 (static_cast<unsigned char>(wal[10]) << 8) | static_cast<unsigned char>(wal[11]);
             // Frame checksums build on one another, so SQLite stops at the first bad frame and
             // drops the intact ones behind it. A plain open would lose those commits without an
             // error.
             wal[WalHeader + FrameHeader + 100] ^= 0x5A; // inside the first frame's page
             WriteAll(path + "-wal", wal);
             ASSERT_GT(wal.size(), WalHeader + 3 * (FrameHeader + page)) << "later frames to lose";
         }},
        {"a damaged log header", true, true,
         [](const std::string& path) {
             // SQLite treats a log whose header fails its checksum as holding no frames, so the
             // late keys would vanish silently.
             std::string wal = ReadAll(path + "-wal");
             wal[17] ^= 0x01; // a salt: the header checksum no longer matches
             WriteAll(path + "-wal", wal);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Preferences::Open(dir.string()));
        // Set before the copy is taken, while the k keys come after it. A restored store therefore
        // has banked but not k1, which shows that the copy was used.
        Preferences::SetInt("banked", 7);
        Preferences::KeepLastGood();
        for (int i = 0; i < 150; ++i) Preferences::SetString("k" + std::to_string(i), std::string(100, 'v'));
        if (c.withLog) {
            // What a game killed after these sets leaves: the keys only in the log.
            Preferences::Save();
            for (int i = 0; i < 6; ++i) Preferences::SetInt("late" + std::to_string(i), i);
            // Read while the store is open, because closing the last connection normally moves the
            // log into the main file and deletes it. Writing both back after the close recreates
            // what a killed process leaves.
            std::string main = ReadAll(DbPath()), wal = ReadAll(DbPath() + "-wal");
            ASSERT_GT(wal.size(), WalHeader);
            Preferences::Close();
            WriteAll(DbPath(), main);
            WriteAll(DbPath() + "-wal", wal);
        } else {
            Preferences::Close();
        }
        if (!c.copyKept) fs::remove(DbPath() + Preferences::LastGoodSuffix);
        c.spoil(DbPath());
        std::string damaged = ReadAll(DbPath());
        std::string damagedLog = ReadAll(DbPath() + "-wal");

        // Capturing starts here so that the counts cover the reopening and not the preparation.
        LogCapture log;
        EXPECT_TRUE(Preferences::Open(dir.string()));
        std::string aside;
        for (const auto& e : fs::directory_iterator(dir)) {
            // The log and index may be moved aside under similar names; skipping them leaves the
            // main file's new path.
            std::string name = e.path().filename().string();
            if (name.find(".damaged-") != std::string::npos && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                aside = e.path().string();
        }
        ASSERT_FALSE(aside.empty());
        EXPECT_TRUE(log.Contains(DbPath())) << "the warning names the damaged file";
        EXPECT_TRUE(log.Contains(aside)) << "and where it went";
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(ReadAll(aside), damaged) << "nothing is overwritten";
        if (c.withLog) {
            EXPECT_EQ(ReadAll(aside + "-wal"), damagedLog) << "the log is kept beside it";
        }
        EXPECT_FALSE(Preferences::HasKey("k1"));
        if (c.copyKept) {
            EXPECT_TRUE(log.Contains("restored the last good copy"));
            EXPECT_EQ(Preferences::GetInt("banked"), 7) << "what was banked survives";
        } else {
            EXPECT_TRUE(log.Contains("started a fresh store"));
            EXPECT_FALSE(Preferences::HasKey("banked"));
        }
        Preferences::SetInt("fresh", 1);
        EXPECT_EQ(Preferences::GetInt("fresh"), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << "the store in use reads and writes";
        Preferences::Close();
        // A file set aside in this round would otherwise be found in the next one.
        for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    }
}

TEST_F(PreferenceStore, ATornLastWriteIsNoDamage) {
    // A game killed while writing its last key never saw that key saved; the keys before it stay.
    Preferences::Save();
    for (int i = 0; i < 4; ++i) Preferences::SetInt("late" + std::to_string(i), i);
    std::string main = ReadAll(DbPath()), wal = ReadAll(DbPath() + "-wal");
    Preferences::Close();
    // Ten bytes from the end lies in the last frame's page, so only that frame fails its checksum.
    // The commits of late0 to late2 come before it and stay readable; late3 is lost.
    wal[wal.size() - 10] ^= 0x5A;
    WriteAll(DbPath(), main);
    WriteAll(DbPath() + "-wal", wal);
    LogCapture log;
    ASSERT_TRUE(Preferences::Open(dir.string()));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << Joined(log);
    EXPECT_EQ(Preferences::GetInt("late2", -1), 2);
    EXPECT_FALSE(Preferences::HasKey("late3"));
}

TEST_F(PreferenceStore, AStoreLockedByAnotherProgramIsLeftAloneAndTheRunSavesNothing) {
    Preferences::SetInt("coin", 1234);
    Preferences::Close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    // In exclusive locking mode the connection keeps its lock after COMMIT, until it is closed
    // further down.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    std::string before = ReadAll(DbPath());
    {
        LogCapture log;
        EXPECT_FALSE(Preferences::Open(dir.string()));
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_TRUE(log.Contains("in use by another program")) << Joined(log);
        Preferences::SetInt("coin", 1); // kept in memory for this run only
        EXPECT_EQ(Preferences::GetInt("coin"), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "said once";
    }
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();
    EXPECT_EQ(ReadAll(DbPath()), before);
    sqlite3_close(other);
    ASSERT_TRUE(Preferences::Open(dir.string()));
    // The old value proves that the 1 set during the locked run never reached the file.
    EXPECT_EQ(Preferences::GetInt("coin"), 1234);
}

TEST(PreferenceFolder, FollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once, since changing the environment may invalidate the pointer from getenv. Later
    // the pointer is only tested for null, to tell an unset variable from an empty one.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(Preferences::DefaultFolder(), "/tmp/xdg-test/velmora");
    ::unsetenv("XDG_DATA_HOME");
    if (const char* home = std::getenv("HOME")) {
        EXPECT_EQ(Preferences::DefaultFolder(), std::string(home) + "/.local/share/velmora");
    }
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST(PreferenceFolder, InMemoryUntilOpened) {
    Preferences::Close();
    Preferences::SetInt("x", 3);
    EXPECT_EQ(Preferences::GetInt("x"), 3);
    EXPECT_EQ(Preferences::Path(), "");
    // Clears the key held in memory so that it cannot show up in a later test.
    Preferences::DeleteAll();
    Preferences::Close();
}

} // namespace
