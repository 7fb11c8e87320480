// The SQLite store: one file in WAL mode, created with mode 0600, one connection shared by the
// server's threads behind a lock (SQLite serialises writers anyway).
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "services/store.h"

namespace services {
namespace {

// Owns db_. The lock is held for a whole statement, from preparing it to its last row, so the
// error state that Fail reads from the shared connection belongs to the caller's own failure.
class SqliteStore final : public Store {
  public:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    ~SqliteStore() override { sqlite3_close(db_); }

    SqlRows Run(std::string_view sql, const std::vector<SqlValue>& params) override {
        std::lock_guard<std::mutex> lock(mutex_);
        sqlite3_stmt* statement = nullptr;
        // The length is passed, so sql needs no terminating zero. One statement is compiled and
        // text after it is ignored; RunScript is the way to run several.
        if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
            SQLITE_OK)
            Fail();
        // Finalizes the statement on every way out, a throw from Fail included. Declared after the
        // lock, so it is destroyed first, while the connection is still held.
        struct Finalizer {
            sqlite3_stmt* s;
            ~Finalizer() { sqlite3_finalize(s); }
        } finalizer{statement};
        for (std::size_t i = 0; i < params.size(); ++i) {
            // SQLite numbers its parameters from 1.
            const int index = static_cast<int>(i + 1);
            int rc = SQLITE_OK;
            if (std::holds_alternative<std::nullptr_t>(params[i])) {
                rc = sqlite3_bind_null(statement, index);
            } else if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
                rc = sqlite3_bind_int64(statement, index, *number);
            } else {
                const std::string& text = std::get<std::string>(params[i]);
                // SQLITE_TRANSIENT makes SQLite copy the text during the call.
                rc = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK)
                Fail();
        }
        SqlRows rows;
        while (true) {
            // A statement that yields no rows reaches SQLITE_DONE at the first step, which leaves
            // rows empty.
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                Fail();
            SqlRow row;
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    row.emplace_back();
                } else {
                    // SQLite converts other types here, so an integer 42 arrives as "42", as it
                    // does from PostgreSQL. The type is read before this call and the byte count
                    // after it, because the conversion affects both.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    row.emplace_back(
                        std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void RunScript(std::string_view sql) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // sqlite3_exec needs a terminated string, which a view does not promise.
        const std::string text(sql);
        if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail();
    }

    std::string_view Kind() const override { return "sqlite"; }

  private:
    // Call it with mutex_ held and straight after the failing call: another call on db_ could
    // replace the code and message.
    [[noreturn]] void Fail() {
        const int code = sqlite3_extended_errcode(db_);
        const std::string message = sqlite3_errmsg(db_);
        // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067,
        // and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
        if ((code & 0xff) == SQLITE_CONSTRAINT)
            throw StoreError(StoreError::Kind::Conflict, message);
        if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_CANTOPEN || (code & 0xff) == SQLITE_IOERR)
            throw StoreError(StoreError::Kind::Unavailable, message);
        throw StoreError(StoreError::Kind::Failed, message);
    }

    sqlite3* db_;
    std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string& error) {
    if (path != ":memory:") {
        // Made before SQLite opens it, so the file (and the WAL files SQLite copies the mode to)
        // is readable by its owner only; an older file is brought back to that mode.
        const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = path + ": cannot be created";
            return nullptr;
        }
        ::close(fd);
        ::chmod(path.c_str(), 0600);
    }
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    // A failed open usually still yields a handle carrying the message, so it is read before
    // closing; sqlite3_close accepts null.
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot be opened");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    // foreign_keys belongs to the connection, not the file, so it has to be set at each opening.
    // With WAL, synchronous=NORMAL may lose the latest commits in a power cut but keeps the
    // database consistent.
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; "
        "PRAGMA secure_delete=ON;";
    if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = path + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    return std::make_unique<SqliteStore>(db);
}

}  // namespace services
