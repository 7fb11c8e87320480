#include "services/config.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "services/cross_origin.h"
#include "services/validation.h"

namespace services {
namespace {

using platform::Json;

// Reads the members of one object of the file, noting the first problem with its path.
class ConfigReader {
  public:
    // Keeps references to the object and the error string, so both must outlive the reader. The
    // path is copied, which lets callers pass a temporary.
    ConfigReader(const Json& object, std::string path, std::string& error)
        : object_(object), path_(std::move(path)), error_(error) {}

    bool ok() const { return error_.empty(); }

    // An absent member and an earlier failure look the same here: Find gives null and out keeps
    // its value. A member of the wrong type also leaves out unchanged.
    void Text(const char* key, std::string& out) {
        const Json* member = Find(key);
        if (!member)
            return;
        if (!member->is_string())
            return Fail(key, "must be a text");
        out = member->get<std::string>();
    }
    void Flag(const char* key, bool& out) {
        const Json* member = Find(key);
        if (!member)
            return;
        if (!member->is_boolean())
            return Fail(key, "must be true or false");
        out = member->get<bool>();
    }
    // The range is tested as a 64-bit value before the cast to T, so nothing is cut off as long as
    // min and max themselves fit in T. Both limits are accepted: for "port", 0 and 65535 pass and
    // 65536 fails.
    template <typename T>
    void Whole(const char* key, T& out, std::int64_t min, std::int64_t max) {
        const Json* member = Find(key);
        if (!member)
            return;
        if (!member->is_number_integer() || member->get<std::int64_t>() < min ||
            member->get<std::int64_t>() > max)
            return Fail(key,
                        "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        out = static_cast<T>(member->get<std::int64_t>());
    }
    // Takes whole numbers as well as fractions, so 20 and 20.5 are both fine. The limits appear in
    // the message with six decimals, as in 1.000000.
    void Real(const char* key, double& out, double min, double max) {
        const Json* member = Find(key);
        if (!member)
            return;
        if (!member->is_number() || member->get<double>() < min || member->get<double>() > max)
            return Fail(key, "must be a number from " + std::to_string(min) + " to " + std::to_string(max));
        out = member->get<double>();
    }
    // Goes through a local text so that a missing member, an empty text or a failed Text call
    // skips the parsing and leaves out as it was. After a failed Text call the type error is
    // therefore the one that stays.
    void Date(const char* key, std::int64_t& out) {
        std::string text;
        Text(key, text);
        if (!text.empty() && !ParseIsoTime(text, out))
            Fail(key, "must be a UTC date like 2026-12-01T00:00:00Z");
    }
    // The ok() test is what makes every reader stop after the first failure; without it later
    // members would still be copied. The pointer refers into the parsed document and is valid only
    // while that document lives unchanged.
    const Json* Find(const char* key) const {
        if (!ok())
            return nullptr;
        const auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    // Keeps an earlier message and drops the new one. The text is built from path, key and reason:
    // path "storage." with key "sqlite_file" gives "storage.sqlite_file" in quotes, followed by
    // the reason.
    void Fail(const std::string& key, const std::string& what) {
        if (error_.empty())
            error_ = "\"" + path_ + key + "\" " + what;
    }
    std::string Path(const std::string& key) const { return path_ + key + "."; }

  private:
    const Json& object_;
    // Empty for the top object, otherwise ending in a dot, because the key is appended directly.
    std::string path_;
    std::string& error_;
};

// An empty path must stay empty, or an unset option would turn into the base folder. ":memory:" is
// SQLite's name for a database held in memory, not a file, so it is kept too. For example,
// "certs/a.pem" with base "/etc/srv" becomes "/etc/srv/certs/a.pem".
std::string Resolve(const std::string& path, const std::string& base) {
    if (path.empty() || path == ":memory:" || std::filesystem::path(path).is_absolute() || base.empty())
        return path;
    return (std::filesystem::path(base) / path).string();
}

// Appends to config.games and stops at the first bad entry. An entry that fails inside its own
// reader is still appended, so the list is meaningful only when error is empty at the end.
void ReadGames(ConfigReader& top, ServerConfig& config, std::string& error) {
    const Json* games = top.Find("games");
    if (!games)
        return;
    if (!games->is_array())
        return top.Fail("games", "must be a list");
    for (std::size_t i = 0; i < games->size() && error.empty(); ++i) {
        const std::string path = "games[" + std::to_string(i) + "].";
        if (!(*games)[i].is_object()) {
            error = "\"" + path + "\" must be an object";
            return;
        }
        ConfigReader reader((*games)[i], path, error);
        GameEntry game;
        reader.Text("id", game.id);
        reader.Text("application_id", game.applicationId);
        // The reason continues the quoted key, so the message reads: "games[0].id" and
        // "application_id" are both needed.
        if (reader.ok() && (game.id.empty() || game.applicationId.empty()))
            reader.Fail("id", "and \"application_id\" are both needed");
        if (const Json* values = reader.Find("values")) {
            if (!values->is_object())
                reader.Fail("values", "must be an object");
            else
                game.values = *values;
        }
        if (const Json* builds = reader.Find("builds")) {
            if (!builds->is_object())
                reader.Fail("builds", "must be an object of build numbers");
            // Fail does not leave the function, so the ok() test is also what keeps this loop from
            // walking a "builds" that is not an object. It ends the loop at the first bad build as
            // well.
            for (auto it = builds->begin(); reader.ok() && it != builds->end(); ++it) {
                if (!it->is_object())
                    reader.Fail("builds." + it.key(), "must be an object");
                else
                    game.builds[it.key()] = *it;
            }
        }
        config.games.push_back(std::move(game));
    }
}

void ReadTournaments(ConfigReader& top, ServerConfig& config, std::string& error) {
    const Json* list = top.Find("tournaments");
    if (!list)
        return;
    if (!list->is_array())
        return top.Fail("tournaments", "must be a list");
    for (std::size_t i = 0; i < list->size() && error.empty(); ++i) {
        const std::string path = "tournaments[" + std::to_string(i) + "].";
        if (!(*list)[i].is_object()) {
            error = "\"" + path + "\" must be an object";
            return;
        }
        ConfigReader reader((*list)[i], path, error);
        TournamentEntry entry;
        reader.Text("id", entry.id);
        reader.Text("description", entry.description);
        reader.Text("game", entry.game);
        reader.Text("type", entry.type);
        reader.Flag("auto", entry.automatic);
        reader.Date("from", entry.fromDate);
        reader.Date("to", entry.toDate);
        if (reader.ok() && (entry.id.empty() || entry.game.empty()))
            reader.Fail("id", "and \"game\" are both needed");
        // An omitted type passes because the entry starts as "Monthly". The comparison is exact,
        // so "monthly" is refused.
        if (reader.ok() && entry.type != "Monthly" && entry.type != "Historic")
            reader.Fail("type", "must be Monthly or Historic");
        // An omitted date counts as 0. Leaving out both passes, and so do equal dates, but a
        // "from" above 0 needs a "to" as well.
        if (reader.ok() && entry.toDate < entry.fromDate)
            reader.Fail("to", "comes before \"from\"");
        config.tournaments.push_back(std::move(entry));
    }
}

// Only "id" and "game" are required; name, description and image path may stay empty.
void ReadAchievements(ConfigReader& top, ServerConfig& config, std::string& error) {
    const Json* list = top.Find("achievements");
    if (!list)
        return;
    if (!list->is_array())
        return top.Fail("achievements", "must be a list");
    for (std::size_t i = 0; i < list->size() && error.empty(); ++i) {
        const std::string path = "achievements[" + std::to_string(i) + "].";
        if (!(*list)[i].is_object()) {
            error = "\"" + path + "\" must be an object";
            return;
        }
        ConfigReader reader((*list)[i], path, error);
        AchievementEntry entry;
        reader.Text("id", entry.id);
        reader.Text("game", entry.game);
        reader.Text("name", entry.name);
        reader.Text("description", entry.description);
        reader.Text("image_path", entry.imagePath);
        if (reader.ok() && (entry.id.empty() || entry.game.empty()))
            reader.Fail("id", "and \"game\" are both needed");
        config.achievements.push_back(std::move(entry));
    }
}

}  // namespace

std::string Base64(std::string_view text) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Three bytes become four 6-bit indexes: "a:b" is 61 3A 62 in hex, which splits into 24, 19,
    // 41 and 34 and gives "YTpi". Writing i + 2 < size() avoids subtracting from an unsigned size,
    // which would wrap for texts under two bytes. The unsigned char casts keep bytes from 0x80 up
    // from being sign-extended over their neighbours.
    for (; i + 2 < text.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(text[i]) << 16) |
                           (static_cast<unsigned char>(text[i + 1]) << 8) |
                           static_cast<unsigned char>(text[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes may remain, and padding brings the output to a multiple of four: "a" gives
    // "YQ==" and "a:" gives "YTo=". With none left, or an empty text, neither branch runs.
    if (i + 1 == text.size()) {
        const unsigned v = static_cast<unsigned char>(text[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == text.size()) {
        const unsigned v =
            (static_cast<unsigned char>(text[i]) << 16) | (static_cast<unsigned char>(text[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

bool ParseConfig(std::string_view text, const std::string& baseFolder, ServerConfig& config,
                 std::string& error) {
    Json root;
    if (!platform::ParseJson(text, root, error))
        return false;
    if (!root.is_object()) {
        error = "the configuration must be one JSON object";
        return false;
    }
    error.clear();
    ConfigReader top(root, "", error);
    top.Text("listen_address", config.listenAddress);
    top.Whole("port", config.port, 0, 65535);
    top.Text("certificate_file", config.certificateFile);
    top.Text("key_file", config.keyFile);
    std::string credential;
    top.Text("client_credential", credential);
    if (top.ok() && (credential.find(':') == std::string::npos || credential.size() < 3))
        top.Fail("client_credential", "must be the client's \"user:password\" pair");
    config.basicCredential = Base64(credential);
    if (const Json* storage = top.Find("storage")) {
        if (!storage->is_object()) {
            top.Fail("storage", "must be an object");
        } else {
            ConfigReader reader(*storage, "storage.", error);
            reader.Text("sqlite_file", config.store.sqlitePath);
            reader.Text("postgresql", config.store.postgres);
            reader.Whole("postgresql_connections", config.store.postgresConnections, 1, 256);
        }
    }
    top.Whole("token_lifetime_seconds", config.tokenLifetimeSeconds, 1, 365LL * 24 * 3600);
    top.Whole("renewal_window_seconds", config.renewalWindowSeconds, 0, 10LL * 365 * 24 * 3600);
    top.Text("mail_folder", config.mailFolder);
    top.Text("mail_from", config.mailFrom);
    top.Whole("code_lifetime_seconds", config.codeLifetimeSeconds, 60, 7LL * 24 * 3600);
    top.Flag("require_activation", config.requireActivation);
    top.Whole("max_sessions_per_account", config.maxSessionsPerAccount, 0, 1000);
    top.Flag("maintenance", config.maintenance);
    if (const Json* origins = top.Find("allowed_origins")) {
        if (!origins->is_array())
            top.Fail("allowed_origins", "must be a list of origins like [\"https://play.example.org\"]");
        for (std::size_t i = 0; top.ok() && origins->is_array() && i < origins->size(); ++i) {
            const Json& item = (*origins)[i];
            std::string why;
            const std::optional<std::string> origin =
                item.is_string() ? NormalisedOrigin(item.get<std::string>(), why) : std::nullopt;
            if (!origin)
                top.Fail("allowed_origins",
                         "[" + std::to_string(i) + "] " + (why.empty() ? "must be a text" : why));
            else
                config.allowedOrigins.push_back(*origin);
        }
    }
    if (const Json* cost = top.Find("password_hash")) {
        if (!cost->is_object()) {
            top.Fail("password_hash", "must be an object");
        } else {
            ConfigReader reader(*cost, "password_hash.", error);
            reader.Whole("ops", config.passwordCost.ops, 1, 64);
            reader.Whole("memory_kib", config.passwordCost.memoryKiB, 8, 4 * 1024 * 1024);
            reader.Whole("at_once", config.hashesAtOnce, 1, 1024);
            reader.Whole("queue", config.hashQueue, 0, 4096);
        }
    }
    if (const Json* limit = top.Find("rate_limit")) {
        if (!limit->is_object()) {
            top.Fail("rate_limit", "must be an object");
        } else {
            ConfigReader reader(*limit, "rate_limit.", error);
            reader.Real("burst", config.rateBurst, 1, 1e9);
            reader.Real("per_second", config.ratePerSecond, 0, 1e9);
        }
    }
    top.Whole("max_body_bytes", config.maxBodyBytes, 1024, 16 * 1024 * 1024);
    top.Whole("threads", config.threads, 1, 1024);
    top.Whole("max_connections_per_address", config.maxConnectionsPerAddress, 1, 100000);
    top.Whole("max_connections", config.maxConnections, 1, 1000000);
    top.Whole("head_timeout_ms", config.headTimeoutMs, 100, 600000);
    top.Whole("idle_timeout_ms", config.idleTimeoutMs, 100, 600000);
    top.Text("log_level", config.logLevel);
    if (top.ok() && config.logLevel != "info" && config.logLevel != "warning" && config.logLevel != "error")
        top.Fail("log_level", "must be info, warning or error");
    if (const Json* facebook = top.Find("facebook")) {
        if (!facebook->is_object()) {
            top.Fail("facebook", "must be an object");
        } else {
            ConfigReader reader(*facebook, "facebook.", error);
            reader.Text("graph", config.facebook.graph);
            reader.Text("app_id", config.facebook.appId);
            reader.Text("app_secret", config.facebook.appSecret);
            if (reader.ok() && !IsAcceptedGraphAddress(config.facebook.graph))
                reader.Fail("graph", "must be an https address (or http on this machine's loopback)");
            if (reader.ok() && (config.facebook.appId.empty() || config.facebook.appSecret.empty()))
                reader.Fail("app_id", "and \"app_secret\" are both needed");
        }
    }
    ReadGames(top, config, error);
    ReadTournaments(top, config, error);
    ReadAchievements(top, config, error);
    if (top.ok() && (config.certificateFile.empty() || config.keyFile.empty()))
        top.Fail("certificate_file", "and \"key_file\" are both needed (the server speaks only HTTPS)");
    if (!top.ok())
        return false;
    config.certificateFile = Resolve(config.certificateFile, baseFolder);
    config.keyFile = Resolve(config.keyFile, baseFolder);
    config.mailFolder = Resolve(config.mailFolder, baseFolder);
    config.store.sqlitePath = Resolve(config.store.sqlitePath, baseFolder);
    return true;
}

bool LoadConfig(const std::string& path, ServerConfig& config, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    // Copies the whole file into memory; an empty file yields an empty text, which goes on to the
    // parser.
    text << file.rdbuf();
    const std::string base = std::filesystem::path(path).parent_path().string();
    // A bare file name such as "server.json" has no parent folder, so "." stands in for it and
    // relative paths start from the working directory.
    if (!ParseConfig(text.str(), base.empty() ? "." : base, config, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace services
