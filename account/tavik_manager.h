#pragma once
// The entry point of the client of the online services: the settings, the service objects, the
// headers of every request (the stored token, or the game's Basic credential), and what every
// service shares: the expired-token test, the unauthorized event and the clean-up of JSON texts.
//
// The request pattern of every service (ServiceBase): one routine per call; the call's routine is
// started again through `autoCalls` after a token renewal (440 with a new "token"), at most
// kMaxRenewals times in a row for one call, then the call fails; every other error answer raises
// the call's failure event (through `errorCallbacks`) with the status line, and 401 also raises
// onUnauthorized. A request that gets no answer, an answer that is not JSON or lacks what the call
// needs, fail the same way with a text in words, never a crash.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "account/services_config.h"
#include "account/user.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"

namespace TavikModule {

class UserServices;
class AchievementServices;
class TournamentServices;

class TavikManager : public platform::Component {
  public:
    static constexpr const char* TOKEN_PREFS_KEY = "TavikToken";
    static constexpr int kMaxRenewals = 3;

    std::string gameId = "caminhos";
    bool IncludeUserServices = true;
    bool IncludeAchievementServices = true;
    bool includeTournamentServices = true;

    platform::Event<> onUnauthorized;

    // The services' addresses and credential for the whole run (the app reads the file). The game
    // id follows the configuration's game code.
    static void Configure(const ServicesConfig& config);
    static const ServicesConfig& Config();
    // The account can be used: a configuration was read.
    static bool Available() { return Config().available; }

    // The manager, found among the loaded objects or made on a kept-alive object; none without a
    // running engine.
    static TavikManager* instance();
    static UserServices* userServices();
    static AchievementServices* achievementServices();
    static TournamentServices* tournamentServices();

    static platform::HttpHeaders GetHeaders();
    // Sends a request to one of the services, trusting the configuration's CA file.
    static platform::HttpOperationPtr Send(platform::HttpRequest request);
    static bool CheckExpiredToken(const std::string& errorCode);
    void CheckUnauthorized(const std::string& errorCode);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static TavikManager* instance_;
    UserServices* users_ = nullptr;
    AchievementServices* achievements_ = nullptr;
    TournamentServices* tournaments_ = nullptr;
};

// The parts every service shares, keyed by its own enumeration of calls.
template <class Call>
class ServiceBase : public platform::Component {
  public:
    using Body = std::optional<std::string>;
    // Starts a call's routine with an address and a body; the third argument counts the token
    // renewals so far for this call.
    using AutoCall = std::function<void(const std::string& url, const Body& body, int renewals)>;
    using ErrorCallback = std::function<void(const std::string& error)>;

    std::map<Call, AutoCall> autoCalls;
    std::map<Call, ErrorCallback> errorCallbacks;

  protected:
    // What a call does with a successful answer; returns the failure text when the answer lacks
    // what it needs, or empty.
    using Success = std::function<std::string(const platform::Json& answer)>;

    // The shared routine: headers at this moment, the request, the wait, ManageError, the parse.
    platform::Routine Request(Call call, std::string errorMessage, std::string url, Body body, int renewals,
                              Success success);

    // True when the answer was an error and has been dealt with (renewed and repeated, or failed).
    bool ManageError(Call call, const std::string& errorMessage, const platform::HttpOperation& request,
                     const std::string& url, const Body& postData, int renewals,
                     bool raiseUnauthorized = true);

    // Stores the token of a 440 answer; false when the answer has none or the limit is reached.
    static bool RenewToken(const platform::HttpOperation& request, int renewals);
    void Fail(Call call, const std::string& errorMessage, const std::string& error);
    // Starts a request routine now.
    static platform::HttpOperationPtr Send(const std::string& url, const Body& body);
};

}  // namespace TavikModule

#include "account/tavik_manager_impl.h"
