#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"

namespace {

namespace fs = std::filesystem;
using platform::PlayerPrefs;
using platform::PrefsTransaction;

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("caminhos-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override {
        PlayerPrefs::Close();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(PrefsTest, ValuesSurviveReopeningWithTheirKinds) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetString("Name", "Jo\xC3\xA3o \"=\" ;DROP TABLE prefs;--");
    PlayerPrefs::SetInt("Turn", -7);
    PlayerPrefs::SetFloat("Volume", 0.25f);
    PlayerPrefs::SetString("Empty", "");
    PlayerPrefs::SetString("Binary", std::string("a\0b", 3));
    PlayerPrefs::Close();

    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "Jo\xC3\xA3o \"=\" ;DROP TABLE prefs;--");
    EXPECT_EQ(PlayerPrefs::GetInt("Turn"), -7);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume"), 0.25f);
    EXPECT_TRUE(PlayerPrefs::HasKey("Empty"));
    EXPECT_EQ(PlayerPrefs::GetString("Empty", "default"), "");
    EXPECT_EQ(PlayerPrefs::GetString("Binary"), std::string("a\0b", 3));
    // A key of another kind, or none, gives the default.
    EXPECT_EQ(PlayerPrefs::GetInt("Name", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetString("Missing", "none"), "none");

    PlayerPrefs::DeleteKey("Turn");
    EXPECT_FALSE(PlayerPrefs::HasKey("Turn"));
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(PlayerPrefs::Keys().empty());

    struct stat info {};
    ASSERT_EQ(::stat(PlayerPrefs::FilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PrefsTest, TransactionCommitsTogetherOrRollsBack) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetString("A", "old");
    PlayerPrefs::SetString("B", "old");
    {
        PrefsTransaction transaction;
        PlayerPrefs::SetString("A", "new");
        PlayerPrefs::SetString("B", "new");
        // Dropped without Commit.
    }
    EXPECT_EQ(PlayerPrefs::GetString("A"), "old");
    EXPECT_EQ(PlayerPrefs::GetString("B"), "old");
    {
        PrefsTransaction transaction;
        PlayerPrefs::SetString("A", "new");
        PlayerPrefs::SetString("B", "new");
        EXPECT_TRUE(transaction.Commit());
    }
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(PlayerPrefs::GetString("A"), "new");
    EXPECT_EQ(PlayerPrefs::GetString("B"), "new");
}

// The child writes generation after generation of five keys in one transaction, plus a key of its
// own outside any transaction, until it is killed. Every value carries its generation and a
// fixed-length body, so a torn or mixed write shows.
std::string ValueFor(int generation, char key) {
    return std::to_string(generation) + ":" + std::string(4000, key);
}

[[noreturn]] void WriteForever(const std::string& dir) {
    PlayerPrefs::Open(dir);
    for (int generation = 1;; ++generation) {
        PrefsTransaction transaction;
        for (char key : std::string("ABCDE"))
            PlayerPrefs::SetString(std::string(1, key), ValueFor(generation, key));
        transaction.Commit();
        PlayerPrefs::SetInt("Alone", generation);
    }
}

TEST_F(PrefsTest, KilledWriterLeavesEachKeyOldOrNewAndGroupsWhole) {
    int lastGeneration = 0;
    for (int round = 0; round < 4; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            WriteForever(dir.string());
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + 45 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        ASSERT_TRUE(PlayerPrefs::Open(dir.string())) << "round " << round;
        const std::string a = PlayerPrefs::GetString("A");
        ASSERT_FALSE(a.empty()) << "round " << round;
        const int generation = std::stoi(a.substr(0, a.find(':')));
        for (char key : std::string("ABCDE")) {
            EXPECT_EQ(PlayerPrefs::GetString(std::string(1, key)), ValueFor(generation, key))
                << "round " << round;
        }
        const int alone = PlayerPrefs::GetInt("Alone");
        EXPECT_TRUE(alone == generation || alone == generation - 1) << alone << " vs " << generation;
        lastGeneration = generation;
        PlayerPrefs::Close();
    }
    EXPECT_GT(lastGeneration, 1);
}

TEST_F(PrefsTest, DamagedStoreIsMovedAsideAndAFreshOneUsed) {
    fs::create_directories(dir);
    const fs::path file = dir / PlayerPrefs::kFileName;
    {
        std::ofstream out(file, std::ios::binary);
        out << "this is not a database, just some text that happens to be here";
    }
    platform::LogCapture log;
    EXPECT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_TRUE(log.ContainsError("damaged"));
    PlayerPrefs::SetString("Fresh", "yes");
    EXPECT_EQ(PlayerPrefs::GetString("Fresh"), "yes");

    int moved = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(std::string(PlayerPrefs::kFileName) + ".damaged-", 0) == 0) {
            ++moved;
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(text.find("not a database"), std::string::npos) << "the old file is kept as it was";
        }
    }
    EXPECT_EQ(moved, 1);
}

TEST_F(PrefsTest, UnusableDirectoryFallsBackToMemory) {
    fs::create_directories(dir);
    const fs::path blocker = dir / "file";
    std::ofstream(blocker) << "x";
    platform::LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Open((blocker / "sub").string()));
    EXPECT_TRUE(log.ContainsError("data directory"));
    PlayerPrefs::SetInt("Works", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Works"), 1);
    EXPECT_TRUE(PlayerPrefs::FilePath().empty());
}

}  // namespace
