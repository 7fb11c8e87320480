/*
 * Holds the run's service settings and the single manager object through which the service
 * components are reached. Settings live apart from the manager, so they can be stored before it
 * exists; it copies the game code when it wakes. Requests take their headers and CA file from here
 * at the moment they are made.
 */
#include "account/tavik_manager.h"

#include "account/achievement_services.h"
#include "account/kept_instance.h"
#include "account/tournament_services.h"
#include "account/user_services.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace TavikModule {

TavikManager* TavikManager::instance_ = nullptr;

namespace {
// Built on first use, so it is ready however early it is called. Config() returns a reference to
// this same object, so a later Configure shows through references already held.
ServicesConfig& ConfigStore() {
    static ServicesConfig config;
    return config;
}
}  // namespace

// Updates a manager that is already awake; one created later reads the game code in Awake.
void TavikManager::Configure(const ServicesConfig& config) {
    ConfigStore() = config;
    if (instance_)
        instance_->gameId = config.gameCode;
}

const ServicesConfig& TavikManager::Config() {
    return ConfigStore();
}

// The first manager to wake stays registered; a later one still takes the game id but doesn't
// replace it.
void TavikManager::Awake() {
    if (!instance_)
        instance_ = this;
    gameId = Config().gameCode;
}

void TavikManager::OnDestroy() {
    // An unregistered duplicate being destroyed must not clear the pointer to the live manager.
    if (instance_ == this)
        instance_ = nullptr;
}

TavikManager* TavikManager::instance() {
    return FindOrMakeKept(instance_, "TavikManager");
}

// The component is added to the manager's own object at the first request and reused after that.
// The include flag is tested on every call, so the result can be null even after the service was
// made.
UserServices* TavikManager::userServices() {
    TavikManager* manager = instance();
    if (!manager || !manager->IncludeUserServices)
        return nullptr;
    if (!manager->users_)
        manager->users_ = manager->GetGameObject()->AddComponent<UserServices>();
    return manager->users_;
}

AchievementServices* TavikManager::achievementServices() {
    TavikManager* manager = instance();
    if (!manager || !manager->IncludeAchievementServices)
        return nullptr;
    if (!manager->achievements_)
        manager->achievements_ = manager->GetGameObject()->AddComponent<AchievementServices>();
    return manager->achievements_;
}

TournamentServices* TavikManager::tournamentServices() {
    TavikManager* manager = instance();
    if (!manager || !manager->includeTournamentServices)
        return nullptr;
    if (!manager->tournaments_)
        manager->tournaments_ = manager->GetGameObject()->AddComponent<TournamentServices>();
    return manager->tournaments_;
}

// The token is read from the preferences each time, so one stored by a renewal is used by the next
// request.
platform::HttpHeaders TavikManager::GetHeaders() {
    platform::HttpHeaders headers;
    headers.emplace_back("Content-Type", "application/json");
    const std::string token = platform::PlayerPrefs::GetString(TOKEN_PREFS_KEY);
    if (!token.empty())
        headers.emplace_back("Authorization", "Bearer " + token);
    else
        headers.emplace_back("Authorization", "Basic " + Base64(Config().clientCredential));
    return headers;
}

// Replaces any CA file the caller set in the request.
platform::HttpOperationPtr TavikManager::Send(platform::HttpRequest request) {
    request.caFile = Config().caFile;
    return platform::HttpClient::Get().Send(request);
}

bool TavikManager::CheckExpiredToken(const std::string& errorCode) {
    return errorCode.find("440") != std::string::npos;
}

// Only raises the event; the stored token is left as it is.
void TavikManager::CheckUnauthorized(const std::string& errorCode) {
    if (errorCode.find("401") != std::string::npos)
        onUnauthorized.Raise();
}

}  // namespace TavikModule
