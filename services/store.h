#pragma once
// The server's storage behind one small interface: parameterised SQL statements with "?"
// placeholders, whose rows come back as texts. SQLite (one file, the default) and PostgreSQL
// (through libpq, given a connection string) implement it; the statements the server sends are
// written in the SQL both understand. No statement is ever built from input: every value
// travels as a parameter.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace services {

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;
using SqlRows = std::vector<SqlRow>;

// A statement that failed. Conflict: a unique key already holds the value. Unavailable: the
// database cannot be reached. Failed: anything else.
class StoreError : public std::runtime_error {
  public:
    enum class Kind { Conflict, Unavailable, Failed };
    StoreError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

class Store {
  public:
    virtual ~Store() = default;
    // Runs one statement and returns its rows (none for a statement without RETURNING or
    // SELECT). Throws StoreError. Safe to call from several threads at once.
    virtual SqlRows Run(std::string_view sql, const std::vector<SqlValue>& params) = 0;
    // Runs several statements without parameters (the schema). Throws StoreError.
    virtual void RunScript(std::string_view sql) = 0;
    // "sqlite" or "postgresql".
    virtual std::string_view Kind() const = 0;

    SqlRows Run(std::string_view sql, std::initializer_list<SqlValue> params = {}) {
        return Run(sql, std::vector<SqlValue>(params));
    }
};

struct StoreSettings {
    // The SQLite file (created with mode 0600), or ":memory:".
    std::string sqlitePath = "caminhos-services.db";
    // A libpq connection string; when not empty PostgreSQL is used instead of SQLite.
    std::string postgres;
    // Connections kept open to PostgreSQL.
    int postgresConnections = 8;
};

// Opens the store the settings name and creates its tables. Null, with error set, on failure.
std::unique_ptr<Store> OpenStore(const StoreSettings& settings, std::string& error);

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string& error);
std::unique_ptr<Store> OpenPostgresStore(const std::string& connection, int connections, std::string& error);

// The text of a cell, or fallback when it is NULL.
inline std::string Cell(const SqlRow& row, std::size_t index, std::string fallback = {}) {
    return index < row.size() && row[index] ? *row[index] : fallback;
}
std::int64_t CellInt(const SqlRow& row, std::size_t index);

}  // namespace services
