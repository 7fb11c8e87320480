#pragma once
// The four services and the analytics sessions as one function from a request to an answer, kept
// apart from HTTP so the same code is served over TLS, fuzzed and tested. Paths:
//   /users/...  /games/...  /tournaments/...  /achievements/...  /analytics/...
// services/README.md gives every call, its answers and its error codes.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/json/json.h"
#include "services/config.h"
#include "services/store.h"

namespace services {

struct ApiRequest {
    std::string method;  // "GET" or "POST" (or a browser's preflight OPTIONS)
    std::string path;    // decoded, without the query
    std::vector<std::pair<std::string, std::string>> query;
    std::string authorization;  // the Authorization header, empty when absent
    std::string contentType;    // the Content-Type header, empty when absent
    std::string body;
    // A page's call from a browser: its Origin header, and a preflight's
    // Access-Control-Request-Method (services/cross_origin.h); empty when absent.
    std::string origin;
    std::string preflightMethod;
};

struct ApiResponse {
    int status = 200;
    std::string body;  // JSON, unless contentType says otherwise
    std::string contentType = "application/json; charset=utf-8";
    // Further headers of the answer (Retry-After, the page's security headers).
    std::vector<std::pair<std::string, std::string>> headers;
};

class Mailer;

class ServiceApi {
  public:
    // The store must outlive the api. The clock gives seconds since 1970 (tests move it).
    using FacebookChecker = std::function<FacebookIdentity(const FacebookSettings&, const std::string& fbId,
                                                           const std::string& token)>;
    ServiceApi(const ServerConfig& config, Store& store, std::function<std::int64_t()> clock = {},
               FacebookChecker facebook = CheckFacebookToken);
    ~ServiceApi();
    ServiceApi(const ServiceApi&) = delete;
    ServiceApi& operator=(const ServiceApi&) = delete;

    // Never throws: a failing store gives 500 (503 when it cannot be reached).
    ApiResponse Handle(const ApiRequest& request);

    const ServerConfig& config() const { return config_; }

  private:
    // Who is calling. Client: a request from a game client (the Basic credential, or any
    // Bearer token). User: a signed-in account (a Bearer token of a live session).
    enum class Access { Public, Client, User };
    struct Caller {
        std::string userId;
    };

    // The answer before its cross-origin headers.
    ApiResponse Answer(const ApiRequest& request);
    ApiResponse Route(const ApiRequest& request);
    // Nothing when the caller may go on; the answer to send otherwise (401, or 440 with a new token).
    std::optional<ApiResponse> Authorize(const ApiRequest& request, Access access, Caller& caller);

    ApiResponse Users(const ApiRequest& request, std::string_view path);
    ApiResponse Games(const ApiRequest& request, std::string_view path);
    ApiResponse Tournaments(const ApiRequest& request, std::string_view path);
    ApiResponse Achievements(const ApiRequest& request, std::string_view path);
    ApiResponse Analytics(const ApiRequest& request, std::string_view path);

    ApiResponse SignIn(const ApiRequest& request);
    ApiResponse SignInFacebook(const ApiRequest& request);
    ApiResponse CreateAccount(const ApiRequest& request);
    ApiResponse UpdateAccount(const ApiRequest& request, const Caller& caller);
    ApiResponse DeleteAccount(const ApiRequest& request, const Caller& caller);
    // Another account's e-mail and address are not shown: only the account itself sees them.
    ApiResponse FindAccount(std::string_view id, const Caller& caller);
    ApiResponse ResetPassword(const ApiRequest& request);
    ApiResponse NewPassword(const ApiRequest& request);
    // The page on which a person types the mailed code and a new password, and its answer.
    ApiResponse NewPasswordPage(const ApiRequest& request);
    ApiResponse Activate(const ApiRequest& request);

    // The answer of a successful sign-in of the account, or 409 when it holds as many live
    // sessions as it may.
    ApiResponse SignedIn(const SqlRow& user);
    // A new session for the account: its token, or the empty text when the account holds as
    // many live sessions as it may.
    std::string OpenSession(const std::string& userId);
    // Writes a one-time code for the account and mails it, unless the account had as many codes
    // mailed as it may this hour.
    enum class MailOutcome { Sent, Failed, TooMany };
    MailOutcome MailCode(const std::string& userId, const std::string& email, const std::string& purpose);
    // The codes mailed and the wrong codes typed for the account this hour (a new hour starts
    // them again).
    struct CodeLimit {
        std::int64_t mailed = 0, wrong = 0;
    };
    CodeLimit CodeLimits(const std::string& userId, const std::string& purpose);
    // Checks and spends a one-time code; false when it is wrong, used up or expired.
    bool SpendCode(const std::string& userId, const std::string& purpose, const std::string& code);

    std::int64_t Now() const { return clock_(); }

    // The remote configuration's answer of each application: for any build, and for each build
    // that has values of its own.
    struct GameAnswer {
        std::string anyBuild;
        std::unordered_map<std::string, std::string> builds;
    };
    using GameAnswers = std::unordered_map<std::string, GameAnswer>;
    std::shared_ptr<const GameAnswers> LoadGameAnswers();

    const ServerConfig& config_;
    Store& store_;
    std::function<std::int64_t()> clock_;
    FacebookChecker facebook_;
    std::unique_ptr<Mailer> mailer_;
    // Checked when an e-mail has no account (or no password), so a wrong e-mail costs what a
    // wrong password costs.
    std::string dummyHash_;
    std::atomic<std::int64_t> lastPurge_{0};
    HashGate hashGate_;
    std::mutex gameAnswersMutex_;
    std::shared_ptr<const GameAnswers> gameAnswers_;  // set once, then kept
    std::atomic<const GameAnswers*> readyGameAnswers_{nullptr};
};

// The JSON answer of an error: {"code": "<code>", "error": message}.
ApiResponse ErrorAnswer(int status, std::string_view message, std::string_view code = {});
// 503 with Retry-After: every password hash of the moment is taken.
ApiResponse BusyAnswer();
ApiResponse JsonAnswer(const platform::Json& body, int status = 200);
// The account's JSON as the client reads it (never its password or hash).
platform::Json UserJson(const SqlRow& row);
// The columns UserJson reads, in its order.
extern const char* const kUserColumns;

}  // namespace services
