#include "account/analytics_manager.h"

#include "account/dynamic_values.h"
#include "account/kept_instance.h"
#include "account/login_manager.h"
#include "account/tavik_manager.h"
#include "front_end/common/version_tracker_from_file.h"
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
    Json body = Json::object();
    body["device"] = info.device;
    body["packageIdentifier"] = info.packageIdentifier;
    body["platform"] = info.platform;
    body["game"] = info.game;
    body["buildNumber"] = info.buildNumber;
    body["version"] = info.version;
    if (!info.user.empty())
        body["user"] = info.user;
    std::weak_ptr<State> weak = state_;
    PublisherAnalytics* self = this;
    WebConnector::Get();
    WebConnector::MakeCall(
        baseUrl_ + "session/create",
        [weak, self](const std::string& answer) {
            const std::shared_ptr<State> state = weak.lock();
            Json json;
            std::string error;
            if (!state || !platform::ParseJson(answer, json, error) || !json.is_object() ||
                !json.contains("session"))
                return;
            state->session = TavikModule::MemberText(json["session"]);
            std::vector<Pending> pending = std::move(state->pending);
            for (const Pending& p : pending)
                self->Send(p.kind, p.screen);
        },
        platform::WriteJson(body), TavikModule::TavikManager::GetHeaders());
}

void PublisherAnalytics::Post(const std::string& kind, const std::string& screen) {
    if (state_->session.empty()) {
        if (state_->pending.size() < AnalyticsManager::kMaxPending)
            state_->pending.push_back({kind, screen});
        return;
    }
    Send(kind, screen);
}

void PublisherAnalytics::Send(const std::string& kind, const std::string& screen) {
    Json body = Json::object();
    body["session"] = state_->session;
    if (kind == "screen")
        body["screen"] = screen;
    WebConnector::Get();
    WebConnector::MakeCall(baseUrl_ + "session/" + kind, {}, platform::WriteJson(body),
                           TavikModule::TavikManager::GetHeaders());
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
    if (!url.empty())
        backends.push_back(std::make_unique<PublisherAnalytics>(url));
    sceneLoaded_ = platform::SceneManager::SceneLoaded().Subscribe(
        [this](const platform::Scene& scene) { OnSceneLoaded(scene.name); });
}

void AnalyticsManager::OnDestroy() {
    platform::SceneManager::SceneLoaded().Unsubscribe(sceneLoaded_);
    if (instance_ == this)
        instance_ = nullptr;
}

void AnalyticsManager::StartSession() {
    if (running_ || !Consent() || backends.empty())
        return;
    SessionInfo info;
    if (TavikModule::LoginManager* login = TavikModule::LoginManager::instance();
        login && login->currentLoggedUser)
        info.user = login->currentLoggedUser->id;
    info.device = platform::device::DeviceIdentifier();
    const auto* values = Moray::DynamicValuesPlugin::DynamicValues::Get();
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
    EndSession();
    // No frame comes after this one: the end is sent now, waiting a moment for its answer.
    WebConnector::SendNowAndWait(1.0);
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
