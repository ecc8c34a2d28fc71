/*
 * Keeps typed values by key in an SQLite database, with one connection held in a Store that the
 * functions here reach through S(). Open checks the file, moves a damaged one aside, and tries the
 * last good copy and then a fresh file before it falls back to memory. Reads, writes and deletes
 * run prepared statements on that connection, and create an in-memory store first when none is
 * open. The statements they reuse belong to the connection, so they must be finalised before it
 * closes. A successful write or delete ends by telling the listener.
 */
#include "platform/data/Preferences.h"

#include "platform/core/EngineLocal.h"
#include "platform/core/Log.h"
#include "platform/data/DataPaths.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <vector>

namespace Velmora::Platform {

namespace {

// These numbers are written to the kind column, so existing files depend on them: renumbered, Get
// would refuse stored values or read them as another type.
enum Kind { IntKind = 0, FloatKind = 1, StringKind = 2 };

struct Store {
    sqlite3* db = nullptr;
    std::string path; // empty: in memory
    // Prepared once per open store, by the address of their SQL text.
    std::unordered_map<const char*, sqlite3_stmt*> statements;
    // Close leaves this alone, so a listener set once goes on hearing writes after another store
    // is opened.
    Preferences::WriteListener listener;

    Store() = default;
    // A copy would finalise the same statements and close the same connection a second time.
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    // A game that goes closes its store with it.
    ~Store() {
        // Statements go first: sqlite3_close refuses to close a connection that still has
        // unfinalised ones.
        for (auto& [sql, st] : statements) sqlite3_finalize(st);
        if (db) sqlite3_close(db);
    }
};

Store& S() {
    return EngineLocal<Store>();
}

void Written(std::string_view key) {
    // Calling an empty std::function throws, hence the test.
    if (S().listener) S().listener(std::string(key));
}

// Logs the connection's most recent error, so it must run before another SQLite call on that
// connection replaces the message.
void Fail(const char* what) {
    const Store& s = S();
    Log::Error(std::string("preferences: ") + what + " failed in " + (s.path.empty() ? "memory" : s.path) +
               ": " + (s.db ? sqlite3_errmsg(s.db) : "no database"));
}

bool Exec(sqlite3* db, const char* sql) {
    // The error itself stays on the connection, where Failed or Fail picks it up.
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A prepared statement: one-off ones are finalised, the store's own are kept for the next call.
class Statement {
public:
    // With `keep`, the statement is looked up by the address of `sql`, not its text, so pass a
    // string literal. A temporary's address could later belong to different SQL and find the wrong
    // statement. Test the object before use, as preparing can fail.
    Statement(sqlite3* db, const char* sql, bool keep = false) : keep_(keep) {
        Store& s = S();
        // While Prepare runs, its connection is not yet the store's, so nothing from that stage
        // enters the map.
        if (keep && db == s.db) {
            if (auto it = s.statements.find(sql); it != s.statements.end()) {
                stmt_ = it->second;
                return;
            }
        }
        if (!db || sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            // Sends the destructor down the finalise path, which does nothing for null. The
            // failure is not stored, so the next call prepares again.
            keep_ = false;
            return;
        }
        if (keep && db == s.db)
            s.statements[sql] = stmt_;
        else
            keep_ = false;
    }
    ~Statement() {
        if (!keep_) {
            sqlite3_finalize(stmt_);
            return;
        }
        // Without the reset, a read that stopped on a row would keep its read transaction open and
        // hold back checkpoints. Clearing the bindings frees the copied key and value before the
        // next use.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    void Text(int i, std::string_view v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end before the statement
        // runs. The length is passed, so no terminator is needed.
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool keep_;
};

// Decides what Open does next: use the connection, move the files aside, or leave them and work in
// memory.
enum class Outcome { Ready, Damaged, Busy };

// Another program holding the file is no damage: the file is left where it is.
Outcome Failed(sqlite3* db) {
    // Reads the last error, so call it straight after the failing step. Codes other than the two
    // lock codes count as damage, as does a null connection.
    int code = db ? sqlite3_errcode(db) : SQLITE_ERROR;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED ? Outcome::Busy : Outcome::Damaged;
}

std::vector<std::string> Columns(sqlite3* db, const char* table) {
    std::vector<std::string> names;
    Statement info(db, (std::string("PRAGMA table_info(") + table + ")").c_str());
    while (info && sqlite3_step(info.get()) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1)));
    return names;
}

// A file with our tables laid out otherwise, or with tables of its own and none of ours, belongs
// to something else: reading it would fail at every key.
bool ForeignLayout(sqlite3* db, std::string& why) {
    auto prefs = Columns(db, "preferences");
    auto version = Columns(db, "schema_version");
    auto list = [](const std::vector<std::string>& v) {
        std::string text;
        for (const auto& c : v) text += (text.empty() ? "" : ", ") + c;
        return text;
    };
    // Names and order must both match, so a table with an added column counts as foreign too. An
    // absent table passes, to be created later.
    if (!prefs.empty() && prefs != std::vector<std::string>{"key", "kind", "value"}) {
        why = "not a preference store: its preferences table has the columns " + list(prefs);
        return true;
    }
    if (!version.empty() && version != std::vector<std::string>{"version"}) {
        why = "not a preference store: its schema_version table has the columns " + list(version);
        return true;
    }
    // An empty new file has no tables and passes. A file holding just a table `users` is foreign,
    // while one with `users` beside a proper preferences table is accepted.
    if (prefs.empty() && version.empty()) {
        Statement others(db,
                         "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        if (others && sqlite3_step(others.get()) == SQLITE_ROW) {
            why = std::string("not a preference store: it holds other tables (") +
                  reinterpret_cast<const char*>(sqlite3_column_text(others.get(), 0)) + ")";
            return true;
        }
    }
    return false;
}

// Sets up the tables of a usable store.
Outcome Prepare(sqlite3* db, bool onDisk, std::string& why) {
    // An in-memory database starts empty, so there is nothing to check and no log to set up.
    if (onDisk) {
        {
            // Finished before the journal mode changes, which an open read would block.
            Statement check(db, "PRAGMA quick_check");
            // A file that is not a database fails here, as this is the first statement to read it.
            if (!check || sqlite3_step(check.get()) != SQLITE_ROW) return Failed(db);
            auto* result = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
            // The check answers with the single row "ok", or with rows that describe problems; the
            // first of those becomes the reason.
            if (!result || std::string_view(result) != "ok") {
                why = std::string("integrity check: ") + (result ? result : "no answer");
                return Outcome::Damaged;
            }
        }
        // Comes before the journal mode and the tables, which write to the file, so a foreign file
        // is moved aside as it was found.
        if (ForeignLayout(db, why)) return Outcome::Damaged;
        // A write that returns is in the log file, so a killed process loses nothing it set.
        if (!Exec(db, "PRAGMA journal_mode=WAL") || !Exec(db, "PRAGMA synchronous=NORMAL")) return Failed(db);
    }
    // The value column has no declared type, so SQLite keeps integers, doubles and text as they
    // were bound.
    if (!Exec(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)") ||
        !Exec(db,
              "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
              "value NOT NULL)"))
        return Failed(db);
    Statement version(db, "SELECT version FROM schema_version");
    if (!version) return Failed(db);
    int step = sqlite3_step(version.get());
    // No row means the version table is new, so it is stamped now. Later opens find the row and
    // skip this.
    if (step == SQLITE_DONE) {
        std::string insert = "INSERT INTO schema_version (version) VALUES (" +
                             std::to_string(Preferences::SchemaVersion) + ")";
        return Exec(db, insert.c_str()) ? Outcome::Ready : Failed(db);
    }
    if (step != SQLITE_ROW) return Failed(db);
    int found = sqlite3_column_int(version.get(), 0);
    // With SchemaVersion 1, a stored 2 warns and is still used, and the stored number is not
    // changed.
    if (found > Preferences::SchemaVersion)
        Log::Warning("preferences: the store was written by a newer version (schema " +
                     std::to_string(found) + "); keys are read as far as they are understood");
    return Outcome::Ready;
}

// Bytes 01 02 03 04 give 0x01020304 in big-endian order and 0x04030201 otherwise. The casts come
// before the shifts so that a top byte of 0x80 or more does not overflow a signed int.
std::uint32_t Word(const unsigned char* p, bool bigEndian) {
    return bigEndian
               ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]
               : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// The log's running checksum over `n` bytes (a multiple of 8).
void Checksum(const unsigned char* p, std::size_t n, bool bigEndian, std::uint32_t& s0, std::uint32_t& s1) {
    // Each sum feeds the other, so the result depends on order. From 0, 0 the words 1, 2 give s0 =
    // 1, s1 = 3; the words 3, 4 then give s0 = 7, s1 = 14. Overflow wraps modulo 2^32, as the log
    // format expects.
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        s0 += Word(p + i, bigEndian) + s1;
        s1 += Word(p + i + 4, bigEndian) + s0;
    }
}

// What SQLite would drop without a word when it opens the store: a log beside an empty or missing
// main file (it deletes the log), or committed log frames after a damaged one (recovery stops at
// the first bad frame). A torn last transaction is no loss: it never returned to the game.
std::string SilentLoss(const std::string& path) {
    std::string wal;
    // A log shorter than its 32-byte header cannot hold a saved change.
    if (!DataPaths::ReadFile(path + "-wal", wal) || wal.size() < 32) return "";
    const auto* b = reinterpret_cast<const unsigned char*>(wal.data());
    std::uint32_t magic = Word(b, true);
    // The magic number tells the byte order of the checksum words alone; the header fields are
    // big-endian either way.
    bool bigEndian = magic == 0x377f0683;
    std::uint32_t pageSize = Word(b + 8, true);
    std::uint32_t s0 = 0, s1 = 0;
    // s0 and s1 carry on from here into the frames, so each frame's checksum also depends on all
    // that came before it.
    Checksum(b, 24, bigEndian, s0, s1);
    bool header = (magic == 0x377f0682 || bigEndian) && pageSize >= 512 && pageSize <= 65536 &&
                  (pageSize & (pageSize - 1)) == 0 && s0 == Word(b + 24, true) && s1 == Word(b + 28, true);
    if (!header) {
        // Past 32 + 24 bytes the log has room for page data, so a bad header may hide changes. A
        // shorter one holds no page.
        if (wal.size() > 32 + 24) return "its write-ahead log " + path + "-wal has a damaged header";
        return "";
    }
    // A frame is a 24-byte header and one page. With 4096-byte pages a frame takes 4120 bytes, so
    // frames start at 32, 4152 and so on. An incomplete one at the end is not looked at.
    const std::size_t frame = 24 + pageSize;
    int commits = 0;
    bool broken = false;
    int lostCommits = 0;
    for (std::size_t at = 32; at + frame <= wal.size(); at += frame) {
        const unsigned char* f = b + at;
        bool ours = std::memcmp(f + 8, b + 16, 8) == 0; // the salts of this generation of the log
        // SQLite restarts a log by writing over it from the front, so frames with other salts are
        // leftovers from before and end the scan.
        if (!ours) break;
        // This field is non-zero just on the frame that ends a transaction.
        bool commit = Word(f + 4, true) != 0;
        if (!broken) {
            Checksum(f, 8, bigEndian, s0, s1);
            Checksum(f + 24, pageSize, bigEndian, s0, s1);
            if (Word(f, true) != 0 && s0 == Word(f + 16, true) && s1 == Word(f + 20, true)) {
                commits += commit;
                continue;
            }
            // The running sum is useless after a bad frame, so later ones are judged by salts and
            // commit field. Of three one-frame commits with the middle one bad, commits is 1 and
            // lostCommits is 1. If the last is bad instead, lostCommits stays 0.
            broken = true;
            continue;
        }
        lostCommits += commit;
    }
    std::error_code ec;
    // A missing main file counts as an empty one.
    auto mainSize = std::filesystem::exists(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    if (mainSize == 0 && commits > 0)
        return "its main file is empty but its write-ahead log " + path + "-wal holds " +
               std::to_string(commits) + " saved change" + (commits == 1 ? "" : "s");
    if (lostCommits > 0)
        return "its write-ahead log " + path + "-wal is damaged: " + std::to_string(lostCommits) +
               " later saved change" + (lostCommits == 1 ? " is" : "s are") + " behind the damage";
    return "";
}

std::string AsideName(const std::string& path) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string base = path + ".damaged-" + std::to_string(stamp);
    std::string aside = base;
    std::error_code ec;
    // Two moves within one second would share a name. If preferences.db.damaged-1000 exists, the
    // next is preferences.db.damaged-1000-1.
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
    return aside;
}

// Shared by the setters: binds the key and kind, and leaves parameter 3 to `bindValue`. The kind
// is replaced along with the value, so a key can change type. The listener hears of the write
// after it has succeeded.
bool Put(std::string_view key, Kind kind, auto bindValue) {
    Store& s = S();
    if (!s.db) Preferences::OpenInMemory();
    Statement st(s.db,
                 "INSERT INTO preferences (key, kind, value) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                 true);
    if (!st) {
        Fail("preparing a write");
        return false;
    }
    st.Text(1, key);
    sqlite3_bind_int(st.get(), 2, kind);
    bindValue(st);
    if (sqlite3_step(st.get()) != SQLITE_DONE) {
        Fail("writing a key");
        return false;
    }
    Written(key);
    return true;
}

// Runs `read` on the value when the key holds that kind.
template <typename F> bool Get(std::string_view key, Kind kind, F read) {
    // Opening a store changes the fields of this Store and not its address, so the reference stays
    // good.
    Store& s = S();
    if (!s.db) Preferences::OpenInMemory();
    Statement st(s.db, "SELECT kind, value FROM preferences WHERE key = ?1", true);
    if (!st) {
        Fail("preparing a read");
        return false;
    }
    st.Text(1, key);
    int step = sqlite3_step(st.get());
    if (step == SQLITE_ROW && sqlite3_column_int(st.get(), 0) == kind) {
        // `read` must copy what it needs, because column pointers die when the statement is reset
        // on return.
        read(st.get());
        return true;
    }
    // An absent key or one of another kind is a normal miss and is not logged.
    if (step != SQLITE_ROW && step != SQLITE_DONE) Fail("reading a key");
    return false;
}

} // namespace

std::string Preferences::DefaultFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/velmora";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/velmora";
    return ".velmora";
}

std::string Preferences::DescribeKey(const std::string& key) {
    std::string path = Path();
    return "saved \"" + key + "\" (" + (path.empty() ? std::string("in-memory store") : path) + ")";
}

std::string Preferences::Path() {
    return S().path;
}

bool Preferences::Open(const std::string& folder) {
    // Ends the previous store first, so its path and statements cannot mix with the new one's.
    Close();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string path = (std::filesystem::path(folder) / FileName).string();
    std::string lastGood = path + LastGoodSuffix;
    // The store as found, then the last good copy when that is damaged, then a fresh store.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Must look before SQLite opens the file, since opening may discard the very log it
        // examines. Later passes start from files put in place here.
        std::string why = attempt == 0 ? SilentLoss(path) : std::string();
        Outcome outcome = Outcome::Damaged;
        if (why.empty()) {
            sqlite3* db = nullptr;
            int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            if (rc == SQLITE_OK) {
                // Set before Prepare, whose first read may already meet another process's lock.
                sqlite3_busy_timeout(db, BusyTimeoutMs);
                outcome = Prepare(db, true, why);
            }
            if (outcome == Outcome::Ready) {
                // Published once Prepare has succeeded, and before KeepLastGood, which works on
                // the store found through S().
                S().db = db;
                S().path = path;
                KeepLastGood();
                return true;
            }
            // The message belongs to the connection and must be copied before the close. The files
            // are moved after it, with no handle of ours left on them.
            if (why.empty()) why = db ? sqlite3_errmsg(db) : "cannot open";
            sqlite3_close(db);
        }
        // SQLite's answer may span lines; this keeps the log entry on one.
        for (char& ch : why)
            if (ch == '\n') ch = ' ';
        if (outcome == Outcome::Busy) {
            Log::Warning("preferences: " + path + " is in use by another program (" + why +
                         "); this run keeps its preferences in memory and saves nothing");
            OpenInMemory();
            return false;
        }
        bool main = std::filesystem::exists(path, ec);
        // With neither file there, nothing was damaged: the database could not be created, and
        // another pass would meet the same obstacle.
        if (!main && !std::filesystem::exists(path + "-wal", ec)) break;
        // Keep the damaged files for whoever wants to look at them; never write over them.
        std::string aside = AsideName(path);
        if (main) std::filesystem::rename(path, aside, ec);
        if (main && ec) {
            Log::Error("preferences: " + path + " is damaged (" + why + ") and could not be moved to " +
                       aside + ": " + ec.message());
            // Going on would open the same damaged file again, or copy over it.
            break;
        }
        // A log left behind would be taken for the new file's own. With the suffix kept at the
        // end, as in preferences.db.damaged-1000-wal, SQLite can still pair it with the moved
        // file.
        for (const char* extra : {"-wal", "-shm"}) {
            std::error_code ignore;
            if (std::filesystem::exists(path + extra, ignore))
                std::filesystem::rename(path + extra, aside + extra, ignore);
        }
        // Tried on the first pass alone, so a bad copy is not restored twice. It is copied, not
        // moved, so the last good file stays in place.
        bool restore = attempt == 0 && std::filesystem::exists(lastGood, ec) &&
                       std::filesystem::copy_file(lastGood, path, ec) && !ec;
        Log::Warning(
            "preferences: " + path + " is damaged or unreadable (" + why + "); moved it to " + aside +
            (restore ? " and restored the last good copy " + lastGood : " and started a fresh store"));
        // After a restore the next pass is 1 and opens the copy. Without one, attempt becomes 1
        // here and the loop steps to 2, the fresh store. If the restored copy fails in pass 1,
        // pass 2 follows in the same way.
        if (!restore) attempt = std::max(attempt, 1);
    }
    Log::Error("preferences: cannot use " + path + "; keeping preferences in memory for this run");
    OpenInMemory();
    return false;
}

void Preferences::KeepLastGood() {
    Store& s = S();
    if (!s.db || s.path.empty()) return;
    // Written beside it and renamed over the old copy, so a crash here leaves the old copy whole.
    std::string target = s.path + LastGoodSuffix;
    std::string partial = target + ".partial";
    std::error_code ec;
    // VACUUM INTO refuses a target that already has content, such as one left by a run that
    // stopped halfway.
    std::filesystem::remove(partial, ec);
    // Writes the whole database, including changes still in the log, as one file that needs no log
    // beside it.
    Statement copy(s.db, "VACUUM INTO ?1");
    if (copy) copy.Text(1, partial);
    if (!copy || sqlite3_step(copy.get()) != SQLITE_DONE) {
        Fail("keeping the last good copy");
        std::filesystem::remove(partial, ec);
        return;
    }
    std::filesystem::rename(partial, target, ec);
    if (ec) Log::Error("preferences: cannot keep the last good copy " + target + ": " + ec.message());
}

void Preferences::OpenInMemory() {
    // Also clears the path, so on failure no store is left open and the next access tries again.
    Close();
    sqlite3* db = nullptr;
    std::string why;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK || Prepare(db, false, why) != Outcome::Ready) {
        sqlite3_close(db);
        Log::Error("preferences: cannot create an in-memory store");
        return;
    }
    S().db = db;
    S().path.clear();
}

// Finalises before closing, as the destructor does, but also empties the map: its pointers are
// dead and must not be found by the next store. Calling it with nothing open does no harm.
void Preferences::Close() {
    Store& s = S();
    for (auto& [sql, st] : s.statements) sqlite3_finalize(st);
    s.statements.clear();
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
    s.path.clear();
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
    // The lambda runs just on a match, so a missing key, another kind and a failed read all give
    // the default.
    int value = defaultValue;
    Get(key, IntKind, [&](sqlite3_stmt* st) { value = sqlite3_column_int(st, 1); });
    return value;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    float value = defaultValue;
    // SetFloat stored the float as a double, which holds it exactly, so narrowing returns the same
    // number.
    Get(key, FloatKind, [&](sqlite3_stmt* st) { value = static_cast<float>(sqlite3_column_double(st, 1)); });
    return value;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    std::string value(defaultValue);
    Get(key, StringKind, [&](sqlite3_stmt* st) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        // Taking the byte count instead of stopping at a terminator keeps strings with embedded
        // zero bytes whole.
        value.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
    });
    return value;
}

void Preferences::SetInt(std::string_view key, int value) {
    Put(key, IntKind, [value](Statement& st) { sqlite3_bind_int(st.get(), 3, value); });
}

void Preferences::SetFloat(std::string_view key, float value) {
    Put(key, FloatKind, [value](Statement& st) { sqlite3_bind_double(st.get(), 3, value); });
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Put(key, StringKind, [value](Statement& st) { st.Text(3, value); });
}

// True whatever the kind, so a getter of another type can still give its default for a key found
// here.
bool Preferences::HasKey(std::string_view key) {
    Store& s = S();
    if (!s.db) OpenInMemory();
    Statement st(s.db, "SELECT 1 FROM preferences WHERE key = ?1", true);
    if (!st) return false;
    st.Text(1, key);
    return sqlite3_step(st.get()) == SQLITE_ROW;
}

void Preferences::DeleteKey(std::string_view key) {
    Store& s = S();
    if (!s.db) OpenInMemory();
    Statement st(s.db, "DELETE FROM preferences WHERE key = ?1", true);
    if (!st) return Fail("deleting a key");
    st.Text(1, key);
    if (sqlite3_step(st.get()) != SQLITE_DONE) return Fail("deleting a key");
    // Deleting an absent key also succeeds, so the listener is told then too.
    Written(key);
}

void Preferences::DeleteAll() {
    Store& s = S();
    if (!s.db) OpenInMemory();
    // The version row is in its own table and stays.
    if (!Exec(s.db, "DELETE FROM preferences")) return Fail("deleting all keys");
    Written("");
}

void Preferences::SetWriteListener(WriteListener listener) {
    S().listener = std::move(listener);
}

void Preferences::Save() {
    // Every set is already committed; folding the log into the main file keeps it small.
    Store& s = S();
    // A passive checkpoint does not wait for other connections; what it cannot fold in now stays
    // in the log, still saved.
    if (s.db && !s.path.empty())
        sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::vector<std::string> Preferences::Keys() {
    Store& s = S();
    if (!s.db) OpenInMemory();
    std::vector<std::string> keys;
    // Plain text order compares bytes, so "Z" comes before "a".
    Statement st(s.db, "SELECT key FROM preferences ORDER BY key");
    if (!st) {
        Fail("listing the keys");
        return keys;
    }
    while (sqlite3_step(st.get()) == SQLITE_ROW)
        keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    return keys;
}

// In here Kind means the class's enum, while the case labels are the stored numbers from the top
// of the file. A stored number outside those three gives None, as an absent key does.
Preferences::Kind Preferences::KindOf(std::string_view key) {
    Store& s = S();
    if (!s.db) OpenInMemory();
    Statement st(s.db, "SELECT kind FROM preferences WHERE key = ?1");
    if (!st) return Kind::None;
    st.Text(1, key);
    if (sqlite3_step(st.get()) != SQLITE_ROW) return Kind::None;
    switch (sqlite3_column_int(st.get(), 0)) {
    case IntKind:
        return Kind::Int;
    case FloatKind:
        return Kind::Float;
    case StringKind:
        return Kind::String;
    default:
        return Kind::None;
    }
}

} // namespace Velmora::Platform
