// The tournaments service (points, tournaments, rankings) and the achievements service.
#include <algorithm>
#include <cmath>

#include "services/api.h"
#include "services/validation.h"

namespace services {

using platform::Json;

namespace {

// Keeps the points of players, and answers questions about tournaments, rankings and achievements
// from the store. A ranking is not stored: it is summed on each request from the points saved for
// the tournament's game between its two dates. Calls that write need a signed-in user and accept
// only that user's own id; calls that read need a client's credential. Query members go through
// QueryReader and bodies through BodyFields; both gather problems while the fields are read, so
// ok() must be tested before the values are used.
const char* const kTournamentColumns =
    "id, description, game, type, automatic, from_date, to_date, created_at, updated_at";

// Reads the cells by position, so the row must come from a SELECT of kTournamentColumns. A column
// added in the middle there shifts the indexes here.
Json TournamentJson(const SqlRow& row) {
    Json t = Json::object();
    t["id"] = Cell(row, 0);
    t["description"] = Cell(row, 1);
    t["game"] = Cell(row, 2);
    t["type"] = Cell(row, 3);
    t["auto"] = CellInt(row, 4) != 0;
    t["fromDate"] = FormatIsoTime(CellInt(row, 5));
    t["toDate"] = FormatIsoTime(CellInt(row, 6));
    t["createdAt"] = FormatIsoTime(CellInt(row, 7));
    t["updatedAt"] = FormatIsoTime(CellInt(row, 8));
    return t;
}

// The row is one of the ranking query: user id first, then the total. The position is not in the
// row; the caller works it out, counting from 1.
Json RankingJson(std::int64_t position, const SqlRow& row) {
    Json entry = Json::object();
    entry["position"] = position;
    entry["accumulatedPoints"] = CellInt(row, 1);
    entry["user"] = Json::object({{"id", Cell(row, 0)}});
    return entry;
}

// A query member: found tells whether it was there at all.
struct QueryValue {
    std::string text;
    bool found = false;
};

QueryValue Query(const ApiRequest& request, std::string_view key) {
    // The first member of a name wins: "limit=5&limit=9" reads as 5.
    for (const auto& [name, value] : request.query)
        if (name == key)
            return {value, true};
    return {};
}

// Reads the query members a call needs; the first problem is kept.
class QueryReader {
  public:
    // Only a reference is kept, so the request must live as long as the reader.
    explicit QueryReader(const ApiRequest& request) : request_(request) {}
    // The member is required, and an empty one is refused like a missing one. The text is returned
    // even when it is refused, so it may be used only after ok().
    std::string Text(std::string_view key, std::size_t maxLength) {
        const QueryValue value = Query(request_, key);
        if (!value.found || value.text.empty() || value.text.size() > maxLength || !IsCleanText(value.text))
            Problem("\"" + std::string(key) + "\" must be a text of 1 to " + std::to_string(maxLength) +
                    " bytes");
        return value.text;
    }
    // The member is optional: a missing one gives the fallback, which is not checked against the
    // range. One that is there but cannot be read is a problem, not a reason to fall back.
    std::int64_t Number(std::string_view key, std::int64_t min, std::int64_t max, std::int64_t fallback) {
        const QueryValue value = Query(request_, key);
        std::int64_t number = fallback;
        if (value.found && !ParseInteger(value.text, min, max, number))
            Problem("\"" + std::string(key) + "\" must be a whole number from " + std::to_string(min) +
                    " to " + std::to_string(max));
        return number;
    }
    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

  private:
    void Problem(std::string text) {
        if (problem_.empty())
            problem_ = std::move(text);
    }
    const ApiRequest& request_;
    std::string problem_;
};

// Also bounds the neighbours in user/ranking, where 100 on each side make at most 201 entries.
constexpr std::int64_t kMaxListed = 100;
// A LIMIT that takes every row (SQLite and PostgreSQL read a missing or negative one differently).
constexpr std::int64_t kEveryRow = 1000000000;

}  // namespace

// Saving points is the only POST call. The reading calls share one credential check, made before
// their path is looked at, so an unknown GET path is 404 only for an authorized caller.
ApiResponse ServiceApi::Tournaments(const ApiRequest& request, std::string_view path) {
    Caller caller;
    if (request.method == "POST") {
        if (path != "userpoint/create")
            return ErrorAnswer(404, "no such call");
        if (auto refused = Authorize(request, Access::User, caller))
            return *refused;
        BodyFields body = BodyFields::Parse(request.body);
        const std::string user = body.Text("user", kMaxId, true);
        const std::string game = body.Text("game", kMaxId, true);
        // Points may be negative and then lower the total. Every whole number in this range fits a
        // double exactly, so the cast below loses nothing.
        const double points = body.Number("points", -1e9, 1e9, true);
        if (!body.ok())
            return ErrorAnswer(400, body.problem());
        // 12.5 has the floor 12 and is refused here; without this test the cast would cut it to 12
        // silently.
        if (points != std::floor(points))
            return ErrorAnswer(400, "\"points\" must be a whole number");
        if (user != caller.userId)
            return ErrorAnswer(403, "an account may save only its own points");
        // Each call adds a row and replaces none, so saving 10 and then 5 makes 15. The row names
        // no tournament: it counts in each one of the game whose dates include this time.
        store_.Run("INSERT INTO user_points (user_id, game, points, created_at) VALUES (?, ?, ?, ?)",
                   {user, game, static_cast<std::int64_t>(points), Now()});
        return JsonAnswer(Json::object({{"msg", "the points were saved"}}));
    }
    if (auto refused = Authorize(request, Access::Client, caller))
        return *refused;
    QueryReader query(request);
    // The ranking of a tournament: the points its game's players saved between its dates.
    auto ranking = [&](const std::string& tournamentId, std::int64_t offset, std::int64_t limit,
                       SqlRows& rows) {
        const SqlRows t =
            store_.Run("SELECT game, from_date, to_date FROM tournaments WHERE id = ?", {tournamentId});
        // False means that there is no such tournament; one without any points gives true and no
        // rows. The callers turn only the first into 404.
        if (t.empty())
            return false;
        // Both dates are included. Equal totals are ordered by user id, so the order is fixed and
        // pages cut from the same data neither repeat nor skip a player. Equal players still get
        // different places: totals 50, 50, 30 are places 1, 2 and 3.
        rows = store_.Run(
            "SELECT user_id, SUM(points) AS total FROM user_points WHERE game = ? AND created_at >= ? AND "
            "created_at <= ? GROUP BY user_id ORDER BY total DESC, user_id LIMIT ? OFFSET ?",
            {Cell(t[0], 0), CellInt(t[0], 1), CellInt(t[0], 2), limit, offset});
        return true;
    };
    if (path == "tournament/getcurrent") {
        const std::string game = query.Text("gameId", kMaxId);
        if (!query.ok())
            return ErrorAnswer(400, query.problem());
        // One reading of the clock serves both bounds. A tournament ending at this very second is
        // still current; getprevious asks for to_date < now, so at one time a tournament is never
        // in both lists.
        const std::int64_t now = Now();
        const SqlRows rows =
            store_.Run(std::string("SELECT ") + kTournamentColumns +
                           " FROM tournaments WHERE game = ? AND from_date <= ? AND to_date >= ? "
                           "ORDER BY from_date, id",
                       {game, now, now});
        Json list = Json::array();
        for (const SqlRow& row : rows)
            list.push_back(TournamentJson(row));
        return JsonAnswer(list);
    }
    if (path == "tournament/getprevious") {
        const std::string game = query.Text("gameId", kMaxId);
        const std::string type = query.Text("type", 16);
        const std::int64_t limit = query.Number("limit", 1, kMaxListed, 10);
        if (!query.ok())
            return ErrorAnswer(400, query.problem());
        // The comparison is exact, so "monthly" is refused.
        if (type != "Monthly" && type != "Historic")
            return ErrorAnswer(400, "\"type\" must be Monthly or Historic");
        const SqlRows rows = store_.Run(std::string("SELECT ") + kTournamentColumns +
                                            " FROM tournaments WHERE game = ? AND type = ? AND to_date < ? "
                                            "ORDER BY to_date DESC, id LIMIT ?",
                                        {game, type, Now(), limit});
        Json list = Json::array();
        for (const SqlRow& row : rows)
            list.push_back(TournamentJson(row));
        return JsonAnswer(list);
    }
    if (path == "tournament/ranking") {
        const std::string id = query.Text("tournamentId", kMaxId);
        // Pages count from 0. The largest offset is 1000000 * 100, far below the limit of the
        // 64-bit number.
        const std::int64_t page = query.Number("page", 0, 1000000, 0);
        const std::int64_t limit = query.Number("limit", 1, kMaxListed, 10);
        if (!query.ok())
            return ErrorAnswer(400, query.problem());
        SqlRows rows;
        if (!ranking(id, page * limit, limit, rows))
            return ErrorAnswer(404, "no such tournament");
        Json list = Json::array();
        // Places go on across pages: page 2 with limit 10 skips 20 rows, and its first row is
        // place 21.
        for (std::size_t i = 0; i < rows.size(); ++i)
            list.push_back(RankingJson(page * limit + static_cast<std::int64_t>(i) + 1, rows[i]));
        return JsonAnswer(list);
    }
    if (path == "user/ranking") {
        // The player's own place, with up to "limit" players above and below it.
        const std::string id = query.Text("tournamentId", kMaxId);
        const std::string user = query.Text("userId", kMaxId);
        const std::int64_t around = query.Number("limit", 0, kMaxListed, 5);
        if (!query.ok())
            return ErrorAnswer(400, query.problem());
        SqlRows rows;
        // The whole ranking is read, since a player's place is known only by counting the rows
        // above it.
        if (!ranking(id, 0, kEveryRow, rows))
            return ErrorAnswer(404, "no such tournament");
        Json list = Json::array();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (Cell(rows[i], 0) != user)
                continue;
            // The test comes before the subtraction because the types are unsigned and a negative
            // result would wrap to a huge index. With i = 2 and around = 5, from is 0 and to is 8,
            // which gives places 1 to 8 when there are that many rows.
            const std::size_t from =
                i > static_cast<std::size_t>(around) ? i - static_cast<std::size_t>(around) : 0;
            const std::size_t to = std::min(rows.size(), i + static_cast<std::size_t>(around) + 1);
            for (std::size_t j = from; j < to; ++j)
                list.push_back(RankingJson(static_cast<std::int64_t>(j) + 1, rows[j]));
            // The query groups by user, so the player has one row at most. A player without points
            // is not found, and the answer is an empty list, not an error.
            break;
        }
        return JsonAnswer(list);
    }
    // The prefix has 11 characters, and the rest must be one non-empty part. This test must stay
    // after the named calls, or "tournament/ranking" would be looked up as a tournament with the
    // id "ranking".
    if (path.starts_with("tournament/") && path.find('/', 11) == std::string_view::npos && path.size() > 11) {
        const std::string id(path.substr(11));
        // The id comes from the path, not through QueryReader, so the same limits are applied by
        // hand.
        if (id.size() > kMaxId || !IsCleanText(id))
            return ErrorAnswer(400, "the tournament id is not valid");
        const SqlRows rows =
            store_.Run(std::string("SELECT ") + kTournamentColumns + " FROM tournaments WHERE id = ?", {id});
        if (rows.empty())
            return ErrorAnswer(404, "no such tournament");
        return JsonAnswer(TournamentJson(rows[0]));
    }
    return ErrorAnswer(404, "no such call");
}

// Only "create" needs a signed-in user; both find calls accept a client's credential. The path is
// checked before the credential here, so an unknown call is 404 for everyone.
ApiResponse ServiceApi::Achievements(const ApiRequest& request, std::string_view path) {
    Caller caller;
    if (request.method == "GET" && path == "achievement/find") {
        if (auto refused = Authorize(request, Access::Client, caller))
            return *refused;
        QueryReader query(request);
        const std::string game = query.Text("game", kMaxId);
        // 0, also the value when the member is missing, stands for no limit and becomes kEveryRow
        // below.
        const std::int64_t limit = query.Number("limit", 0, 1000, 0);
        if (!query.ok())
            return ErrorAnswer(400, query.problem());
        const SqlRows rows = store_.Run(
            "SELECT id, name, description, game, image_path FROM achievements WHERE game = ? ORDER BY id "
            "LIMIT ?",
            {game, limit == 0 ? kEveryRow : limit});
        Json list = Json::array();
        for (const SqlRow& row : rows)
            list.push_back(Json::object({{"id", Cell(row, 0)},
                                         {"name", Cell(row, 1)},
                                         {"description", Cell(row, 2)},
                                         {"game", Cell(row, 3)},
                                         {"imagePath", Cell(row, 4)}}));
        return JsonAnswer(list);
    }
    if (request.method != "POST" || (path != "userachievement/create" && path != "userachievement/find"))
        return ErrorAnswer(404, "no such call");
    const bool create = path == "userachievement/create";
    if (auto refused = Authorize(request, create ? Access::User : Access::Client, caller))
        return *refused;
    BodyFields body = BodyFields::Parse(request.body);
    const std::string user = body.Text("user", kMaxId, true);
    if (create) {
        const std::string achievement = body.Text("achievement", kMaxId, true);
        if (!body.ok())
            return ErrorAnswer(400, body.problem());
        if (user != caller.userId)
            return ErrorAnswer(403, "an account may earn achievements only for itself");
        // Gives an unknown achievement its own 404 before anything is written.
        if (store_.Run("SELECT id FROM achievements WHERE id = ?", {achievement}).empty())
            return ErrorAnswer(404, "no such achievement");
        // Earning one twice keeps the first time.
        store_.Run(
            "INSERT INTO user_achievements (user_id, achievement_id, created_at) VALUES (?, ?, ?) "
            "ON CONFLICT (user_id, achievement_id) DO NOTHING",
            {user, achievement, Now()});
        // The answer is the same whether the achievement was new or already earned, so a client
        // may repeat the call.
        return JsonAnswer(Json::object({{"user", user}, {"achievement", achievement}}));
    }
    // The list is optional, and an empty one asks for everything the user has earned.
    const std::vector<std::string> wanted = body.TextList("achievement", 1000, kMaxId, false);
    if (!body.ok())
        return ErrorAnswer(400, body.problem());
    const SqlRows rows = store_.Run(
        "SELECT achievement_id FROM user_achievements WHERE user_id = ? ORDER BY achievement_id", {user});
    Json list = Json::array();
    for (const SqlRow& row : rows) {
        const std::string id = Cell(row, 0);
        // Wanted ids that the user has not earned are simply missing from the answer. The order is
        // that of the query, not that of the wanted list.
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), id) == wanted.end())
            continue;
        list.push_back(Json::object(
            {{"user", Json::object({{"id", user}})}, {"achievement", Json::object({{"id", id}})}}));
    }
    return JsonAnswer(list);
}

}  // namespace services
