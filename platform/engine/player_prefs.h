#pragma once
// The key/value preference store: strings, ints and floats that outlive the program (the saved
// game, the services token, the remembered account ...). It is one SQLite file under the data
// directory, created with mode 0600. Every change is on disk when the call returns; a process
// killed at any moment leaves each key with either its old or its new value. Several keys that
// must change together are written inside one PrefsTransaction.
//
// A store file that SQLite finds is not a database, is damaged, is of a file format it can't
// read, or whose table has other columns than the store's, is moved aside with its journal files,
// untouched, to a dated name that no other file has, with a logged error, and a fresh store is
// used. Any other failure (a full disk, an I/O error, a store locked by another program, a file
// or folder that can't be written, a store that is a symbolic link) leaves every file where and as
// it is, and this run keeps its preferences in memory, saying so in the log: the program never
// refuses to start because of the store, and never loses one. Until Open is called the store lives
// in memory only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class PlayerPrefs {
  public:
    static constexpr const char* kFileName = "prefs.sqlite";

    // Opens (or creates, mode 0600) the store in `dataDir`, creating the directory (mode 0700)
    // when missing; the mode of a file or folder that was already there is never changed.
    // Returns false, keeping an in-memory store for this run, when the file can't be used.
    static bool Open(const std::string& dataDir);
    // Opens the store of `dataDir` for reading only, changing nothing on the disk (no file is
    // created, moved or merged, no mode changes). False, with the reason in `why` and an empty
    // in-memory store, when there is no store or it can't be read. Writes then fail.
    static bool OpenReadOnly(const std::string& dataDir, std::string& why);
    // Closes the file; later calls use a fresh in-memory store.
    static void Close();
    static std::string FilePath();  // empty while in memory
    static bool IsReadOnly();       // opened with OpenReadOnly

    // The setters and deletes return false, with a logged error, when nothing was written; inside
    // a PrefsTransaction that failure also makes the whole transaction fail.
    static bool SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static bool SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static bool HasKey(std::string_view key);
    // What a key holds: the getter of another kind reads it as absent. Other: a kind this
    // program never writes. None when the key is absent.
    enum class ValueKind { String, Int, Float, Other };
    static std::optional<ValueKind> KindOf(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    // Every change is already durable; kept for callers that mark the end of a batch of changes.
    static void Save();
    static std::vector<std::string> Keys();
};

// Groups changes so that they reach the disk together or not at all. Commit() makes them
// durable; a transaction destroyed without Commit() rolls them back. When one change of the group
// fails, the rest are not tried and Commit() rolls everything back and returns false.
// Transactions don't nest.
class PrefsTransaction {
  public:
    PrefsTransaction();
    ~PrefsTransaction();
    PrefsTransaction(const PrefsTransaction&) = delete;
    PrefsTransaction& operator=(const PrefsTransaction&) = delete;

    bool Commit();
    bool Active() const { return active_; }

  private:
    bool active_ = false;
};

}  // namespace platform
