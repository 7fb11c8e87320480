#pragma once
// Facebook, as far as the game needs it: initialise, log in with read permissions (through the
// system browser, the answer coming back to a one-time listener on this machine's loopback), the
// access token, Graph API requests over HTTPS, and log out. Without an app id it is not
// configured: initialising fails and every button that needs it says it is not available.
//
//   platform::facebook::Facebook::Init(settings, [] { ... });
//   Facebook::LogInWithReadPermissions({"email"}, [](const LoginResult& r) { ... });
//   Facebook::API("me?fields=id,name,email", [](const GraphResult& r) { ... r.rawResult ... });
//
// Everything runs on the main thread: the listener is polled once a frame, like the HTTP client.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/http/http_client.h"

namespace platform::facebook {

struct FacebookSettings {
    std::string appId;  // empty: Facebook is not configured
    std::string graphUrl = "https://graph.facebook.com/";
    std::string dialogUrl = "https://www.facebook.com/dialog/oauth";
};

struct LoginResult {
    std::string error;  // not empty: the login failed
    bool cancelled = false;
    std::string accessToken;
};

struct GraphResult {
    std::string error;  // not empty: the request failed
    std::string rawResult;
};

class Facebook : public Subsystem {
  public:
    static Facebook& Get();  // the current engine's (made on first use)

    static bool IsConfigured();
    static bool IsInitialized();
    // Initialises with the settings; `onInitComplete` is called at once, initialised or not (it
    // is not when no app id is set).
    static void Init(const FacebookSettings& settings, const std::function<void()>& onInitComplete);
    static void ActivateApp();
    // Opens the sign-in page in the browser and waits (polling each frame, up to five minutes)
    // for its answer on a loopback address.
    static void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                         std::function<void(const LoginResult&)> callback);
    static bool IsLoggedIn();
    static std::string AccessToken();
    // A Graph API GET ("me?fields=id,name,email"), the token sent in the Authorization header.
    static void API(const std::string& query, std::function<void(const GraphResult&)> callback);
    // Asks the Graph API whether the token still works; the callback gets the token, or an error.
    static void RefreshCurrentAccessToken(std::function<void(const LoginResult&)> callback);
    static void LogOut();
    // Forgets the initialisation (a later Init starts afresh); tests use it.
    static void Reset();

    ~Facebook() override;
    void OnBeginFrame() override;

    // The loopback address of the sign-in listener while a login waits (tests drive it).
    std::string RedirectUrl() const;

  private:
    struct Listener;
    void FinishLogin(const LoginResult& result);

    FacebookSettings settings_;
    bool initialized_ = false;
    std::string accessToken_;
    std::unique_ptr<Listener> listener_;
    std::function<void(const LoginResult&)> loginCallback_;
    struct PendingGraph {
        HttpOperationPtr operation;
        std::function<void(const GraphResult&)> callback;
    };
    std::vector<PendingGraph> pending_;
};

}  // namespace platform::facebook
