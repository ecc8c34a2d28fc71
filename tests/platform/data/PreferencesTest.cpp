#include "platform/data/Preferences.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace Velmora::Platform;
namespace fs = std::filesystem;

namespace {

struct PreferenceStore : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("velmora-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        ASSERT_TRUE(Preferences::Open(dir.string()));
    }
    void TearDown() override {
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
    Preferences::Close();
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipefd[0]);
        Log::SetEcho(false);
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
        ASSERT_EQ(Preferences::GetInt("key" + std::to_string(i), -1), i) << "key " << i << " of " << last;
        ASSERT_EQ(Preferences::GetString("text" + std::to_string(i), "?"),
                  std::string(static_cast<std::size_t>(i % 50), 'x'));
    }
}

TEST_F(PreferenceStore, DamagedFileIsMovedAsideAndReported) {
    struct Damage {
        const char* what;
        void (*spoil)(const std::string& path);
    };
    const Damage cases[] = {
        {"not a database at all",
         [](const std::string& path) {
             std::ofstream out(path, std::ios::binary | std::ios::trunc);
             for (int i = 0; i < 200; ++i) out << "this is not a database ";
         }},
        {"pages overwritten",
         [](const std::string& path) {
             std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(4096);
             std::string junk(8192, '\xA5');
             f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Preferences::Open(dir.string()));
        for (int i = 0; i < 400; ++i) Preferences::SetString("k" + std::to_string(i), std::string(100, 'v'));
        Preferences::Close();
        c.spoil(DbPath());
        std::ifstream before(DbPath(), std::ios::binary);
        std::string damaged((std::istreambuf_iterator<char>(before)), {});

        LogCapture log;
        EXPECT_TRUE(Preferences::Open(dir.string()));
        std::string aside;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".damaged-") != std::string::npos &&
                e.path().extension() != ".db-wal")
                aside = e.path().string();
        ASSERT_FALSE(aside.empty());
        EXPECT_TRUE(log.Contains(DbPath())) << "the warning names the damaged file";
        EXPECT_TRUE(log.Contains(aside)) << "and where it went";
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        std::ifstream kept(aside, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), damaged)
            << "nothing is overwritten";
        // A fresh store works.
        EXPECT_FALSE(Preferences::HasKey("k1"));
        Preferences::SetInt("fresh", 1);
        EXPECT_EQ(Preferences::GetInt("fresh"), 1);
        Preferences::Close();
        fs::remove(aside);
    }
}

TEST(PreferenceFolder, FollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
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
    Preferences::DeleteAll();
    Preferences::Close();
}

} // namespace
