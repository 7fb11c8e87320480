// The games service (the remote configuration of a build, from the games tables) and the
// analytics sessions.
#include "services/api.h"
#include "services/crypto.h"
#include "services/validation.h"

namespace services {

using platform::Json;

// Answers two kinds of request from the store: the configuration of a build, open to callers
// without a credential, and the events of analytics sessions, which need a client's credential.
// Both read the whole body first and test ok() before any SQL, so a bad field costs no query.
// Configuration values are JSON texts merged by name into one dictionary. A session must be
// created first; the id in that answer goes with each later event until an "end" closes the
// session.
ApiResponse ServiceApi::Games(const ApiRequest& request, std::string_view path) {
    if (request.method != "POST" || path != "game/builddata")
        return ErrorAnswer(404, "no such call");
    // The remote configuration is read before anyone signs in, without any credential.
    BodyFields body = BodyFields::Parse(request.body);
    const std::string application = body.Text("applicationId", kMaxText, true);
    // The result is dropped: the call matters only for what it does to body.ok(), tested below.
    body.Text("os", 32, false);
    const std::string build = body.Text("buildCode", 32, false);
    body.Text("lastUpdate", 64, false);
    if (!body.ok())
        return ErrorAnswer(400, body.problem());
    const SqlRows games = store_.Run("SELECT id FROM games WHERE application_id = ?", {application});
    Json answer = Json::object();
    if (games.empty()) {
        // An unknown application still gets status 200, with a text where the dictionary would be
        // and no gameId.
        answer["dictionary"] = "not found";
        return JsonAnswer(answer);
    }
    const std::string gameId = Cell(games[0], 0);
    // The values of every build first, then those of this build over them.
    const SqlRows values = store_.Run(
        "SELECT name, value FROM game_values WHERE game_id = ? AND (build_code = '' OR build_code = ?) "
        "ORDER BY build_code, name",
        {gameId, build});
    Json dictionary = Json::object();
    // The empty build code sorts first, so a later row of the same name replaces the general
    // value. With speed = 1 for every build and speed = 2 for build 7, build 7 gets 2 and the
    // others 1.
    for (const SqlRow& row : values) {
        Json value;
        std::string error;
        // A value that is not valid JSON is left out, and the general value of that name, if there
        // is one, stays.
        if (platform::ParseJson(Cell(row, 1), value, error))
            dictionary[Cell(row, 0)] = std::move(value);
    }
    answer["gameId"] = gameId;
    answer["dictionary"] = std::move(dictionary);
    return JsonAnswer(answer);
}

ApiResponse ServiceApi::Analytics(const ApiRequest& request, std::string_view path) {
    Caller caller;
    if (request.method != "POST" || !path.starts_with("session/"))
        return ErrorAnswer(404, "no such call");
    // The prefix "session/" has 8 characters. The kind is checked before the credential, so an
    // unknown call is 404 for everyone.
    const std::string_view kind = path.substr(8);
    if (kind != "create" && kind != "screen" && kind != "pause" && kind != "resume" && kind != "end")
        return ErrorAnswer(404, "no such call");
    if (auto refused = Authorize(request, Access::Client, caller))
        return *refused;
    BodyFields body = BodyFields::Parse(request.body);
    if (kind == "create") {
        const std::string user = body.Text("user", kMaxId, false);
        const std::string device = body.Text("device", kMaxId, true);
        const std::string game = body.Text("game", kMaxId, false);
        const std::string package = body.Text("packageIdentifier", kMaxText, true);
        const std::string platformName = body.Text("platform", 32, true);
        const std::string buildNumber = body.Text("buildNumber", 32, false);
        const std::string version = body.Text("version", 32, false);
        if (!body.ok())
            return ErrorAnswer(400, body.problem());
        const std::string id = RandomHex(16);
        store_.Run(
            "INSERT INTO analytics_sessions (id, user_id, device, game, package_id, platform, build_number, "
            "version, "
            "started_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {id, user, device, game, package, platformName, buildNumber, version, Now()});
        Json answer = Json::object();
        answer["session"] = id;
        return JsonAnswer(answer);
    }
    const std::string session = body.Text("session", kMaxId, true);
    // Only a "screen" event must name its screen; the other kinds may leave it out.
    const std::string screen = body.Text("screen", kMaxText, kind == "screen");
    if (!body.ok())
        return ErrorAnswer(400, body.problem());
    const SqlRows rows = store_.Run("SELECT ended_at FROM analytics_sessions WHERE id = ?", {session});
    if (rows.empty())
        return ErrorAnswer(404, "no such session");
    // ended_at is null while the session is open, so having any value means it is closed, and a
    // second "end" gets 409 too.
    if (rows[0][0].has_value())
        return ErrorAnswer(409, "the session has ended");
    // The clock is read once, so the "end" event and ended_at carry the same time.
    const std::int64_t now = Now();
    store_.Run("INSERT INTO analytics_events (session_id, kind, screen, at) VALUES (?, ?, ?, ?)",
               {session, std::string(kind), screen, now});
    if (kind == "end")
        store_.Run("UPDATE analytics_sessions SET ended_at = ? WHERE id = ?", {now, session});
    Json answer = Json::object();
    answer["msg"] = "recorded";
    return JsonAnswer(answer);
}

}  // namespace services
