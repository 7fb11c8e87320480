#pragma once
// The key/value preference store: strings, ints and floats that outlive the program (the saved
// game, the services token, the remembered account ...). It is one SQLite file under the data
// directory, created with mode 0600. Every change is on disk when the call returns; a process
// killed at any moment leaves each key with either its old or its new value. Several keys that
// must change together are written inside one PrefsTransaction.
//
// A store file that is not a database, or is damaged, is moved aside to a dated name with a
// logged error, and a fresh store is used: the program never refuses to start because of it.
// Until Open is called the store lives in memory only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class PlayerPrefs {
  public:
    static constexpr const char* kFileName = "prefs.sqlite";

    // Opens (or creates) the store in `dataDir`, creating the directory (mode 0700) when
    // missing. Returns false, keeping an in-memory store, when the directory can't be used.
    static bool Open(const std::string& dataDir);
    // Closes the file; later calls use a fresh in-memory store.
    static void Close();
    static std::string FilePath();  // empty while in memory

    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Every change is already durable; kept for callers that mark the end of a batch of changes.
    static void Save();
    static std::vector<std::string> Keys();
};

// Groups changes so that they reach the disk together or not at all. Commit() makes them
// durable; a transaction destroyed without Commit() rolls them back. Transactions don't nest.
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
