// The PostgreSQL store: a few libpq connections shared by the server's threads, each statement
// sent with PQexecParams (values as text parameters, never spliced into the statement).
#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>

#include "services/store.h"

namespace services {
namespace {

// "?" placeholders to PostgreSQL's "$1", "$2"...; a "?" inside a quoted literal stays.
std::string NumberPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int next = 1;
    // A doubled quote inside a literal flips this twice, so the state stays right. "a = ? AND b =
    // '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2".
    bool quoted = false;
    for (char c : sql) {
        if (c == '\'')
            quoted = !quoted;
        if (c == '?' && !quoted)
            out += "$" + std::to_string(next++);
        else
            out += c;
    }
    return out;
}

class PostgresStore final : public Store {
  public:
    explicit PostgresStore(std::vector<PGconn*> connections) : idle_(std::move(connections)) {}
    // Closes what is in idle_, so no statement may still be running: a leased connection would be
    // missed.
    ~PostgresStore() override {
        for (PGconn* c : idle_)
            PQfinish(c);
    }

    SqlRows Run(std::string_view sql, const std::vector<SqlValue>& params) override {
        const std::string statement = NumberPlaceholders(sql);
        // Sized once and not grown afterwards, because values keeps pointers into these strings
        // until the statement is sent.
        std::vector<std::string> texts(params.size());
        // A null pointer is how libpq is told of an SQL NULL, so a nullptr_t parameter needs no
        // branch below.
        std::vector<const char*> values(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
                texts[i] = std::to_string(*number);
                values[i] = texts[i].c_str();
            } else if (const auto* text = std::get_if<std::string>(&params[i])) {
                values[i] = text->c_str();
            }
        }
        // Taken after the parameters are ready, to hold the connection no longer than needed; it
        // goes back to the pool even when Collect throws.
        Lease lease(*this);
        // The null types let the server infer them from the statement, and the final 0 asks for
        // the results as text.
        PGresult* result = PQexecParams(lease.conn, statement.c_str(), static_cast<int>(values.size()),
                                        nullptr, values.data(), nullptr, nullptr, 0);
        return Collect(lease.conn, result);
    }

    void RunScript(std::string_view sql) override {
        Lease lease(*this);
        const std::string text(sql);
        // PQexec accepts several statements in one string, which PQexecParams does not. Collect is
        // called to check and free the result; its rows are dropped.
        Collect(lease.conn, PQexec(lease.conn, text.c_str()));
    }

    std::string_view Kind() const override { return "postgresql"; }

  private:
    // One connection taken from the pool for one statement, given back when done.
    struct Lease {
        explicit Lease(PostgresStore& s) : store(s) {
            std::unique_lock<std::mutex> lock(store.mutex_);
            // Waits without a time limit while all connections are in use; the condition is tested
            // again at each wake-up.
            store.available_.wait(lock, [&] { return !store.idle_.empty(); });
            conn = store.idle_.back();
            store.idle_.pop_back();
            // Reconnecting can block on the network, so the lock is released first; the connection
            // is already out of the list.
            lock.unlock();
            // A connection found broken during an earlier statement is reopened here. If that
            // fails too, the statement fails and Collect reports Unavailable.
            if (PQstatus(conn) != CONNECTION_OK)
                PQreset(conn);
        }
        ~Lease() {
            {
                std::lock_guard<std::mutex> lock(store.mutex_);
                store.idle_.push_back(conn);
            }
            store.available_.notify_one();
        }
        PostgresStore& store;
        PGconn* conn = nullptr;
    };

    static SqlRows Collect(PGconn* conn, PGresult* result) {
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
            const std::string code = state ? state : "";
            // The first line only: the lines after it may quote the values of the row.
            std::string message = PQerrorMessage(conn);
            message = message.substr(0, message.find('\n'));
            PQclear(result);
            if (code == "23505")
                throw StoreError(StoreError::Kind::Conflict, message);
            // No SQLSTATE: libpq itself failed (the connection broke, a send or a read failed), so
            // the database was not reached. 08: connection, 57P: shutting down or starting,
            // 53: out of connections or memory.
            if (PQstatus(conn) != CONNECTION_OK || code.empty() || code.starts_with("08") ||
                code.starts_with("57P") || code.starts_with("53"))
                throw StoreError(StoreError::Kind::Unavailable, message);
            throw StoreError(StoreError::Kind::Failed, message);
        }
        SqlRows rows;
        const int count = PQntuples(result);
        const int columns = PQnfields(result);
        rows.reserve(static_cast<std::size_t>(count));
        for (int r = 0; r < count; ++r) {
            SqlRow row;
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, r, c))
                    row.emplace_back();
                else
                    row.emplace_back(std::string(PQgetvalue(result, r, c),
                                                 static_cast<std::size_t>(PQgetlength(result, r, c))));
            }
            rows.push_back(std::move(row));
        }
        PQclear(result);
        return rows;
    }

    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<PGconn*> idle_;
};

}  // namespace

// All or nothing: one failed connection closes those already opened. connections must be at least
// 1, since a Lease on an empty pool waits for a connection to come back.
std::unique_ptr<Store> OpenPostgresStore(const std::string& connection, int connections, std::string& error) {
    std::vector<PGconn*> pool;
    for (int i = 0; i < connections; ++i) {
        PGconn* conn = PQconnectdb(connection.c_str());
        // A failed attempt still yields a PGconn, which holds the message and has to be finished
        // after reading it.
        if (PQstatus(conn) != CONNECTION_OK) {
            // libpq's message names the host and the problem, never the password.
            error = std::string("PostgreSQL: ") + PQerrorMessage(conn);
            while (!error.empty() && error.back() == '\n')
                error.pop_back();
            PQfinish(conn);
            for (PGconn* c : pool)
                PQfinish(c);
            return nullptr;
        }
        // Notices (such as "relation already exists, skipping") are not the server's log lines.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        pool.push_back(conn);
    }
    return std::make_unique<PostgresStore>(std::move(pool));
}

}  // namespace services
