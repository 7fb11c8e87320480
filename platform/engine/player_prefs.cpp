#include "platform/engine/player_prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>

#include "platform/engine/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Values are stored with their kind, so an int read back as a string (or the other way round)
// gives the default, as a typed store should.
enum class Kind { String = 0, Int = 1, Float = 2 };

class Store {
  public:
    ~Store() { CloseDb(); }

    bool Open(const std::string& dataDir) {
        CloseDb();
        path_.clear();
        std::error_code error;
        fs::create_directories(dataDir, error);
        if (error) {
            Log::Error("Preference store: can't create the data directory '" + dataDir +
                       "': " + error.message());
            OpenMemory();
            return false;
        }
        ::chmod(dataDir.c_str(), 0700);
        const std::string file = (fs::path(dataDir) / PlayerPrefs::kFileName).string();
        if (OpenFile(file))
            return true;
        // Damaged or not a database: keep it for inspection under a dated name, start afresh.
        CloseDb();
        const std::string aside = file + ".damaged-" + Stamp();
        MoveAside(file, aside);
        MoveAside(file + "-wal", aside + "-wal");
        MoveAside(file + "-shm", aside + "-shm");
        Log::Error("Preference store '" + file + "' was damaged; moved it to '" + aside +
                   "' and started a new one");
        if (OpenFile(file))
            return true;
        Log::Error("Preference store: can't create '" + file + "'; keeping preferences in memory");
        CloseDb();
        OpenMemory();
        return false;
    }

    void Close() {
        CloseDb();
        path_.clear();
    }

    sqlite3* Db() {
        if (!db_)
            OpenMemory();
        return db_;
    }

    const std::string& Path() const { return path_; }
    std::mutex& Mutex() { return mutex_; }
    bool inTransaction = false;

    bool Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(Db(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
            Log::Error(std::string("Preference store: ") + (message ? message : "error") + " in: " + sql);
            sqlite3_free(message);
            return false;
        }
        return true;
    }

  private:
    static std::string Stamp() {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char buffer[32];
        std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
        return buffer;
    }

    static void MoveAside(const std::string& from, const std::string& to) {
        std::error_code error;
        if (fs::exists(from, error))
            fs::rename(from, to, error);
        if (error)
            Log::Error("Preference store: can't move '" + from + "' aside: " + error.message());
    }

    bool OpenFile(const std::string& file) {
        const bool existed = fs::exists(file);
        if (!existed) {
            // Create it with owner-only rights before SQLite opens it.
            const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
            if (fd < 0) {
                Log::Error("Preference store: can't create '" + file + "': " + std::strerror(errno));
                return false;
            }
            ::close(fd);
        }
        ::chmod(file.c_str(), 0600);
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
            SQLITE_OK) {
            Log::Error("Preference store: can't open '" + file + "': " + sqlite3_errmsg(db_));
            return false;
        }
        sqlite3_busy_timeout(db_, 2000);
        // A damaged or foreign file fails one of these.
        if (!Check("PRAGMA journal_mode=WAL") || !Check("PRAGMA synchronous=FULL") ||
            !Check("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                   "value BLOB)") ||
            !QuickCheck()) {
            return false;
        }
        path_ = file;
        return true;
    }

    bool Check(const char* sql) {
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            Log::Warning(std::string("Preference store check failed: ") +
                         (message ? message : sqlite3_errstr(rc)));
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    bool QuickCheck() {
        sqlite3_stmt* statement = nullptr;
        bool ok = false;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            ok = text && std::strcmp(text, "ok") == 0;
        }
        sqlite3_finalize(statement);
        return ok;
    }

    void OpenMemory() {
        CloseDb();
        sqlite3_open(":memory:", &db_);
        Exec(
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value "
            "BLOB)");
    }

    void CloseDb() {
        if (db_)
            sqlite3_close_v2(db_);
        db_ = nullptr;
        inTransaction = false;
    }

    sqlite3* db_ = nullptr;
    std::string path_;
    std::mutex mutex_;
};

Store& TheStore() {
    static Store store;
    return store;
}

// A prepared statement that finalizes itself.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            Log::Error(std::string("Preference store: ") + sqlite3_errmsg(db));
            statement_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }
    void Text(int index, std::string_view text) {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

  private:
    sqlite3_stmt* statement_ = nullptr;
};

void Put(std::string_view key, Kind kind, const std::function<void(sqlite3_stmt*)>& bindValue) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    Statement statement(store.Db(),
                        "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    if (!statement)
        return;
    statement.Text(1, key);
    sqlite3_bind_int(statement.get(), 2, static_cast<int>(kind));
    bindValue(statement.get());
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        Log::Error("Preference store: can't write '" + std::string(key) + "': " + sqlite3_errmsg(store.Db()));
    }
}

// Reads the value of `key` when it has the given kind.
template <class Read>
bool Get(std::string_view key, Kind kind, Read read) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    Statement statement(store.Db(), "SELECT kind, value FROM prefs WHERE key = ?1");
    if (!statement)
        return false;
    statement.Text(1, key);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return false;
    if (sqlite3_column_int(statement.get(), 0) != static_cast<int>(kind))
        return false;
    read(statement.get());
    return true;
}

}  // namespace

bool PlayerPrefs::Open(const std::string& dataDir) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    return store.Open(dataDir);
}

void PlayerPrefs::Close() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    store.Close();
}

std::string PlayerPrefs::FilePath() {
    return TheStore().Path();
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Put(key, Kind::String, [&](sqlite3_stmt* statement) {
        sqlite3_bind_blob(statement, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::string value(defaultValue);
    Get(key, Kind::String, [&](sqlite3_stmt* statement) {
        const void* data = sqlite3_column_blob(statement, 1);
        const int size = sqlite3_column_bytes(statement, 1);
        value.assign(data ? static_cast<const char*>(data) : "", data ? static_cast<std::size_t>(size) : 0);
    });
    return value;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Put(key, Kind::Int, [&](sqlite3_stmt* statement) { sqlite3_bind_int(statement, 3, value); });
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    int value = defaultValue;
    Get(key, Kind::Int, [&](sqlite3_stmt* statement) { value = sqlite3_column_int(statement, 1); });
    return value;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Put(key, Kind::Float, [&](sqlite3_stmt* statement) { sqlite3_bind_double(statement, 3, value); });
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    float value = defaultValue;
    Get(key, Kind::Float,
        [&](sqlite3_stmt* statement) { value = static_cast<float>(sqlite3_column_double(statement, 1)); });
    return value;
}

bool PlayerPrefs::HasKey(std::string_view key) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    Statement statement(store.Db(), "SELECT 1 FROM prefs WHERE key = ?1");
    if (!statement)
        return false;
    statement.Text(1, key);
    return sqlite3_step(statement.get()) == SQLITE_ROW;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    Statement statement(store.Db(), "DELETE FROM prefs WHERE key = ?1");
    if (!statement)
        return;
    statement.Text(1, key);
    sqlite3_step(statement.get());
}

void PlayerPrefs::DeleteAll() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    store.Exec("DELETE FROM prefs");
}

void PlayerPrefs::Save() {}

std::vector<std::string> PlayerPrefs::Keys() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    std::vector<std::string> keys;
    Statement statement(store.Db(), "SELECT key FROM prefs ORDER BY key");
    if (!statement)
        return keys;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
    }
    return keys;
}

PrefsTransaction::PrefsTransaction() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    if (store.inTransaction) {
        Log::Error("Preference store: transactions don't nest; the inner one joins the outer");
        return;
    }
    if (store.Exec("BEGIN IMMEDIATE")) {
        store.inTransaction = true;
        active_ = true;
    }
}

PrefsTransaction::~PrefsTransaction() {
    if (!active_)
        return;
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    store.Exec("ROLLBACK");
    store.inTransaction = false;
}

bool PrefsTransaction::Commit() {
    if (!active_)
        return false;
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    active_ = false;
    store.inTransaction = false;
    if (store.Exec("COMMIT"))
        return true;
    store.Exec("ROLLBACK");
    return false;
}

}  // namespace platform
