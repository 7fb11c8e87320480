/*
 * Reports play sessions to a set of back ends once the player has consented. AnalyticsManager
 * turns scene loads, pauses and the quit into back end calls, and PublisherAnalytics turns those
 * into POST requests queued on WebConnector. A session must first be created; the id in its answer
 * goes into every later event. The session's State is shared between the back end and its
 * callbacks, which hold it weakly, so an answer for a replaced session is ignored.
 */
#include "account/analytics_manager.h"

#include <chrono>
#include <thread>

#include "front_end/common/version_tracker_from_file.h"

#include "account/dynamic_values.h"
#include "account/kept_instance.h"
#include "account/login_manager.h"
#include "account/tavik_manager.h"
#include "platform/device/device.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"

namespace Analytics {

using Moray::DynamicValuesPlugin::WebConnector;
using platform::Json;

// --- the publisher back end ------------------------------------------------------------------

void PublisherAnalytics::StartSession(const SessionInfo& info) {
    state_ = std::make_shared<State>();  // a new session forgets what the last one had waiting
    state_->baseUrl = baseUrl_;
    Json body = Json::object();
    body["device"] = info.device;
    body["packageIdentifier"] = info.packageIdentifier;
    body["platform"] = info.platform;
    body["game"] = info.game;
    body["buildNumber"] = info.buildNumber;
    body["version"] = info.version;
    if (!info.user.empty())
        body["user"] = info.user;
    // The queued handler may outlive this session. Once state_ is replaced, the lock fails and a
    // late id can't end up in the new session.
    std::weak_ptr<State> weak = state_;
    WebConnector::Get();
    WebConnector::MakeCall(
        baseUrl_ + "session/create",
        [weak](const std::string& answer) {
            const std::shared_ptr<State> state = weak.lock();
            Json json;
            std::string error;
            if (!state || !platform::ParseJson(answer, json, error) || !json.is_object() ||
                !json.contains("session"))
                return;
            state->session = TavikModule::MemberText(json["session"]);
            // Starts sending the events that gathered while the id was on its way.
            Pump(state);
        },
        platform::WriteJson(body), TavikModule::TavikManager::GetHeaders());
}

// When 100 events are waiting, a new one is dropped and the older ones stay. The event in flight
// has already left the list and doesn't count.
void PublisherAnalytics::Post(const std::string& kind, const std::string& screen) {
    if (state_->pending.size() < AnalyticsManager::kMaxPending)
        state_->pending.push_back({kind, screen});
    Pump(state_);
}

std::string PublisherAnalytics::EventBody(const State& state, const Pending& event) {
    Json body = Json::object();
    body["session"] = state.session;
    if (event.kind == "screen")
        body["screen"] = event.screen;
    return platform::WriteJson(body);
}

// Sends the oldest waiting event if there is a session id and no other event is in flight. With
// "pause" and "resume" waiting, "pause" goes out and "resume" stays until the first request has
// finished and calls Pump again.
void PublisherAnalytics::Pump(const std::shared_ptr<State>& state) {
    if (state->session.empty() || state->inFlight || state->pending.empty())
        return;
    // Copied, because the erase below would leave a reference to the front element invalid.
    const Pending event = state->pending.front();
    state->pending.erase(state->pending.begin());
    state->inFlight = true;
    std::weak_ptr<State> weak = state;
    // Serves as both the answer and the failure handler. A failed event is not sent again, but it
    // still clears inFlight, so the events behind it are not held up.
    const auto next = [weak] {
        if (const std::shared_ptr<State> live = weak.lock()) {
            live->inFlight = false;
            Pump(live);
        }
    };
    // MakeCall only adds to a list; the connector must exist for its Update to send anything.
    WebConnector::Get();
    WebConnector::MakeCall(
        state->baseUrl + "session/" + event.kind, [next](const std::string&) { next(); },
        EventBody(*state, event), TavikModule::TavikManager::GetHeaders(), next);
}

// Sends the end directly instead of through WebConnector, whose queue is only emptied by a frame's
// Update. Without a session id there is nothing to end.
void PublisherAnalytics::EndSessionNow() {
    if (state_->session.empty())
        return;
    platform::HttpRequest request;
    request.url = baseUrl_ + "session/end";
    request.body = EventBody(*state_, {"end", {}});
    request.headers = TavikModule::TavikManager::GetHeaders();
    const platform::HttpOperationPtr operation = TavikModule::TavikManager::Send(request);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!operation->Done() && std::chrono::steady_clock::now() < until) {
        // The loop drives the HTTP client itself, since no frame will do it; the short sleep keeps
        // the wait from using a whole core.
        platform::HttpClient::Get().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Clears the id and the waiting events, and cuts off callbacks still holding the old state.
    state_ = std::make_shared<State>();
}

// --- the manager -----------------------------------------------------------------------------

AnalyticsManager* AnalyticsManager::instance_ = nullptr;

AnalyticsManager* AnalyticsManager::instance() {
    return TavikModule::FindOrMakeKept(instance_, "AnalyticsManager");
}

bool AnalyticsManager::Consent() {
    return platform::PlayerPrefs::GetInt(CONSENT_PREFS_KEY, 0) != 0;
}

void AnalyticsManager::SetConsent(bool agreed) {
    // Written before StartSession is called, because that checks Consent() and would otherwise
    // return at once.
    platform::PlayerPrefs::SetInt(CONSENT_PREFS_KEY, agreed ? 1 : 0);
    AnalyticsManager* manager = instance();
    if (!manager)
        return;
    if (agreed)
        manager->StartSession();
    else
        manager->EndSession();
}

void AnalyticsManager::Awake() {
    if (!instance_)
        instance_ = this;
    const std::string url = TavikModule::TavikManager::Config().analyticsUrl;
    if (!url.empty()) {
        auto made = std::make_unique<PublisherAnalytics>(url);
        // A plain pointer to an object that backends owns. It stays valid when the vector grows,
        // since only the unique_ptr moves.
        publisher = made.get();
        backends.push_back(std::move(made));
    }
    // The handler captures this, so OnDestroy has to unsubscribe it.
    sceneLoaded_ = platform::SceneManager::SceneLoaded().Subscribe(
        [this](const platform::Scene& scene) { OnSceneLoaded(scene.name); });
}

void AnalyticsManager::OnDestroy() {
    platform::SceneManager::SceneLoaded().Unsubscribe(sceneLoaded_);
    if (instance_ == this)
        instance_ = nullptr;
}

// Does nothing when a session is running, consent is missing or no back end exists, so it can be
// called again at any time. It gathers the session's details, starts each back end and then
// reports the scene already on screen.
void AnalyticsManager::StartSession() {
    if (running_ || !Consent() || backends.empty())
        return;
    SessionInfo info;
    if (TavikModule::LoginManager* login = TavikModule::LoginManager::instance();
        login && login->currentLoggedUser)
        info.user = login->currentLoggedUser->id;
    info.device = platform::device::DeviceIdentifier();
    const auto* values = Moray::DynamicValuesPlugin::DynamicValues::Get();
    // The id from the remote configuration wins; the configured game code stands in while that id
    // is empty.
    info.game = values && !values->GetGameId().empty() ? values->GetGameId()
                                                       : TavikModule::TavikManager::Config().gameCode;
    info.packageIdentifier = platform::device::PackageIdentifier();
    info.platform = platform::device::kPlatformName;
    info.buildNumber = "0";
    info.version = "0";
    if (const auto versions = platform::Resources::LoadText("versions"))
        VersionTrackerFromFile::ParseVersions(*versions, info.version, info.buildNumber);
    for (const auto& backend : backends)
        backend->StartSession(info);
    // Set before the OnSceneLoaded call below, which ignores scenes while no session is running.
    running_ = true;
    paused_ = false;
    const std::string scene = platform::SceneManager::GetActiveScene().name;
    if (!scene.empty())
        OnSceneLoaded(scene);
}

void AnalyticsManager::EndSession() {
    if (!running_)
        return;
    for (const auto& backend : backends)
        backend->EndSession();
    running_ = false;
}

void AnalyticsManager::OnApplicationQuit() {
    if (!running_)
        return;
    // No frame comes after this one: each back end ends now; the publisher's waits a moment for
    // its answer.
    for (const auto& backend : backends) {
        if (backend.get() == publisher)
            publisher->EndSessionNow();
        else
            backend->EndSession();
    }
    running_ = false;
}

void AnalyticsManager::OnSceneLoaded(const std::string& name) {
    if (!running_)
        return;
    for (const auto& backend : backends)
        backend->Screen(name);
}

void AnalyticsManager::Update() {
    // The game is paused while the time scale is 0 (the in-game options).
    const bool paused = platform::Time::TimeScale() == 0.0f;
    // Only a change is reported: going from scale 1 to 0 sends one pause, further frames at 0 send
    // nothing, and the return to 1 sends one resume. A slowed game, at 0.5 say, doesn't count as
    // paused.
    if (!running_ || paused == paused_)
        return;
    paused_ = paused;
    for (const auto& backend : backends) {
        if (paused)
            backend->Pause();
        else
            backend->Resume();
    }
}

}  // namespace Analytics
