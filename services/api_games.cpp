// The games service (the remote configuration of a build, read once from the games tables) and the
// analytics sessions.
#include <map>

#include "services/api.h"
#include "services/crypto.h"
#include "services/validation.h"

namespace services {

using platform::Json;

// A request only looks up a JSON text and copies it: LoadGameAnswers has written the texts of each
// application and build beforehand.
ApiResponse ServiceApi::Games(const ApiRequest& request, std::string_view path) {
    if (request.method != "POST" || path != "game/builddata")
        return ErrorAnswer(404, "no such call");
    // The remote configuration is read before anyone signs in, without any credential.
    BodyFields body = BodyFields::Parse(request.body);
    const std::string application = body.Text("applicationId", kMaxText, true);
    body.Text("os", 32, false);
    const std::string build = body.Text("buildCode", 32, false);
    body.Text("lastUpdate", 64, false);
    if (!body.ok())
        return ErrorAnswer(400, body.problem());
    // The usual path takes no lock. This acquire pairs with the release in LoadGameAnswers, so a
    // thread that sees the pointer also sees the finished map behind it.
    const GameAnswers* answers = readyGameAnswers_.load(std::memory_order_acquire);
    // The plain pointer stays good after the returned shared_ptr is gone, because gameAnswers_
    // owns the same map and is not replaced once set.
    if (!answers)
        answers = LoadGameAnswers().get();
    // An unknown application gets status 200, with the text "not found" where a known one has an
    // object.
    const auto game = answers->find(application);
    if (game == answers->end()) {
        Json answer = Json::object();
        answer["dictionary"] = "not found";
        return JsonAnswer(answer);
    }
    // builds never has an entry for the empty text, so an empty build code gets anyBuild, just
    // like an unknown build.
    const auto ofBuild = game->second.builds.find(build);
    ApiResponse answer;
    answer.body = ofBuild != game->second.builds.end() ? ofBuild->second : game->second.anyBuild;
    return answer;
}

// Threads that come here together wait for the first, then find gameAnswers_ set. If the store
// throws, nothing has been set and the next request tries again.
std::shared_ptr<const ServiceApi::GameAnswers> ServiceApi::LoadGameAnswers() {
    std::lock_guard<std::mutex> lock(gameAnswersMutex_);
    if (gameAnswers_)
        return gameAnswers_;
    // The tables are written once, when the server starts, from its configuration: they are read
    // once too, and every answer is kept ready. The values of every build first, then those of a
    // build over them.
    const SqlRows rows = store_.Run(
        "SELECT g.application_id, g.id, v.build_code, v.name, v.value FROM games g "
        "LEFT JOIN game_values v ON v.game_id = g.id ORDER BY g.application_id, v.build_code, v.name");
    struct Values {
        std::string gameId;
        Json any = Json::object();
        std::map<std::string, Json> builds;
    };
    std::map<std::string, Values> games;
    for (const SqlRow& row : rows) {
        Values& game = games[Cell(row, 0)];
        game.gameId = Cell(row, 1);
        // The left join gives a game without values a single row with a NULL name. Its entry in
        // games already exists by now, so it is served with an empty dictionary and not as "not
        // found".
        if (!row[3].has_value())
            continue;
        Json value;
        std::string error;
        // A value that does not parse as JSON is left out; the game's other values are still
        // served.
        if (!platform::ParseJson(Cell(row, 4), value, error))
            continue;
        const std::string build = Cell(row, 2);
        if (build.empty())
            game.any[Cell(row, 3)] = value;
        else
            game.builds[build][Cell(row, 3)] = std::move(value);
    }
    auto answers = std::make_shared<GameAnswers>();
    for (auto& [application, game] : games) {
        const std::string& gameId = game.gameId;
        auto write = [&](const Json& dictionary) {
            Json answer = Json::object();
            answer["gameId"] = gameId;
            answer["dictionary"] = dictionary;
            return platform::WriteJson(answer);
        };
        GameAnswer& ready = (*answers)[application];
        ready.anyBuild = write(game.any);
        for (const auto& [build, values] : game.builds) {
            // Starts from a copy of the shared values and lays the build's own over it:
            // {"a":1,"b":2} with {"b":3} for build 7 gives build 7 {"a":1,"b":3}, while anyBuild
            // keeps b at 2.
            Json dictionary = game.any;
            for (auto it = values.begin(); it != values.end(); ++it)
                dictionary[it.key()] = *it;
            ready.builds[build] = write(dictionary);
        }
    }
    gameAnswers_ = std::move(answers);
    // Published last, when gameAnswers_ already owns the finished map. From here on Games no
    // longer comes to the lock.
    readyGameAnswers_.store(gameAnswers_.get(), std::memory_order_release);
    return gameAnswers_;
}

// "create" makes a session row and answers its id; the other kinds each add an event to that
// session. The path is checked before the credential, so an unknown call is a 404 whatever it
// carries. Client access leaves caller empty, so the user comes from the body.
ApiResponse ServiceApi::Analytics(const ApiRequest& request, std::string_view path) {
    Caller caller;
    if (request.method != "POST" || !path.starts_with("session/"))
        return ErrorAnswer(404, "no such call");
    // 8 is the length of "session/": "session/pause" leaves "pause".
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
    // Only a screen event has to name its screen.
    const std::string screen = body.Text("screen", kMaxText, kind == "screen");
    if (!body.ok())
        return ErrorAnswer(400, body.problem());
    const SqlRows rows = store_.Run("SELECT ended_at FROM analytics_sessions WHERE id = ?", {session});
    if (rows.empty())
        return ErrorAnswer(404, "no such session");
    // ended_at stays NULL until an "end" call sets it, so a value here means that no further event
    // is taken.
    if (rows[0][0].has_value())
        return ErrorAnswer(409, "the session has ended");
    const std::int64_t now = Now();
    store_.Run("INSERT INTO analytics_events (session_id, kind, screen, at) VALUES (?, ?, ?, ?)",
               {session, std::string(kind), screen, now});
    // The end is stored as an event like the others before it closes the session, and both carry
    // the same time.
    if (kind == "end")
        store_.Run("UPDATE analytics_sessions SET ended_at = ? WHERE id = ?", {now, session});
    Json answer = Json::object();
    answer["msg"] = "recorded";
    return JsonAnswer(answer);
}

}  // namespace services
