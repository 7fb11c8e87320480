/*
 * Checks a key and value store kept in an SQLite file: values survive closing, transactions land
 * whole or not at all, and trouble with the file does not cost the saved data. PlayerPrefs holds
 * one current store for the whole process, so tests open a folder, work through static calls and
 * close again; after Close the calls go to a store in memory. Several tests compare snapshots of
 * the folder taken before and after. Others play a second program through plain SQLite
 * connections, or fork a child that dies without closing, to leave states an orderly run would
 * not.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include <map>
#include <set>

#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "tests/child_ready.h"
#include "tests/platform/engine/small_file_system.h"

namespace {

namespace fs = std::filesystem;
using platform::PlayerPrefs;
using platform::PrefsTransaction;

// Gives each test a folder named after the process and the test, so that tests running side by
// side do not share a store. The helpers build stores without PlayerPrefs and describe what is on
// the disk.
class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("caminhos-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by an earlier run is cleared first.
        // Removing one that does not exist is no error.
        fs::remove_all(dir);
    }
    void TearDown() override {
        // The open store belongs to the process, not to the fixture. It is closed before its files
        // go, and so that the next test does not begin with this one's store.
        PlayerPrefs::Close();
        fs::remove_all(dir);
    }
    // Every file of the folder with its bytes, to show that nothing changed.
    std::map<std::string, std::string> Snapshot(const fs::path& folder, bool withIndex = true) const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // The -shm file is SQLite's shared index of the write-ahead journal. A connection that
            // only reads may still change it, so tests that read beside a journal leave it out of
            // the comparison.
            if (!withIndex && name.ends_with("-shm"))
                continue;
            std::string error;
            // A link is recorded by its target and not followed, so replacing it by a copy of the
            // file would show as a change. What cannot be read is recorded as a question mark.
            files[name] = entry.is_symlink()
                              ? "link to " + fs::read_symlink(entry.path()).string()
                              : platform::ReadFileBytes(entry.path().string(), error).value_or("?");
        }
        return files;
    }

    // A store written by another program: the table, some keys, in the given journal mode.
    sqlite3* RawStore(const fs::path& file, const char* journalMode) const {
        // The connection is handed over open and the caller must close it. In WAL mode that close
        // also merges the journal into the file and removes it, which several tests count on.
        fs::create_directories(file.parent_path());
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        Exec(db, std::string("PRAGMA journal_mode=") + journalMode);
        Exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value BLOB)");
        // The columns match what PlayerPrefs expects: kind 0 with the text as a blob is read back
        // by GetString as "saved".
        Exec(db, "INSERT INTO prefs VALUES ('Game', 0, CAST('saved' AS BLOB))");
        return db;
    }

    // Runs a statement that must succeed. SQLite allocates the message on failure, so it is
    // released with sqlite3_free, which accepts the null left by a success.
    static void Exec(sqlite3* db, const std::string& sql) {
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }

    // Finds the name a damaged store was moved to, or one of its journals. With an empty suffix
    // any name would pass ends_with, so the last condition then demands a name with no journal
    // ending; with "-wal" it demands that there is one. Gives an empty string when nothing
    // matches.
    static std::string Damaged(const std::map<std::string, std::string>& files, const std::string& suffix) {
        for (const auto& [name, bytes] : files) {
            if (name.starts_with(std::string(PlayerPrefs::kFileName) + ".damaged-") &&
                name.ends_with(suffix) &&
                (suffix.empty() ==
                 (name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos &&
                  name.find("-journal") == std::string::npos)))
                return name;
        }
        return {};
    }

    fs::path dir;
};

// Permission bits only, without the file type. It uses lstat, so for a link this is the link's own
// mode; a path that does not exist gives 0, since info starts zeroed.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST_F(PrefsTest, ValuesSurviveReopeningWithTheirKinds) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    // Quotes, a semicolon and SQL words must come back as plain data, and the two escaped bytes
    // are one letter in UTF-8.
    PlayerPrefs::SetString("Name", "Jo\xC3\xA3o \"=\" ;DROP TABLE prefs;--");
    PlayerPrefs::SetInt("Turn", -7);
    PlayerPrefs::SetFloat("Volume", 0.25f);
    PlayerPrefs::SetString("Empty", "");
    // The length is given because a string built from the bare literal would stop at the zero byte
    // and hold only "a".
    PlayerPrefs::SetString("Binary", std::string("a\0b", 3));
    PlayerPrefs::Close();

    // Reading after a close and a new open shows that the values and their kinds reached the file.
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "Jo\xC3\xA3o \"=\" ;DROP TABLE prefs;--");
    EXPECT_EQ(PlayerPrefs::GetInt("Turn"), -7);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume"), 0.25f);
    EXPECT_TRUE(PlayerPrefs::HasKey("Empty"));
    // A stored empty string is a value, so it wins over the default, unlike the missing key
    // further down.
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
    // Only the owner may read and write the new file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Every call reads and writes the store open now: after a switch to another folder, back, and to
// the store in memory (the statements of one connection never serve the next).
TEST_F(PrefsTest, EachCallUsesTheStoreOpenNow) {
    // The second folder lies inside the first, so TearDown removes both.
    const fs::path other = dir / "other";
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetInt("Turn", 1);
    PlayerPrefs::SetString("Only here", "a");
    ASSERT_TRUE(PlayerPrefs::Open(other.string()));
    // Both stores use the key "Turn" with different values, 1 here and 2 there, so a read or write
    // that went to the wrong store would show as the wrong number.
    EXPECT_FALSE(PlayerPrefs::HasKey("Turn"));
    EXPECT_EQ(PlayerPrefs::GetInt("Turn", -1), -1);
    PlayerPrefs::SetInt("Turn", 2);
    EXPECT_EQ(PlayerPrefs::Keys(), std::vector<std::string>{"Turn"});
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("Turn"), 1);
    EXPECT_EQ(PlayerPrefs::KindOf("Only here"), PlayerPrefs::ValueKind::String);
    EXPECT_TRUE(PlayerPrefs::DeleteKey("Only here"));
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("Turn")) << "the store in memory starts empty";
    PlayerPrefs::SetInt("Turn", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Turn"), 3);
    ASSERT_TRUE(PlayerPrefs::Open(other.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("Turn"), 2);
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(PlayerPrefs::Keys(), std::vector<std::string>{"Turn"});
    // A query left at its first row does not hold the store: a transaction still commits.
    EXPECT_TRUE(PlayerPrefs::HasKey("Turn"));
    PrefsTransaction transaction;
    PlayerPrefs::SetInt("Turn", 4);
    EXPECT_TRUE(transaction.Commit());
    EXPECT_EQ(PlayerPrefs::GetInt("Turn"), 4);
}

TEST_F(PrefsTest, TransactionCommitsTogetherOrRollsBack) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetString("A", "old");
    PlayerPrefs::SetString("B", "old");
    {
        // The inner block matters: the transaction is undone by its destructor, so the values can
        // be checked only after the closing brace.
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
    // Reopening shows that the committed values are in the file and not just visible to the
    // connection that wrote them.
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(PlayerPrefs::GetString("A"), "new");
    EXPECT_EQ(PlayerPrefs::GetString("B"), "new");
}

// The child writes generation after generation of five keys in one transaction, plus a key of its
// own outside any transaction, until it is killed. Every value carries its generation and a
// fixed-length body, so a torn or mixed write shows.
std::string ValueFor(int generation, char key) {
    // ValueFor(12, 'A') is "12:" and 4000 times the letter A. Five such values make one generation
    // about 20,000 bytes, so it is not a single small write.
    return std::to_string(generation) + ":" + std::string(4000, key);
}

// Writes generation after generation until killed; says it is ready once two are stored.
[[noreturn]] void WriteForever(const std::string& dir, ChildReady& ready) {
    PlayerPrefs::Open(dir);
    for (int generation = 1;; ++generation) {
        // Made anew on each turn, so each generation is a transaction of its own.
        PrefsTransaction transaction;
        for (char key : std::string("ABCDE"))
            PlayerPrefs::SetString(std::string(1, key), ValueFor(generation, key));
        transaction.Commit();
        // Written after Commit and so on its own. A kill between the two leaves "Alone" one
        // generation behind the five keys.
        PlayerPrefs::SetInt("Alone", generation);
        if (generation == 2)
            ready.Signal();
    }
}

TEST_F(PrefsTest, KilledWriterLeavesEachKeyOldOrNewAndGroupsWhole) {
    int lastGeneration = 0;
    for (int round = 0; round < 4; ++round) {
        ChildReady ready;
        // The parent has no store on disk open at this point: an SQLite connection must not be
        // carried across a fork. The Close at the end of each round keeps this true for the next
        // one.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            WriteForever(dir.string(), ready);
        // Each round's child counts from 1 again over the store the last one left. Waiting for two
        // generations makes sure that "Alone" has been rewritten by this child, so the comparison
        // below is not made with a number from an earlier round.
        EXPECT_TRUE(ready.Wait(60000)) << "round " << round << ": the writer never stored two generations";
        // The pause grows with the round, 60, 105, 150 and 195 milliseconds, so that the kill
        // falls at different points of the writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + 45 * round));
        ::kill(child, SIGKILL);
        // Waiting for the child's end makes sure its locks are gone before the store is opened
        // here.
        int status = 0;
        ::waitpid(child, &status, 0);

        ASSERT_TRUE(PlayerPrefs::Open(dir.string())) << "round " << round;
        const std::string a = PlayerPrefs::GetString("A");
        ASSERT_FALSE(a.empty()) << "round " << round;
        // The number before the colon: in "12:AAA" the colon is at index 2, so the first two
        // characters give 12. The other keys must then carry this same generation.
        const int generation = std::stoi(a.substr(0, a.find(':')));
        for (char key : std::string("ABCDE")) {
            EXPECT_EQ(PlayerPrefs::GetString(std::string(1, key)), ValueFor(generation, key))
                << "round " << round;
        }
        const int alone = PlayerPrefs::GetInt("Alone");
        // If the kill came after generation 7 was committed but before "Alone" was written, the
        // group says 7 and "Alone" says 6. Any other distance means that a write was lost or
        // reordered.
        EXPECT_TRUE(alone == generation || alone == generation - 1) << alone << " vs " << generation;
        lastGeneration = generation;
        PlayerPrefs::Close();
    }
    EXPECT_GT(lastGeneration, 1);
}

TEST_F(PrefsTest, NotADatabaseIsMovedAsideWithItsJournalsUntouched) {
    fs::create_directories(dir);
    const fs::path file = dir / PlayerPrefs::kFileName;
    std::string error;
    platform::WriteFileAtomically(file.string(),
                                  "this is not a database, just some text that happens to be here", error);
    // SQLite looks for journals by the name of their store, so old ones left in place would be
    // taken for journals of the fresh store. They have to move along with the file.
    platform::WriteFileAtomically(file.string() + "-wal", std::string(100, '\x07'), error);
    platform::WriteFileAtomically(file.string() + "-journal", "old journal", error);
    const auto before = Snapshot(dir);

    platform::LogCapture log;
    EXPECT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_TRUE(log.ContainsError("damaged"));
    PlayerPrefs::SetString("Fresh", "yes");
    EXPECT_EQ(PlayerPrefs::GetString("Fresh"), "yes");

    const auto after = Snapshot(dir);
    // The moved journals must carry the new name of the store plus their old endings, so that the
    // set still belongs together.
    const std::string aside = Damaged(after, "");
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(after.at(aside), before.at(PlayerPrefs::kFileName)) << "the old file is kept as it was";
    EXPECT_EQ(after.at(aside + "-wal"), before.at(std::string(PlayerPrefs::kFileName) + "-wal"));
    EXPECT_EQ(after.at(aside + "-journal"), before.at(std::string(PlayerPrefs::kFileName) + "-journal"));
}

// Files SQLite opens but that are not a store this program can use: a later file format (a
// schema format past what this SQLite reads) and a prefs table with other columns. Each is moved
// aside with its journal, and a fresh store is used.
TEST_F(PrefsTest, AStoreOfAnotherFormatOrShapeIsDamage) {
    const fs::path file = dir / PlayerPrefs::kFileName;
    // Opened for both reading and writing, the file is not cut to zero length, so only the given
    // bytes change in place.
    auto patch = [&](std::streamoff offset, const std::string& bytes) {
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(offset);
        out << bytes;
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"a schema format past this SQLite's",
         [&] {
             // Closing first merges the journal, so the file has its complete header before it is
             // patched. It also removes the real journal, and the one written below is plain
             // rubbish.
             sqlite3_close(RawStore(file, "WAL"));
             // The schema format is a four-byte number at offset 44 of the header, highest byte
             // first, so these bytes say 9. The length is given because the text begins with zero
             // bytes.
             patch(44, std::string("\x00\x00\x00\x09", 4));
             std::ofstream(file.string() + "-wal") << std::string(64, '\x07');
         },
         "unsupported file format"},
        {"a prefs table with other columns",
         [&] {
             fs::create_directories(dir);
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             Exec(db, "CREATE TABLE prefs (name TEXT PRIMARY KEY, data TEXT)");
             Exec(db, "INSERT INTO prefs VALUES ('Game', 'saved')");
             sqlite3_close(db);
         },
         "columns name, data"},
    };
    for (const Case& c : cases) {
        // The store of the case before must be let go before its folder is removed.
        PlayerPrefs::Close();
        fs::remove_all(dir);
        c.arrange();
        const auto before = Snapshot(dir);
        platform::LogCapture log;
        EXPECT_TRUE(PlayerPrefs::Open(dir.string())) << c.name;
        EXPECT_TRUE(log.ContainsError("damaged")) << c.name;
        EXPECT_TRUE(log.ContainsError(c.said)) << c.name;
        EXPECT_TRUE(log.ContainsError("started a new one")) << c.name;
        EXPECT_FALSE(PlayerPrefs::FilePath().empty()) << c.name << ": the new store is on disk";
        EXPECT_TRUE(PlayerPrefs::SetString("Game", "new game")) << c.name;
        // The second open must find the new store usable. If it were judged damaged too, the value
        // just saved would be gone.
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir.string())) << c.name;
        EXPECT_EQ(PlayerPrefs::GetString("Game"), "new game") << c.name << ": later runs save again";
        PlayerPrefs::Close();
        const auto after = Snapshot(dir);
        const std::string aside = Damaged(after, "");
        ASSERT_FALSE(aside.empty()) << c.name;
        EXPECT_TRUE(after.at(aside) == before.at(PlayerPrefs::kFileName)) << c.name;
        for (const auto& [name, bytes] : before)
            if (name != PlayerPrefs::kFileName) {
                // What is left after the store's own name is the journal ending, such as "-wal",
                // and the moved file is looked up by the new name with that same ending.
                const std::string suffix = name.substr(std::string(PlayerPrefs::kFileName).size());
                ASSERT_TRUE(after.count(aside + suffix)) << c.name << ": " << name;
                EXPECT_TRUE(after.at(aside + suffix) == bytes) << c.name << ": " << name;
            }
    }
}

// A store in write-ahead mode whose last writer died leaves its newest pages in the journal. When
// the file turns out to be malformed, closing the failed connection must not merge that journal
// into it: the file and the journal are kept aside exactly as they were.
TEST_F(PrefsTest, MalformedStoreIsKeptAsideExactlyAsItWas) {
    const fs::path file = dir / PlayerPrefs::kFileName;
    // Forty random values of 900 bytes follow, about 36,000 bytes in all, so the file has many
    // pages and its last one is far from the row of 'Game'.
    sqlite3* db = RawStore(file, "WAL");
    for (int i = 0; i < 40; ++i)
        Exec(db, "INSERT INTO prefs VALUES ('k" + std::to_string(i) + "', 0, randomblob(900))");
    sqlite3_close(db);  // merges the journal: the file holds everything

    // The connection above is closed before the fork, and the child opens its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* writer = nullptr;
        sqlite3_open(file.c_str(), &writer);
        sqlite3_exec(writer, "UPDATE prefs SET value = CAST('newest' AS BLOB) WHERE key = 'Game'", nullptr,
                     nullptr, nullptr);
        ::_exit(0);  // dies without closing: the update is only in the journal
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
    {  // the last page of the file, far from the updated one, becomes rubbish
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        // The rubbish starts 3000 bytes before the end and is 2500 long, so it stops 500 bytes
        // short and the file keeps its size. With pages of 4096 bytes it stays inside the last
        // one.
        out.seekp(static_cast<std::streamoff>(fs::file_size(file) - 3000));
        out << std::string(2500, '\xEE');
    }
    // Taken after the damage and before the store is opened, so a journal merged while the failed
    // connection closes would show in the file's bytes.
    const auto before = Snapshot(dir, false);

    platform::LogCapture log;
    EXPECT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_TRUE(log.ContainsError("damaged"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Game")) << "a fresh store";

    const auto after = Snapshot(dir, false);
    const std::string aside = Damaged(after, "");
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(after.at(aside) == before.at(PlayerPrefs::kFileName))
        << "the store was changed before it was moved";
    ASSERT_TRUE(after.count(aside + "-wal"));
    EXPECT_TRUE(after.at(aside + "-wal") == before.at(std::string(PlayerPrefs::kFileName) + "-wal"));
}

TEST_F(PrefsTest, TwoDamagedStartsInOneSecondKeepBothFiles) {
    fs::create_directories(dir);
    const fs::path file = dir / PlayerPrefs::kFileName;
    std::string error;
    for (const char* text : {"first damaged store", "second damaged store"}) {
        // The first turn leaves a fresh store open under this name. It is closed before the second
        // damaged text takes its place.
        PlayerPrefs::Close();
        ASSERT_TRUE(platform::WriteFileAtomically(file.string(), text, error));
        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    }
    // Compared by content, because the names given to the moved files are not fixed. If the second
    // move had replaced the first, only one text would be left.
    std::multiset<std::string> kept;
    for (const auto& [name, bytes] : Snapshot(dir)) {
        if (name.starts_with(std::string(PlayerPrefs::kFileName) + ".damaged-"))
            kept.insert(bytes);
    }
    EXPECT_EQ(kept, (std::multiset<std::string>{"first damaged store", "second damaged store"}));
}

// A lock held by another program, a link or a file that isn't a plain file say nothing about
// the saved data: the store stays where and as it is and this run keeps its preferences in memory.
TEST_F(PrefsTest, FailuresThatAreNotDamageLeaveEveryFileAsItIs) {
    const fs::path file = dir / PlayerPrefs::kFileName;
    // Outside the test's folder, so that a change behind a link can be told from one beside it.
    // TearDown does not know this folder, so the test removes it itself.
    const fs::path elsewhere = dir.string() + "-elsewhere";
    struct Case {
        const char* name;
        std::function<sqlite3*()> arrange;  // returns a connection to close afterwards, or null
        const char* said;
    };
    const std::vector<Case> cases = {
        {"locked by another connection",
         [&] {
             // Without a write-ahead journal an exclusive transaction keeps readers out as well,
             // so the store cannot even be looked at.
             sqlite3* db = RawStore(file, "DELETE");
             Exec(db, "BEGIN EXCLUSIVE");
             return db;
         },
         "locked"},
        {"the store is a link",
         [&] {
             sqlite3_close(RawStore(elsewhere / "target.sqlite", "DELETE"));
             // A store made by PlayerPrefs gets 0600, so 0644 on the target would show it if the
             // link had been followed and the mode set there.
             fs::permissions(elsewhere / "target.sqlite", fs::perms(0644));
             fs::create_directories(dir);
             fs::create_symlink(elsewhere / "target.sqlite", file);
             return static_cast<sqlite3*>(nullptr);
         },
         "symbolic link"},
        {"its journal is a link",
         [&] {
             // Closing removes the real journal, which frees its name for the link.
             sqlite3_close(RawStore(file, "WAL"));
             fs::create_directories(elsewhere);
             std::ofstream(elsewhere / "journal") << "somebody else's file";
             fs::create_symlink(elsewhere / "journal", file.string() + "-wal");
             return static_cast<sqlite3*>(nullptr);
         },
         "symbolic link"},
        {"the store is a folder",
         [&] {
             // Making a folder inside puts a folder where the file should be, and one that is not
             // empty.
             fs::create_directories(file / "inside");
             return static_cast<sqlite3*>(nullptr);
         },
         "not a plain file"},
    };
    for (const Case& c : cases) {
        PlayerPrefs::Close();
        fs::remove_all(dir);
        fs::remove_all(elsewhere);
        sqlite3* holder = c.arrange();
        const auto before = Snapshot(dir);
        // Only the link cases make this folder; the others compare nothing there.
        const auto beforeElsewhere = fs::exists(elsewhere) ? Snapshot(elsewhere) : decltype(before){};
        platform::LogCapture log;
        EXPECT_FALSE(PlayerPrefs::Open(dir.string())) << c.name;
        EXPECT_TRUE(log.ContainsError("nothing will be saved")) << c.name;
        EXPECT_TRUE(log.ContainsError(c.said)) << c.name;
        // The word "damaged" would mean that the store had been judged unusable and moved, which
        // none of these cases may cause.
        EXPECT_FALSE(log.ContainsError("damaged")) << c.name;
        EXPECT_TRUE(PlayerPrefs::FilePath().empty()) << c.name;
        EXPECT_TRUE(PlayerPrefs::SetString("Works", "in memory")) << c.name;
        EXPECT_EQ(PlayerPrefs::GetString("Works"), "in memory") << c.name;
        PlayerPrefs::Close();
        // The lock is held until the checks are over. Closing ends a transaction that wrote
        // nothing, so the file's bytes are still those of the first snapshot.
        if (holder)
            sqlite3_close(holder);
        EXPECT_EQ(Snapshot(dir), before) << c.name << ": a file was changed, moved or made";
        if (fs::exists(elsewhere)) {
            EXPECT_EQ(Snapshot(elsewhere), beforeElsewhere) << c.name;
            if (fs::exists(elsewhere / "target.sqlite")) {
                EXPECT_EQ(ModeOf(elsewhere / "target.sqlite"), 0644u) << c.name << ": the link was followed";
            }
        }
    }
    // Once the other program lets go, the saved value is there.
    PlayerPrefs::Close();
    fs::remove_all(dir);
    sqlite3* db = RawStore(file, "DELETE");
    Exec(db, "BEGIN EXCLUSIVE");
    EXPECT_FALSE(PlayerPrefs::Open(dir.string()));
    sqlite3_close(db);
    // A failed Open does not bind the process to memory: the next call tries the disk again.
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(PlayerPrefs::GetString("Game"), "saved");
    fs::remove_all(elsewhere);
}

// Another running copy of the game holds the write lock: reading works, a save fails whole.
TEST_F(PrefsTest, SaveWhileAnotherProgramWritesFailsAndKeepsTheOldValues) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetString("A", "old");
    PlayerPrefs::SetString("B", "old");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / PlayerPrefs::kFileName).c_str(), &other), SQLITE_OK);
    // Takes the write lock at once, before anything is written, and still lets the store be read.
    Exec(other, "BEGIN IMMEDIATE");
    EXPECT_EQ(PlayerPrefs::GetString("A"), "old");
    {
        PrefsTransaction transaction;
        // The lock is already refused when the transaction begins, so it is inactive from the
        // start and Commit has to report that nothing was saved.
        EXPECT_FALSE(transaction.Active());
        EXPECT_FALSE(transaction.Commit());
    }
    Exec(other, "ROLLBACK");
    sqlite3_close(other);
    EXPECT_EQ(PlayerPrefs::GetString("A"), "old");
    EXPECT_EQ(PlayerPrefs::GetString("B"), "old");
}

TEST_F(PrefsTest, ModesAreSetOnlyOnWhatTheStoreMakes) {
    // With this mask, plain creation would give folders 0755 and files 0644, so the 0700 and 0600
    // below can only come from the store itself. The mask belongs to the whole process and is put
    // back at the end.
    const mode_t previous = ::umask(022);
    const fs::path made = dir / "made" / "here";
    ASSERT_TRUE(PlayerPrefs::Open(made.string()));
    PlayerPrefs::SetString("Key", "value");
    PlayerPrefs::Close();
    EXPECT_EQ(ModeOf(dir / "made"), 0700u);
    EXPECT_EQ(ModeOf(made), 0700u);
    EXPECT_EQ(ModeOf(made / PlayerPrefs::kFileName), 0600u);

    // A shared folder and a store its owner opened up stay as they are.
    fs::permissions(made, fs::perms(0755));
    fs::permissions(made / PlayerPrefs::kFileName, fs::perms(0644));
    // The write is part of the check: opening, saving and closing must each leave the wider modes
    // alone.
    ASSERT_TRUE(PlayerPrefs::Open(made.string()));
    EXPECT_EQ(PlayerPrefs::GetString("Key"), "value");
    PlayerPrefs::SetString("Key", "changed");
    PlayerPrefs::Close();
    EXPECT_EQ(ModeOf(made), 0755u);
    EXPECT_EQ(ModeOf(made / PlayerPrefs::kFileName), 0644u);
    ::umask(previous);
}

// A write that fails inside a transaction (here a value too big for the full disk) fails the whole
// transaction: the writes after it are not made on their own.
TEST_F(PrefsTest, FullDiskKeepsTheLastGoodValues) {
    // A disk of 1 MiB. Where it cannot be mounted the helper gives the reason and the test is
    // skipped, not failed.
    const std::string why = test_support::SmallFileSystem::Mount(dir, 1 << 20);
    if (!why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetString("A", "old");
    PlayerPrefs::SetString("B", "old");
    const fs::path filler = test_support::SmallFileSystem::Fill(dir);
    {
        PrefsTransaction transaction;
        // 3 MiB is three times the size of the whole disk, so this value cannot fit even without
        // the filler.
        EXPECT_FALSE(PlayerPrefs::SetString("A", std::string(3 << 20, 'x')));
        // Even when the disk has room again for the rest, none of it is written on its own.
        fs::remove(filler);
        EXPECT_FALSE(PlayerPrefs::SetString("B", "new"));
        EXPECT_FALSE(transaction.Commit());
    }
    EXPECT_EQ(PlayerPrefs::GetString("B"), "old");
    test_support::SmallFileSystem::Fill(dir);
    {
        PrefsTransaction transaction;
        // 200,000 bytes would fit on the empty disk but not on the full one. The result is not
        // checked, since the lack of room may show here or only at Commit, and Commit must fail
        // either way.
        PlayerPrefs::SetString("B", std::string(200000, 'y'));
        EXPECT_FALSE(transaction.Commit());
    }
    PlayerPrefs::Close();
    // A start on the full disk neither loses nor moves the store.
    platform::LogCapture log;
    const bool opened = PlayerPrefs::Open(dir.string());
    EXPECT_FALSE(log.ContainsError("damaged"));
    // Opening may succeed or fail on a full disk. If it fails, the log must say that this run
    // saves nothing.
    if (!opened) {
        EXPECT_TRUE(log.ContainsError("nothing will be saved"));
    }
    PlayerPrefs::Close();
    fs::remove(filler);
    // With room again the same file must open with both old values, so neither failed transaction
    // left a trace.
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(PlayerPrefs::GetString("A"), "old");
    EXPECT_EQ(PlayerPrefs::GetString("B"), "old");
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos);
    // Closed before unmounting, because an open file can keep the disk busy.
    PlayerPrefs::Close();
    test_support::SmallFileSystem::Unmount(dir);
}

TEST_F(PrefsTest, ReadOnlyDiskIsReadButNeverChanged) {
    const std::string why = test_support::SmallFileSystem::Mount(dir, 1 << 20);
    if (!why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetString("Game", "saved");
    PlayerPrefs::Close();
    // The store is closed first, so its journal is merged and the file is complete before writing
    // is forbidden.
    ASSERT_TRUE(test_support::SmallFileSystem::SetReadOnly(dir, true));
    const auto before = Snapshot(dir);

    platform::LogCapture log;
    // An ordinary open needs to write and so falls back to memory. The read-only open below still
    // gets at the saved value.
    EXPECT_FALSE(PlayerPrefs::Open(dir.string()));
    EXPECT_TRUE(log.ContainsError("nothing will be saved"));
    EXPECT_FALSE(log.ContainsError("damaged"));
    std::string reason;
    ASSERT_TRUE(PlayerPrefs::OpenReadOnly(dir.string(), reason)) << reason;
    EXPECT_EQ(PlayerPrefs::GetString("Game"), "saved");
    PlayerPrefs::Close();
    EXPECT_EQ(Snapshot(dir), before);
    test_support::SmallFileSystem::SetReadOnly(dir, false);
    test_support::SmallFileSystem::Unmount(dir);
}

// Reading for --show-save: nothing on the disk changes, whatever state the store is in.
TEST_F(PrefsTest, ReadOnlyOpenChangesNothing) {
    const fs::path file = dir / PlayerPrefs::kFileName;
    std::string why;
    // A missing store is an error with a reason. The folder must not be made just by asking, which
    // the check of dir below shows.
    EXPECT_FALSE(PlayerPrefs::OpenReadOnly(dir.string(), why));
    EXPECT_NE(why.find("no preference store"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(dir));

    // A store closed cleanly: the file alone.
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetString("Game", "saved");
    PlayerPrefs::Close();
    // A mode that PlayerPrefs would not choose itself, so resetting it to 0600 would show.
    fs::permissions(file, fs::perms(0640));
    auto before = Snapshot(dir);
    ASSERT_TRUE(PlayerPrefs::OpenReadOnly(dir.string(), why)) << why;
    EXPECT_TRUE(PlayerPrefs::IsReadOnly());
    EXPECT_EQ(PlayerPrefs::GetString("Game"), "saved");
    EXPECT_FALSE(PlayerPrefs::SetString("Game", "changed"));
    PlayerPrefs::Close();
    EXPECT_EQ(Snapshot(dir), before);
    EXPECT_EQ(ModeOf(file), 0640u);

    // A store whose writer died: the newest value is in the journal, which is read, not merged.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit, which runs no destructors or exit handlers, so nothing
        // closes the store and the new value stays in the journal.
        PlayerPrefs::Open(dir.string());
        PlayerPrefs::SetString("Game", "newest");
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    before = Snapshot(dir, false);
    // Makes sure the case is the intended one: without a journal, "newest" could have come from
    // the file itself.
    ASSERT_TRUE(before.count(std::string(PlayerPrefs::kFileName) + "-wal"));
    ASSERT_TRUE(PlayerPrefs::OpenReadOnly(dir.string(), why)) << why;
    EXPECT_EQ(PlayerPrefs::GetString("Game"), "newest");
    PlayerPrefs::Close();
    EXPECT_EQ(Snapshot(dir, false), before);

    // A store another program holds locked, a damaged one and a link: the reason, and no change.
    fs::remove_all(dir);
    sqlite3* holder = RawStore(file, "DELETE");
    Exec(holder, "BEGIN EXCLUSIVE");
    // The change is not committed, so it must not be read as a saved value. The exclusive lock
    // makes the open fail with a reason instead.
    Exec(holder, "UPDATE prefs SET value = CAST('half written' AS BLOB)");
    EXPECT_FALSE(PlayerPrefs::OpenReadOnly(dir.string(), why));
    EXPECT_NE(why.find("locked"), std::string::npos) << why;
    sqlite3_close(holder);

    std::string error;
    ASSERT_TRUE(platform::WriteFileAtomically(file.string(), "not a database at all, just text", error));
    before = Snapshot(dir);
    // Unlike Open, the read-only open only reports the damage: it neither moves the file aside nor
    // starts a new store.
    EXPECT_FALSE(PlayerPrefs::OpenReadOnly(dir.string(), why));
    EXPECT_NE(why.find("damaged"), std::string::npos) << why;
    EXPECT_EQ(Snapshot(dir), before);

    fs::remove(file);
    fs::create_symlink("/etc/hostname", file);
    EXPECT_FALSE(PlayerPrefs::OpenReadOnly(dir.string(), why));
    // The reason must name the link itself, not what lies behind it.
    EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
}

TEST_F(PrefsTest, UnusableDirectoryFallsBackToMemory) {
    fs::create_directories(dir);
    const fs::path blocker = dir / "file";
    // No folder can be made below a plain file, whatever rights the user has, so this fails for
    // root too, where a folder without write permission might not.
    std::ofstream(blocker) << "x";
    platform::LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Open((blocker / "sub").string()));
    EXPECT_TRUE(log.ContainsError("data directory"));
    PlayerPrefs::SetInt("Works", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Works"), 1);
    // An empty path is how a caller can tell that the store is in memory only.
    EXPECT_TRUE(PlayerPrefs::FilePath().empty());
}

}  // namespace
