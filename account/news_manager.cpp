/*
 * Polls the games service and spreads what it answers. GetNewData starts an hourly timer, each
 * tick starts a routine that posts the application's identity and the time of the last answer, and
 * HandleAnswer stores the game identifier, raises the news and link events and moves that time
 * forward. The time and the identifier live in the preferences, so they carry over to the next
 * start. Awake has to run before the first read, because it fills in the package identifier, the
 * language key and the saved time.
 */
#include "account/news_manager.h"

#include <ctime>

#include "account/kept_instance.h"
#include "account/tavik_manager.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/scene_object.h"

namespace TavikModule {

using platform::Json;

NewsManager* NewsManager::instance_ = nullptr;

NewsManager* NewsManager::instance() {
    return FindOrMakeKept(instance_, "NewsManager");
}

void NewsManager::Awake() {
    // A second manager removes its own object and stops here, so it neither takes over the slot
    // nor touches the saved date.
    if (instance_ && instance_ != this) {
        platform::SceneObject::Destroy(GetGameObject());
        return;
    }
    instance_ = this;
    const std::string language = platform::device::SystemLanguage();
    WHATSNEW_KEY = language == "Spanish"      ? "whatsNewES"
                   : language == "Portuguese" ? "whatsNewPT"
                                              : "whatsNewEN";
    packageIdentifier_ = platform::device::PackageIdentifier();
    if (platform::PlayerPrefs::HasKey(DATE_KEY)) {
        LAST_UPDATE_TIME = platform::PlayerPrefs::GetString(DATE_KEY);
    } else {
        LAST_UPDATE_TIME = kEarliestDate;
        platform::PlayerPrefs::SetString(DATE_KEY, LAST_UPDATE_TIME);
    }
}

void NewsManager::OnDestroy() {
    if (instance_ == this)
        instance_ = nullptr;
}

std::string NewsManager::GetGameID() {
    return platform::PlayerPrefs::GetString(GAME_ID_PREFS_KEY, TavikManager::Config().gameCode);
}

void NewsManager::GetNewData() {
    // The timer is started once per object. A later call sends one extra read instead of adding a
    // second timer beside the first.
    if (scheduled_) {
        SendRead();
        return;
    }
    scheduled_ = true;
    // Now, and every hour after.
    InvokeRepeating([this] { SendRead(); }, 0.0f, UPDATETIME);
}

void NewsManager::SendRead() {
    // Tested at each tick and not when the timer starts, so the timer keeps running while no
    // service is configured.
    if (TavikManager::Config().gamesUrl.empty())
        return;
    StartRoutine(Read());
}

platform::Routine NewsManager::Read() {
    Json body = Json::object();
    body["applicationId"] = packageIdentifier_;
    body["os"] = "android";
    body["buildCode"] = "4";
    body["lastUpdate"] = LAST_UPDATE_TIME;
    platform::HttpRequest request;
    // The path is appended as it is, so gamesUrl has to end with a slash.
    request.url = TavikManager::Config().gamesUrl + "game/builddata";
    request.body = platform::WriteJson(body);
    request.headers = TavikManager::GetHeaders();
    const platform::HttpOperationPtr operation = TavikManager::Send(request);
    // Named, not a temporary (see platform/http/http_client.h).
    platform::WaitUntil answered{[operation] { return operation->Done(); }};
    // The routine holds the operation across the wait, so its body can still be read afterwards.
    co_await std::move(answered);
    // Read whatever the status: an error answer that is JSON is taken like any other.
    HandleAnswer(operation->Body());
}

void NewsManager::HandleAnswer(const std::string& text) {
    Json answer;
    std::string error;
    // Text that can't be parsed, or a bare null, changes nothing: the saved date stays and the
    // next read asks from the same moment.
    if (!platform::ParseJson(text, answer, error) || answer.is_null())
        return;
    if (!answer.is_object()) {
        platform::Log::Warning("The news answer is not a JSON object; it is ignored");
        return;
    }
    if (answer.contains("gameId"))
        platform::PlayerPrefs::SetString(GAME_ID_PREFS_KEY, MemberText(answer["gameId"]));
    const auto dictionary = answer.find("dictionary");
    if (dictionary != answer.end() && dictionary->is_object()) {
        if (dictionary->contains(WHATSNEW_KEY)) {
            // The news is JSON written inside a string (its line breaks escaped), or a value of
            // its own; a string that is not JSON is the news text itself.
            const Json& member = (*dictionary)[WHATSNEW_KEY];
            // The string "[1,2]" is raised as an array, while "Hello" fails to parse and is raised
            // as the string itself. The second assignment restores the member in case the failed
            // parse changed the value.
            Json value = member;
            if (member.is_string() && !platform::ParseJson(member.get<std::string>(), value, error))
                value = member;
            OnWhatsNewRetrieveSuccess.Raise(value);
        }
        if (dictionary->contains(VASPO_WEB_KEY))
            OnVaspoURLRetrieveSuccess.Raise(MemberText((*dictionary)[VASPO_WEB_KEY]));
    }
    // Reached for any JSON object, even one without news. The stamp is the device's local time in
    // the layout of kEarliestDate; its 19 characters and the closing zero fit the 32 bytes.
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    LAST_UPDATE_TIME = stamp;
    platform::PlayerPrefs::SetString(DATE_KEY, LAST_UPDATE_TIME);
}

}  // namespace TavikModule
