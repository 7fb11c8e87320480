#pragma once
// The game's analytics: a session on the publisher's sessions service (our own server's
// "analytics/" service) opened when the game starts, the active screen on every scene load, the
// pauses and resumptions of the game, and the session's end when the game quits. Nothing is sent
// until the player agrees (a preference the settings screen switches), and nothing names the
// player beyond the account id.
//
// Each place the figures go is an AnalyticsBackend; Facebook's app events and the third-party
// analytics kit have no library here, and adding one is one more backend in one file.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace Analytics {

struct SessionInfo {
    std::string user;  // the account id, or empty
    std::string device;
    std::string game;
    std::string packageIdentifier;
    std::string platform;
    std::string buildNumber;
    std::string version;
};

class AnalyticsBackend {
  public:
    virtual ~AnalyticsBackend() = default;
    virtual void StartSession(const SessionInfo& session) = 0;
    virtual void Screen(const std::string& name) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void EndSession() = 0;
};

// The publisher back end: posts to the analytics service through the request queue, one event at
// a time so that the server records them in their order. What comes before the session's id has
// arrived waits for it (up to a hundred events).
class PublisherAnalytics : public AnalyticsBackend {
  public:
    explicit PublisherAnalytics(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {}
    void StartSession(const SessionInfo& session) override;
    void Screen(const std::string& name) override { Post("screen", name); }
    void Pause() override { Post("pause", {}); }
    void Resume() override { Post("resume", {}); }
    void EndSession() override { Post("end", {}); }
    // The game is quitting and no frame will come: the end goes now, waiting up to a second.
    void EndSessionNow();
    const std::string& Session() const { return state_->session; }

  private:
    struct Pending {
        std::string kind, screen;
    };
    struct State {
        std::string baseUrl;
        std::string session;
        std::vector<Pending> pending;
        bool inFlight = false;
    };
    void Post(const std::string& kind, const std::string& screen);
    static void Pump(const std::shared_ptr<State>& state);
    static std::string EventBody(const State& state, const Pending& event);
    std::string baseUrl_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class AnalyticsManager : public platform::Component {
  public:
    static constexpr const char* CONSENT_PREFS_KEY = "AnalyticsConsent";
    static constexpr std::size_t kMaxPending = 100;

    // Whether the player agreed to send the figures (off until then).
    static bool Consent();
    // The settings screen's switch: agreeing starts a session now; refusing ends it.
    static void SetConsent(bool agreed);

    static AnalyticsManager* instance();

    std::vector<std::unique_ptr<AnalyticsBackend>> backends;
    PublisherAnalytics* publisher = nullptr;  // among the back ends, when configured
    bool SessionRunning() const { return running_; }

    // Starts the session (when the player agreed and a back end is configured).
    void StartSession();
    void EndSession();

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

  private:
    void OnSceneLoaded(const std::string& name);
    bool running_ = false;
    bool paused_ = false;
    platform::Subscription sceneLoaded_;
    static AnalyticsManager* instance_;
};

}  // namespace Analytics
