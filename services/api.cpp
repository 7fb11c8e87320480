/*
 * Turns one request into one answer and keeps the sign-in state behind it. Handle deals with a
 * browser's preflight itself and sends other requests through Answer, which turns exceptions into
 * a 500 or 503, to Route, which picks the service by the first part of the path. The services call
 * Authorize before work that needs a credential, and a sign-in ends in OpenSession. Tokens and
 * one-time codes reach the tables only as digests. CodeLimits has to run before a counter in
 * code_limits is raised, because it creates the row and restarts an old window.
 */
#include "services/api.h"

#include <ctime>

#include "platform/engine/log.h"
#include "services/cross_origin.h"
#include "services/crypto.h"
#include "services/mail.h"

namespace services {

using platform::Json;

// UserJson reads these columns by position, from 0 for id to 8 for ip_address, so a column added
// or moved here must be added or moved there too. SignIn selects two more columns in front of them
// and cuts those off again.
const char* const kUserColumns =
    "id, email, first_name, last_name, nick_name, gender, profile_picture_path, thumbnail_picture_path, "
    "ip_address";

namespace {

// An expired token that has been renewed may be renewed again for this long, so that requests
// that were in flight with it when it expired each get a token too.
constexpr std::int64_t kRenewedGraceSeconds = 30;
// Expired sessions and codes are deleted at most this often.
constexpr std::int64_t kPurgeEverySeconds = 600;

// Makes "user/create/" and "user/create" the same call for Route. A text of slashes alone becomes
// empty.
std::string_view StripSlashes(std::string_view path) {
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

}  // namespace

ApiResponse BusyAnswer() {
    ApiResponse answer = ErrorAnswer(503, "the server is busy: try again in a moment");
    answer.headers.emplace_back("Retry-After", "1");
    return answer;
}

// The code in the body may differ from the HTTP status: with status 404 and code "300" the client
// reads "300" in the body of a 404. Without a code the status is written as text, "404".
ApiResponse ErrorAnswer(int status, std::string_view message, std::string_view code) {
    Json body = Json::object();
    body["code"] = code.empty() ? std::to_string(status) : std::string(code);
    body["error"] = std::string(message);
    ApiResponse answer;
    answer.status = status;
    answer.body = platform::WriteJson(body);
    return answer;
}

ApiResponse JsonAnswer(const Json& body, int status) {
    ApiResponse answer;
    answer.status = status;
    answer.body = platform::WriteJson(body);
    return answer;
}

Json UserJson(const SqlRow& row) {
    Json user = Json::object();
    user["id"] = Cell(row, 0);
    user["email"] = Cell(row, 1);
    user["firstName"] = Cell(row, 2);
    user["lastName"] = Cell(row, 3);
    user["nickName"] = Cell(row, 4);
    user["gender"] = Cell(row, 5);
    user["profilePicturePath"] = Cell(row, 6);
    user["thumbnailPicturePath"] = Cell(row, 7);
    user["ipAddress"] = Cell(row, 8);
    // No column stands behind the role: every account gets the same text.
    user["role"] = "Player";
    return user;
}

// The configuration is kept by reference, like the store, so it must outlive the api too. An empty
// clock is replaced by the system time. The dummy hash is made with the cost that new passwords
// get, so that checking it is comparable work to checking a real one.
ServiceApi::ServiceApi(const ServerConfig& config, Store& store, std::function<std::int64_t()> clock,
                       FacebookChecker facebook)
    : config_(config),
      store_(store),
      clock_(clock ? std::move(clock) : [] { return static_cast<std::int64_t>(std::time(nullptr)); }),
      facebook_(std::move(facebook)),
      mailer_(std::make_unique<Mailer>(config.mailFolder, config.mailFrom)),
      dummyHash_(HashPassword(RandomHex(16), config.passwordCost)),
      hashGate_(config.hashesAtOnce, config.hashQueue) {}

// Defined here, where mail.h is included: api.h only declares Mailer, and a unique_ptr needs the
// complete type to delete it.
ServiceApi::~ServiceApi() = default;

ApiResponse ServiceApi::Handle(const ApiRequest& request) {
    // Preflights are taken out first because they are OPTIONS requests, which Route would refuse
    // with 405.
    if (IsPreflight(request.method, request.origin, request.preflightMethod))
        return PreflightAnswer(config_.allowedOrigins, request);
    ApiResponse answer = Answer(request);
    // Error answers pass through here as well, since Answer has already turned exceptions into
    // answers. Without these headers a browser keeps the error from a page of another origin.
    AddCrossOriginHeaders(config_.allowedOrigins, request.origin, answer);
    return answer;
}

ApiResponse ServiceApi::Answer(const ApiRequest& request) {
    try {
        return Route(request);
    } catch (const StoreError& e) {
        // The details go to the log, and the client gets a fixed text. Only Unavailable becomes a
        // 503, which tells the client that a later try may work.
        platform::Log::Error(std::string("services: storage: ") + e.what());
        if (e.kind() == StoreError::Kind::Unavailable)
            return ErrorAnswer(503, "the storage cannot be reached");
        return ErrorAnswer(500, "the server had a problem");
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("services: ") + e.what());
        return ErrorAnswer(500, "the server had a problem");
    }
}

// For "/users/user/create/" the service is "users" and the rest "user/create". For "/users" the
// rest is empty, which matches no call of the users service and ends in its 404.
ApiResponse ServiceApi::Route(const ApiRequest& request) {
    if (request.body.size() > config_.maxBodyBytes)
        return ErrorAnswer(413, "the body is too large");
    if (request.method != "GET" && request.method != "POST")
        return ErrorAnswer(405, "only GET and POST are served");
    std::string_view path = request.path;
    if (path.empty() || path.front() != '/')
        return ErrorAnswer(404, "no such call");
    path.remove_prefix(1);
    const std::size_t slash = path.find('/');
    const std::string_view service = path.substr(0, slash);
    const std::string_view rest =
        StripSlashes(slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1));
    // Refused before a service runs, so the store is not touched; the games service alone goes on
    // answering.
    if (config_.maintenance && service != "games")
        return ErrorAnswer(503, "the service is down for maintenance");
    if (service == "users")
        return Users(request, rest);
    if (service == "games")
        return Games(request, rest);
    if (service == "tournaments")
        return Tournaments(request, rest);
    if (service == "achievements")
        return Achievements(request, rest);
    if (service == "analytics")
        return Analytics(request, rest);
    return ErrorAnswer(404, "no such call");
}

std::optional<ApiResponse> ServiceApi::Authorize(const ApiRequest& request, Access access, Caller& caller) {
    if (access == Access::Public)
        return std::nullopt;
    const std::string_view header = request.authorization;
    constexpr std::string_view kBasic = "Basic ";
    constexpr std::string_view kBearer = "Bearer ";
    if (header.starts_with(kBasic)) {
        if (!SameText(header.substr(kBasic.size()), config_.basicCredential))
            return ErrorAnswer(401, "the client credential is not valid");
        // The Basic credential stands for the client program and names no account, so there is no
        // userId to hand on.
        if (access == Access::User)
            return ErrorAnswer(401, "this call needs a signed-in account");
        return std::nullopt;
    }
    if (!header.starts_with(kBearer) || header.size() == kBearer.size())
        return ErrorAnswer(401, "the call carries no credential");
    // The client keeps its last token after signing out and sends it on every call, so the calls
    // that need no account take any token; the account's own calls check it.
    if (access == Access::Client)
        return std::nullopt;
    // The table holds digests only, so the token sent has to be digested before it can be looked
    // up.
    const std::string hash = Digest(header.substr(kBearer.size()));
    const SqlRows rows =
        store_.Run("SELECT user_id, expires_at, renew_until FROM sessions WHERE token_hash = ?", {hash});
    if (rows.empty())
        return ErrorAnswer(401, "the token is not valid");
    const std::int64_t now = Now();
    // Live means expires_at is later than now: in the very second of expires_at the token already
    // needs renewal.
    if (CellInt(rows[0], 1) > now) {
        caller.userId = Cell(rows[0], 0);
        return std::nullopt;
    }
    // A token can still be renewed in the second of renew_until itself; after that its row has no
    // more use and is deleted.
    if (CellInt(rows[0], 2) < now) {
        store_.Run("DELETE FROM sessions WHERE token_hash = ?", {hash});
        return ErrorAnswer(401, "the token has expired for good: sign in again");
    }
    const std::string token = RandomHex(32);
    store_.Run("INSERT INTO sessions (token_hash, user_id, expires_at, renew_until) VALUES (?, ?, ?, ?)",
               {Digest(token), Cell(rows[0], 0), now + config_.tokenLifetimeSeconds,
                now + config_.renewalWindowSeconds});
    // The old row stays for requests still in flight, but its renewal time is only ever cut, not
    // extended. Renewed at 1000 with a renew_until of 5000, it gets 1030. A second request at 1010
    // also receives a token but leaves 1030 alone, since 1030 is not above 1040. From 1031 on the
    // old token is refused.
    store_.Run("UPDATE sessions SET renew_until = ? WHERE token_hash = ? AND renew_until > ?",
               {now + kRenewedGraceSeconds, hash, now + kRenewedGraceSeconds});
    Json body = Json::object();
    body["code"] = "440";
    body["error"] = "the token has expired; repeat the call with the new token";
    body["token"] = token;
    return JsonAnswer(body, 440);
}

std::string ServiceApi::OpenSession(const std::string& userId) {
    const std::int64_t now = Now();
    // lastPurge_ starts at 0, so the first sign-in after a start purges. Two threads may both pass
    // this test; the second then merely repeats the deletes. Sessions go by renew_until, not
    // expires_at, because an expired token may still be renewed.
    if (now - lastPurge_.load() > kPurgeEverySeconds) {
        lastPurge_ = now;
        store_.Run("DELETE FROM sessions WHERE renew_until < ?", {now});
        store_.Run("DELETE FROM codes WHERE expires_at < ?", {now});
    }
    // A limit of 0 or less means no limit. Expired sessions that could still be renewed do not
    // count.
    if (config_.maxSessionsPerAccount > 0) {
        const SqlRows live =
            store_.Run("SELECT COUNT(*) FROM sessions WHERE user_id = ? AND expires_at > ?", {userId, now});
        if (!live.empty() && CellInt(live[0], 0) >= config_.maxSessionsPerAccount)
            return {};
    }
    const std::string token = RandomHex(32);
    store_.Run("INSERT INTO sessions (token_hash, user_id, expires_at, renew_until) VALUES (?, ?, ?, ?)",
               {Digest(token), userId, now + config_.tokenLifetimeSeconds,
                now + config_.tokenLifetimeSeconds + config_.renewalWindowSeconds});
    return token;
}

// Codes mailed and wrong codes typed per account and purpose are counted over an hour, whatever
// code they were for: asking for a new code gives no new guesses.
constexpr std::int64_t kCodeWindowSeconds = 3600;
// Both limits are compared with >=: five codes are mailed in a window and the sixth is refused,
// and after ten wrong codes even the right one is.
constexpr std::int64_t kCodesMailedPerWindow = 5;
constexpr std::int64_t kWrongCodesPerWindow = 10;

// One statement creates the row, restarts it when its window is over, or leaves it alone. With a
// window_start of 1000, a call at 4599 keeps the counts, as 1000 <= 999 is false; a call at 4600
// sets both to 0 and starts a window there.
ServiceApi::CodeLimit ServiceApi::CodeLimits(const std::string& userId, const std::string& purpose) {
    store_.Run(
        "INSERT INTO code_limits (user_id, purpose, window_start, mailed, wrong) VALUES (?, ?, ?, 0, 0) "
        "ON CONFLICT (user_id, purpose) DO UPDATE SET window_start = excluded.window_start, mailed = 0, "
        "wrong = 0 WHERE code_limits.window_start <= ?",
        {userId, purpose, Now(), Now() - kCodeWindowSeconds});
    const SqlRows rows = store_.Run("SELECT mailed, wrong FROM code_limits WHERE user_id = ? AND purpose = ?",
                                    {userId, purpose});
    if (rows.empty())
        return {};
    return {CellInt(rows[0], 0), CellInt(rows[0], 1)};
}

ServiceApi::MailOutcome ServiceApi::MailCode(const std::string& userId, const std::string& email,
                                             const std::string& purpose) {
    if (CodeLimits(userId, purpose).mailed >= kCodesMailedPerWindow)
        return MailOutcome::TooMany;
    // Counted before the mail is written, so a failed mail uses up one of the five too.
    store_.Run("UPDATE code_limits SET mailed = mailed + 1 WHERE user_id = ? AND purpose = ?",
               {userId, purpose});
    const std::string code = RandomDigits(8);
    // An account has one code for each purpose. A new code replaces the old one and starts again
    // at 0 attempts, while the wrong count in code_limits runs on.
    store_.Run(
        "INSERT INTO codes (user_id, purpose, code_hash, expires_at, attempts) VALUES (?, ?, ?, ?, 0) "
        "ON CONFLICT (user_id, purpose) DO UPDATE SET code_hash = excluded.code_hash, "
        "expires_at = excluded.expires_at, attempts = 0",
        {userId, purpose, Digest(code), Now() + config_.codeLifetimeSeconds});
    // Whole minutes, rounded down: 900 seconds give 15, and 90 give 1.
    const std::string minutes = std::to_string(config_.codeLifetimeSeconds / 60);
    std::string subject, text;
    if (purpose == "reset") {
        subject = "Caminhos: your code for a new password";
        text = "Someone asked for a new password for the Caminhos account of this address.\r\n\r\nCode: " +
               code + "\r\n\r\nThe code works once, for " + minutes +
               " minutes. Enter it with your new password on the server's page /users/user/newpassword "
               "(or send it in a POST to that address). If you did not ask for it, do nothing: your password "
               "stays as it was.\r\n";
    } else {
        subject = "Caminhos: confirm your e-mail address";
        text =
            "Welcome to Caminhos. To confirm this address, enter this code on the server's page "
            "/users/user/activate:\r\n\r\nCode: " +
            code + "\r\n\r\nThe code works once, for " + minutes + " minutes.\r\n";
    }
    if (mailer_->Send(email, subject, text))
        return MailOutcome::Sent;
    platform::Log::Error("services: the mail folder " + config_.mailFolder + " cannot be written");
    // Nobody received this code, so its row is taken away again.
    store_.Run("DELETE FROM codes WHERE user_id = ? AND purpose = ?", {userId, purpose});
    return MailOutcome::Failed;
}

// Two limits work together: attempts belongs to one code and stops at five, while wrong counts
// over all codes of the window. A refusal gives false without the reason.
bool ServiceApi::SpendCode(const std::string& userId, const std::string& purpose, const std::string& code) {
    constexpr std::int64_t kMaxAttempts = 5;
    const SqlRows rows =
        store_.Run("SELECT code_hash, expires_at, attempts FROM codes WHERE user_id = ? AND purpose = ?",
                   {userId, purpose});
    if (rows.empty())
        return false;
    if (CodeLimits(userId, purpose).wrong >= kWrongCodesPerWindow)
        return false;
    if (CellInt(rows[0], 1) < Now() || CellInt(rows[0], 2) >= kMaxAttempts) {
        store_.Run("DELETE FROM codes WHERE user_id = ? AND purpose = ?", {userId, purpose});
        return false;
    }
    // The delete at the end asks for this same hash. If MailCode has replaced the code in the
    // meantime, no row matches, the call gives false and the new code stays usable.
    const std::string hash = Cell(rows[0], 0);
    if (!SameText(Digest(code), hash)) {
        store_.Run("UPDATE codes SET attempts = attempts + 1 WHERE user_id = ? AND purpose = ?",
                   {userId, purpose});
        store_.Run("UPDATE code_limits SET wrong = wrong + 1 WHERE user_id = ? AND purpose = ?",
                   {userId, purpose});
        return false;
    }
    // Deleting the row that holds this very code spends it once, even with two requests at once.
    return !store_
                .Run(
                    "DELETE FROM codes WHERE user_id = ? AND purpose = ? AND code_hash = ? RETURNING user_id",
                    {userId, purpose, hash})
                .empty();
}

}  // namespace services
