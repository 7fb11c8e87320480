#include "platform/engine/player_prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/engine/file_io.h"
#include "platform/engine/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Values are stored with their kind, so an int read back as a string (or the other way round)
// gives the default, as a typed store should.
enum class Kind { String = 0, Int = 1, Float = 2 };

constexpr const char* kTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value BLOB)";
constexpr const char* kNothingSaved =
    "; preferences are kept in memory for this run and nothing will be saved";
// The files SQLite keeps beside the store while it writes.
constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

#ifdef __EMSCRIPTEN__
// In a browser the file lives in memory and reaches the browser's storage whole, after each
// change (Persisted): a plain rollback journal, gone at each commit, leaves the file the whole
// store each time (the browser has no shared memory for a write-ahead journal's index).
constexpr const char* kJournalMode = "PRAGMA journal_mode=DELETE";
// Hands the changed store to the page, which copies the file system to the browser's storage in
// one transaction: a page closed during a save keeps the store as it was before that change.
void Persisted() {
    EM_ASM(if (Module.caminhosPersist) Module.caminhosPersist(););
}
#else
constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL";
// On the desktop the file is the storage: a change is durable when SQLite returns.
void Persisted() {}
#endif

// Only these two say the file itself is bad; a full disk, an I/O error, a lock held by another
// program or a file that can't be written say nothing about what the file holds.
bool IsDamage(int rc) {
    return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Renames without ever replacing a file that is already there; 0 or the errno.
int MoveNoReplace(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
    // The browser's file system has neither an exclusive rename nor hard links; the page is the
    // only one using its files, so nothing can come between the look and the rename.
    if (Exists(to))
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without an exclusive rename: a hard link can't replace anything either.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
#endif
}

// A file with something in it that doesn't start as every SQLite database does is not one. Seen
// before SQLite opens it, so that nothing (not even a journal SQLite would roll back or drop)
// changes. False with `problem` when it is not; a file that can't be read is left to SQLite.
bool HasDatabaseHeader(const std::string& file, std::string& problem) {
    static constexpr char kHeader[] = "SQLite format 3";  // and its terminating NUL
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    char start[sizeof kHeader] = {};
    const ssize_t got = ::read(fd, start, sizeof start);
    ::close(fd);
    if (got <= 0 ||
        (got == static_cast<ssize_t>(sizeof start) && std::memcmp(start, kHeader, sizeof start) == 0))
        return true;
    problem = "file is not a database";
    return false;
}

// Characters that would end or change the path part of a "file:" name are written as %XX.
std::string FileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri + query;
}

class Store {
  public:
    ~Store() { CloseDb(); }

    bool Open(const std::string& dataDir) {
        CloseDb();
        path_.clear();
        readOnly_ = false;
        std::string problem;
        // A folder the program makes is its owner's only; one that was there keeps its mode.
        if (!CreateDirectories(dataDir, 0700, problem)) {
            Log::Error("Preference store: can't use the data directory '" + dataDir + "': " + problem +
                       kNothingSaved);
            OpenMemory();
            return false;
        }
        const std::string file = (fs::path(dataDir) / PlayerPrefs::kFileName).string();
        if (!PlainFiles(file, problem)) {
            Log::Error("Preference store: " + problem + kNothingSaved);
            OpenMemory();
            return false;
        }
        int rc = OpenFile(file, problem);
        if (rc == SQLITE_OK)
            return true;
        if (IsDamage(rc)) {
            // Kept for inspection exactly as it was, journal files and all, under a new name.
            const std::string damage = problem;
            const std::string aside = MoveAside(file, problem);
            if (aside.empty()) {
                Log::Error("Preference store '" + file + "' is damaged (" + damage + ") but " + problem +
                           kNothingSaved);
                OpenMemory();
                return false;
            }
            Log::Error("Preference store '" + file + "' was damaged (" + damage + "); moved it to '" + aside +
                       "' and started a new one");
            rc = OpenFile(file, problem);
            if (rc == SQLITE_OK)
                return true;
        }
        Log::Error("Preference store '" + file + "' can't be used (" + problem + "); it is left as it is" +
                   kNothingSaved);
        OpenMemory();
        return false;
    }

    // Reads the store without changing anything on the disk: no file is created, moved or
    // merged, no mode and no journal mode changes. A store without the table reads as empty.
    bool OpenReadOnly(const std::string& dataDir, std::string& why) {
        CloseDb();
        path_.clear();
        readOnly_ = false;
        const std::string file = (fs::path(dataDir) / PlayerPrefs::kFileName).string();
        if (!Exists(file)) {
            why = "there is no preference store '" + file + "'";
            OpenMemory();
            return false;
        }
        if (!PlainFiles(file, why)) {
            OpenMemory();
            return false;
        }
        std::string header;
        if (!HasDatabaseHeader(file, header)) {
            why = "the store '" + file + "' is damaged (" + header + ")";
            OpenMemory();
            return false;
        }
        // Without a journal beside it the file is the whole store, and SQLite may read it as
        // one that can't change: it then makes no journal or index files of its own. With one,
        // the journal holds part of the store and is read in place (never merged).
        bool journal = false;
        for (const char* suffix : kJournalSuffixes)
            journal = journal || (std::string(suffix) != "-shm" && Exists(file + suffix));
        const std::string uri = FileUri(file, journal ? "" : "?immutable=1");
        int rc = sqlite3_open_v2(
            uri.c_str(), &db_,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX, nullptr);
        std::string problem;
        if (rc != SQLITE_OK) {
            problem = Message(rc);
        } else {
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_busy_timeout(db_, 2000);
            rc = QuickCheck(problem);
        }
        if (rc != SQLITE_OK) {
            if (IsDamage(rc))
                why = "the store '" + file + "' is damaged (" + problem + ")";
            else if ((rc & 0xff) == SQLITE_BUSY)
                why = "the store '" + file + "' is locked by another program (is the game running?)";
            else
                why = "the store '" + file + "' can't be read (" + problem + ")";
            CloseDb();
            OpenMemory();
            return false;
        }
        if (!HasTable()) {
            CloseDb();
            OpenMemory();
        }
        path_ = file;
        readOnly_ = true;
        return true;
    }

    void Close() {
        CloseDb();
        path_.clear();
        readOnly_ = false;
    }

    sqlite3* Db() {
        if (!db_)
            OpenMemory();
        return db_;
    }

    const std::string& Path() const { return path_; }
    bool ReadOnly() const { return readOnly_; }
    std::mutex& Mutex() { return mutex_; }
    bool inTransaction = false;
    // A write inside the transaction failed: the rest of it is refused and Commit rolls back.
    bool transactionFailed = false;

    bool Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(Db(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
            Log::Error(std::string("Preference store: ") + (message ? message : "error") + " in: " + sql);
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    // The statement for `sql` on the open connection, prepared on first use and kept until the
    // connection closes (preparing one costs more than running it); null, logged, when it can't
    // be prepared. It is handed out reset, with no values bound.
    sqlite3_stmt* Prepared(const char* sql) {
        sqlite3* db = Db();
        if (db != preparedOn_) {
            FinalizePrepared();
            preparedOn_ = db;
        }
        for (const auto& [text, statement] : prepared_) {
            if (text == sql)
                return statement;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            Log::Error(std::string("Preference store: ") + sqlite3_errmsg(db));
            sqlite3_finalize(statement);
            return nullptr;
        }
        prepared_.emplace_back(sql, statement);
        return statement;
    }

    // Marks the open transaction as failed after a write that did not happen.
    void WriteFailed() {
        if (inTransaction)
            transactionFailed = true;
    }

    // Ends the open transaction without keeping anything, if SQLite hasn't already done so.
    void RollBack() {
        if (db_ && !sqlite3_get_autocommit(db_))
            Exec("ROLLBACK");
        inTransaction = false;
        transactionFailed = false;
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

    // The store and its journal files must be plain files: a link is never followed (it could
    // lead the store's writes, or the damage handling's rename, to a file elsewhere).
    static bool PlainFiles(const std::string& file, std::string& problem) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const std::string name = file + suffix;
            struct stat info {};
            if (::lstat(name.c_str(), &info) != 0)
                continue;
            if (S_ISLNK(info.st_mode)) {
                problem = "'" + name + "' is a symbolic link, which the store never follows";
                return false;
            }
            if (!S_ISREG(info.st_mode)) {
                problem = "'" + name + "' is not a plain file";
                return false;
            }
        }
        return true;
    }

    // Moves the store and its journal files to the first dated name that is free for all of
    // them. Returns the new name of the store, or empty with `problem`.
    static std::string MoveAside(const std::string& file, std::string& problem) {
        const std::string stem = file + ".damaged-" + Stamp();
        for (int n = 1; n <= 1000; ++n) {
            const std::string aside = n == 1 ? stem : stem + "-" + std::to_string(n);
            bool taken = Exists(aside);
            for (const char* suffix : kJournalSuffixes)
                taken = taken || Exists(aside + suffix);
            if (taken)
                continue;
            const int error = MoveNoReplace(file, aside);
            if (error == EEXIST)
                continue;
            if (error != 0) {
                problem = "it can't be moved aside: " + std::string(std::strerror(error));
                return {};
            }
            for (const char* suffix : kJournalSuffixes) {
                if (!Exists(file + suffix))
                    continue;
                if (const int journalError = MoveNoReplace(file + suffix, aside + suffix);
                    journalError != 0) {
                    problem = "its journal '" + file + suffix + "' can't be moved to '" + aside + suffix +
                              "': " + std::strerror(journalError) + " (the store itself is now '" + aside +
                              "')";
                    return {};
                }
            }
            return aside;
        }
        problem = "every name to move it to is taken";
        return {};
    }

    std::string Message(int rc) const {
        const char* message = db_ ? sqlite3_errmsg(db_) : nullptr;
        return message ? message : sqlite3_errstr(rc);
    }

    // Runs one statement to its end; SQLITE_OK or the error code, with `problem` set.
    int Run(const char* sql, std::string& problem) {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW)
            rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
        if (rc != SQLITE_OK)
            problem = Message(rc);
        sqlite3_finalize(statement);
        return rc;
    }

    // Reads every page of the store once (and so meets a damaged one before anything changes).
    int QuickCheck(std::string& problem) {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &statement, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            if (text && std::strcmp(text, "ok") == 0) {
                rc = SQLITE_OK;
            } else {
                rc = SQLITE_CORRUPT;
                problem = std::string("quick check: ") + (text ? text : "no answer");
            }
        } else {
            problem = Message(rc);
            // A header this SQLite reads as a later file format (or rubbish in its version bytes)
            // is as unreadable as any damage.
            if ((rc & 0xff) == SQLITE_ERROR && problem.find("unsupported file format") != std::string::npos)
                rc = SQLITE_NOTADB;
        }
        sqlite3_finalize(statement);
        if (rc == SQLITE_OK)
            rc = CheckTable(problem);
        return rc;
    }

    // A prefs table must have exactly the store's columns: one with others is not this store's
    // (every read and write of it would fail), so it counts as damage. No table is fine: it is
    // made.
    int CheckTable(std::string& problem) {
        if (!HasTable())
            return SQLITE_OK;
        sqlite3_stmt* statement = nullptr;
        const int rc = sqlite3_prepare_v2(db_, "SELECT * FROM prefs LIMIT 0", -1, &statement, nullptr);
        if (rc != SQLITE_OK) {
            problem = Message(rc);
            sqlite3_finalize(statement);
            return rc;
        }
        std::string columns;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            if (!columns.empty())
                columns += ", ";
            if (const char* name = sqlite3_column_name(statement, i))
                columns += name;
        }
        sqlite3_finalize(statement);
        if (columns != "key, kind, value") {
            problem = "its prefs table has the columns " + columns + " instead of key, kind, value";
            return SQLITE_CORRUPT;
        }
        return SQLITE_OK;
    }

    bool HasTable() {
        sqlite3_stmt* statement = nullptr;
        bool found = false;
        if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1,
                               &statement, nullptr) == SQLITE_OK)
            found = sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_finalize(statement);
        return found;
    }

    // Opens the store read-write, creating it (mode 0600) when missing. SQLITE_OK, or the
    // error code with `problem`; a failed connection is closed without touching the file.
    int OpenFile(const std::string& file, std::string& problem) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
        } else if (errno != EEXIST) {
            problem = "can't create it: " + std::string(std::strerror(errno));
            return SQLITE_CANTOPEN;
        }
        if (!HasDatabaseHeader(file, problem))
            return SQLITE_NOTADB;
        int rc =
            sqlite3_open_v2(file.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db_, 2000);
            if (sqlite3_db_readonly(db_, "main") == 1) {
                rc = SQLITE_READONLY;
                problem = "the file can't be written";
            }
        } else {
            problem = Message(rc);
        }
        // The check reads before anything is written, so a damaged file is met unchanged.
        if (rc == SQLITE_OK)
            rc = QuickCheck(problem);
        for (const char* sql : {kJournalMode, "PRAGMA synchronous=FULL", kTable}) {
            if (rc == SQLITE_OK)
                rc = Run(sql, problem);
        }
        if (rc == SQLITE_OK) {
            path_ = file;
            return SQLITE_OK;
        }
        CloseFailed();
        return rc;
    }

    void OpenMemory() {
        CloseDb();
        sqlite3_open(":memory:", &db_);
        Exec(kTable);
    }

    // Closing the last connection normally merges the write-ahead journal into the file; a
    // connection that failed must leave the file and its journal as they are.
    void CloseFailed() {
        if (db_)
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        CloseDb();
    }

    void CloseDb() {
        FinalizePrepared();
        if (db_)
            sqlite3_close_v2(db_);
        db_ = nullptr;
        inTransaction = false;
        transactionFailed = false;
    }

    void FinalizePrepared() {
        for (const auto& [text, statement] : prepared_)
            sqlite3_finalize(statement);
        prepared_.clear();
        preparedOn_ = nullptr;
    }

    sqlite3* db_ = nullptr;
    std::vector<std::pair<std::string, sqlite3_stmt*>> prepared_;  // by their text
    sqlite3* preparedOn_ = nullptr;                                // the connection they belong to
    std::string path_;
    bool readOnly_ = false;
    std::mutex mutex_;
};

Store& TheStore() {
    static Store store;
    return store;
}

// One use of one of the store's prepared statements: reset and cleared of its values when the use
// ends (which also ends the read a query began).
class Statement {
  public:
    Statement(Store& store, const char* sql) : statement_(store.Prepared(sql)) {}
    ~Statement() {
        if (statement_) {
            sqlite3_reset(statement_);
            sqlite3_clear_bindings(statement_);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }
    void Text(int index, std::string_view text) {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

  private:
    sqlite3_stmt* statement_ = nullptr;
};

// Runs one write. A write that fails inside a transaction fails the whole transaction, and the
// writes after it in that transaction are not even tried.
bool Write(Store& store, Statement& statement, std::string_view what) {
    if (!statement) {
        store.WriteFailed();
        return false;
    }
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        Log::Error("Preference store: can't " + std::string(what) + ": " + sqlite3_errmsg(store.Db()));
        store.WriteFailed();
        return false;
    }
    if (!store.inTransaction)
        Persisted();
    return true;
}

bool RefusedInFailedTransaction(const Store& store) {
    return store.inTransaction && store.transactionFailed;
}

bool Put(std::string_view key, Kind kind, const std::function<void(sqlite3_stmt*)>& bindValue) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    if (RefusedInFailedTransaction(store))
        return false;
    Statement statement(store,
                        "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    if (statement) {
        statement.Text(1, key);
        sqlite3_bind_int(statement.get(), 2, static_cast<int>(kind));
        bindValue(statement.get());
    }
    return Write(store, statement, "write '" + std::string(key) + "'");
}

// Reads the value of `key` when it has the given kind.
template <class Read>
bool Get(std::string_view key, Kind kind, Read read) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    Statement statement(store, "SELECT kind, value FROM prefs WHERE key = ?1");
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

bool PlayerPrefs::OpenReadOnly(const std::string& dataDir, std::string& why) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    return store.OpenReadOnly(dataDir, why);
}

std::string PlayerPrefs::FilePath() {
    return TheStore().Path();
}

bool PlayerPrefs::IsReadOnly() {
    return TheStore().ReadOnly();
}

bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    return Put(key, Kind::String, [&](sqlite3_stmt* statement) {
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

bool PlayerPrefs::SetInt(std::string_view key, int value) {
    return Put(key, Kind::Int, [&](sqlite3_stmt* statement) { sqlite3_bind_int(statement, 3, value); });
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    int value = defaultValue;
    Get(key, Kind::Int, [&](sqlite3_stmt* statement) { value = sqlite3_column_int(statement, 1); });
    return value;
}

bool PlayerPrefs::SetFloat(std::string_view key, float value) {
    return Put(key, Kind::Float, [&](sqlite3_stmt* statement) { sqlite3_bind_double(statement, 3, value); });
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
    Statement statement(store, "SELECT 1 FROM prefs WHERE key = ?1");
    if (!statement)
        return false;
    statement.Text(1, key);
    return sqlite3_step(statement.get()) == SQLITE_ROW;
}

std::optional<PlayerPrefs::ValueKind> PlayerPrefs::KindOf(std::string_view key) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    Statement statement(store, "SELECT kind FROM prefs WHERE key = ?1");
    if (!statement)
        return std::nullopt;
    statement.Text(1, key);
    if (sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    switch (sqlite3_column_int(statement.get(), 0)) {
        case static_cast<int>(Kind::String):
            return ValueKind::String;
        case static_cast<int>(Kind::Int):
            return ValueKind::Int;
        case static_cast<int>(Kind::Float):
            return ValueKind::Float;
        default:
            return ValueKind::Other;
    }
}

bool PlayerPrefs::DeleteKey(std::string_view key) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    if (RefusedInFailedTransaction(store))
        return false;
    Statement statement(store, "DELETE FROM prefs WHERE key = ?1");
    if (statement)
        statement.Text(1, key);
    return Write(store, statement, "delete '" + std::string(key) + "'");
}

bool PlayerPrefs::DeleteAll() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    if (RefusedInFailedTransaction(store))
        return false;
    Statement statement(store, "DELETE FROM prefs");
    return Write(store, statement, "delete every key");
}

void PlayerPrefs::Save() {}

std::vector<std::string> PlayerPrefs::Keys() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    std::vector<std::string> keys;
    Statement statement(store, "SELECT key FROM prefs ORDER BY key");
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
        store.transactionFailed = false;
        active_ = true;
    }
}

PrefsTransaction::~PrefsTransaction() {
    if (!active_)
        return;
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    store.RollBack();
}

bool PrefsTransaction::Commit() {
    if (!active_)
        return false;
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.Mutex());
    active_ = false;
    if (store.transactionFailed) {
        Log::Error("Preference store: a write of the transaction failed, so none of it was kept");
        store.RollBack();
        return false;
    }
    // SQLite itself ends a transaction after some failures (a full disk, an I/O error); what
    // ran after that would have been written on its own, so that counts as a failure too.
    if (sqlite3_get_autocommit(store.Db())) {
        Log::Error("Preference store: the transaction was ended by a failure, so none of it was kept");
        store.RollBack();
        return false;
    }
    const bool committed = store.Exec("COMMIT");
    store.RollBack();
    if (committed)
        Persisted();
    return committed;
}

}  // namespace platform
