/*
 * Keeps the remote configuration and runs the POST queue that fetches it. Initialize applies the
 * stored values or the default, then queues a request for fresh ones; WebConnector's Update sends
 * it, and OnAnswer swaps in the new dictionary and stores it. The typed getters all look values up
 * through Find. TavikManager must be configured before Initialize, which reads the games address
 * from it.
 */
#include "account/dynamic_values.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "account/kept_instance.h"
#include "account/tavik_manager.h"
#include "front_end/common/version_tracker_from_file.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/resources.h"

namespace Moray::DynamicValuesPlugin {

using platform::Json;
using TavikModule::FixJsonString;
using TavikModule::MemberText;

// --- WebConnector ------------------------------------------------------------------------------

WebConnector* WebConnector::instance_ = nullptr;

WebConnector* WebConnector::Get() {
    return TavikModule::FindOrMakeKept(instance_, "WebConnector");
}

// The queue is a function's static and not a member, so calls can be queued before a connector
// exists.
std::vector<std::shared_ptr<WWWData>>& WebConnector::WWWQueue() {
    static std::vector<std::shared_ptr<WWWData>> queue;
    return queue;
}

// Only queues the call and returns. The handlers run later, from Send, so whatever they capture
// must still be valid then.
void WebConnector::MakeCall(const std::string& url, std::function<void(const std::string&)> onResponse,
                            const std::string& postData, const platform::HttpHeaders& headers,
                            std::function<void()> onFailure) {
    auto entry = std::make_shared<WWWData>();
    entry->url = url;
    entry->postData = postData;
    entry->headers = headers;
    entry->onResponse = std::move(onResponse);
    entry->onFailure = std::move(onFailure);
    WWWQueue().push_back(std::move(entry));
}

void WebConnector::Awake() {
    // A second connector removes its whole object, which leaves one instance to empty the shared
    // queue.
    if (instance_ && instance_ != this) {
        platform::SceneObject::Destroy(GetGameObject());
        return;
    }
    instance_ = this;
    platform::SceneObject::DontDestroyOnLoad(GetGameObject());
}

void WebConnector::OnDestroy() {
    // A duplicate being destroyed fails this test, so it doesn't clear the queue of the connector
    // in use.
    if (instance_ == this) {
        instance_ = nullptr;
        // What was queued for this run's connector goes with it.
        WWWQueue().clear();
    }
}

void WebConnector::Update() {
    if (instance_ != this)
        return;
    for (const std::shared_ptr<WWWData>& entry : WWWQueue()) {
        // An entry stays in the queue until it is answered, so this flag keeps it from being sent
        // again on each frame. New entries don't wait for one another; a caller that needs an
        // order, as the analytics do, queues one at a time.
        if (!entry->called) {
            entry->called = true;
            StartRoutine(Send(entry));
        }
    }
}

// Takes the shared pointer by value, so the entry lives as long as the routine, even after it has
// left the queue.
platform::Routine WebConnector::Send(std::shared_ptr<WWWData> entry) {
    platform::HttpRequest request;
    request.url = entry->url;
    request.body = entry->postData;
    request.headers = entry->headers;
    const platform::HttpOperationPtr operation = TavikModule::TavikManager::Send(request);
    // Named, not a temporary (see platform/http/http_client.h).
    platform::WaitUntil answered{[operation] { return operation->Done(); }};
    co_await std::move(answered);
    // Removed before the handlers run, so a handler that queues another call finds the finished
    // one already gone.
    std::erase(WWWQueue(), entry);
    if (operation->IsError()) {
        if (entry->onFailure)
            entry->onFailure();
        co_return;
    }
    entry->response = operation->Body();
    if (entry->onResponse)
        entry->onResponse(entry->response);
}

// --- DynamicValues -----------------------------------------------------------------------------

DynamicValues* DynamicValues::instance_ = nullptr;

DynamicValues* DynamicValues::Get() {
    return TavikModule::FindOrMakeKept(instance_, "DynamicValues");
}

void DynamicValues::Awake() {
    if (!instance_)
        instance_ = this;
}

void DynamicValues::OnDestroy() {
    if (instance_ == this)
        instance_ = nullptr;
}

// Replaces the whole dictionary but keeps the current game id when the configuration has none.
void DynamicValues::Apply(const Json& configuration) {
    if (configuration.contains(GAMEID_KEY))
        gameId = MemberText(configuration[GAMEID_KEY]);
    const auto dictionary = configuration.find(DICTIONARY_KEY);
    // A dictionary that is not an object (a stored "not found") leaves every key missing.
    jsonDictionary =
        dictionary != configuration.end() && dictionary->is_object() ? *dictionary : Json::object();
    dataAvailable = true;
}

// Makes values available at once from local data, then asks the service for newer ones without
// waiting for them.
void DynamicValues::Initialize() {
    std::string text = platform::PlayerPrefs::GetString(PREFS_KEY);
    Json configuration;
    std::string error;
    // Empty, unparsable and non-object texts all lead to the default.
    if (text.empty() || !platform::ParseJson(text, configuration, error) || !configuration.is_object()) {
        if (!text.empty())
            platform::Log::Warning("The stored remote configuration can't be read; the default is used");
        text = stageDictionary;
        // stageDictionary is a public member that can be changed, so it is checked too; an
        // unreadable one leaves an empty configuration.
        if (!platform::ParseJson(text, configuration, error) || !configuration.is_object())
            configuration = Json::object();
    }
    // Stores the text that was used, so an unreadable one is replaced by the default and the
    // warning doesn't return at the next start.
    platform::PlayerPrefs::SetString(PREFS_KEY, text);
    platform::PlayerPrefs::Save();
    Apply(configuration);

    BUNDLE_applicationIdentifier = platform::device::PackageIdentifier();
    std::string bundle = "0";
    BUILD_NUMBER = "0";
    if (const auto versions = platform::Resources::LoadText("versions"))
        VersionTrackerFromFile::ParseVersions(*versions, bundle, BUILD_NUMBER);

    const std::string gamesUrl = TavikModule::TavikManager::Config().gamesUrl;
    if (!gamesUrl.empty() && platform::device::NetworkReachable()) {
        Json body = Json::object();
        body[APPLICATION_ID_KEY] = BUNDLE_applicationIdentifier;
        body[OS_KEY] = OS_ID;
        body[BUILD_KEY] = BUILD_NUMBER;
        // The answer may come after this component is destroyed; the weak reference then gives
        // null and the answer is dropped.
        platform::Weak<DynamicValues> self(this);
        WebConnector::Get();
        WebConnector::MakeCall(gamesUrl + GAME_SERVICE + BUILD_DATA_SERVICE,
                               [self](const std::string& answer) {
                                   if (DynamicValues* values = self.Get())
                                       values->OnAnswer(answer);
                               },
                               platform::WriteJson(body), {{"Content-Type", "application/json"}});
    }
    // Means that the local values are in place, not that the service has answered.
    _isInitialized = true;
}

// Takes over an answer in parts: a game id is used even when the dictionary is missing, but the
// values and the stored copy change only with a dictionary.
void DynamicValues::OnAnswer(const std::string& text) {
    if (text.empty())
        return;
    Json answer;
    std::string error;
    if (!platform::ParseJson(text, answer, error) || !answer.is_object()) {
        platform::Log::Warning(
            "The remote configuration's answer is not a JSON object; the stored one stays");
        return;
    }
    if (answer.contains(GAMEID_KEY))
        gameId = MemberText(answer[GAMEID_KEY]);
    const auto dictionary = answer.find(DICTIONARY_KEY);
    const bool found = dictionary != answer.end() && dictionary->is_object();
    if (found) {
        // The new dictionary is not merged with the old one: a key the answer lacks is missing
        // from now on.
        jsonDictionary = *dictionary;
        // Only an answer with values replaces the stored one: a "not found" kept for the next
        // start would leave it without any value.
        platform::PlayerPrefs::SetString(PREFS_KEY, platform::WriteJson(answer));
        platform::PlayerPrefs::Save();
    } else {
        platform::Log::Warning("The games service has no values for this build; the current ones stay");
    }
    // Raised after the values are in place, so handlers read the new ones. It is also raised when
    // the answer had no dictionary and the old values stay.
    onDynamicValuesInstanceCreated.Raise();
    dataAvailable = true;
}

// The pointer leads into jsonDictionary and is only good until the next answer replaces it, so
// callers should not keep it.
const Json* DynamicValues::Find(const std::string& id, bool logMissing) const {
    const auto it = jsonDictionary.is_object() ? jsonDictionary.find(id) : jsonDictionary.end();
    if (it == jsonDictionary.end()) {
        if (logMissing)
            platform::Log::Error("DynamicValues MISSING KEY for id: " + id);
        return nullptr;
    }
    return &*it;
}

std::string DynamicValues::GetString(const std::string& id) const {
    const Json* value = Find(id, true);
    return value ? MemberText(*value) : std::string();
}

int DynamicValues::GetInt(const std::string& id) const {
    const Json* value = Find(id, true);
    if (!value)
        return 0;
    // A JSON true or false has no digits to parse, so it is turned into 1 or 0 first.
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    const std::string text = MemberText(*value);
    int number = 0;
    // Reads the leading digits and ignores what follows: "12 seats" gives 12. A leading space, or
    // a number too large for an int such as 99999999999, is an error and gives 0.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (result.ec != std::errc()) {
        platform::Log::Warning("DynamicValues: the value of " + id + " is not a whole number");
        return 0;
    }
    return number;
}

float DynamicValues::GetFloat(const std::string& id) const {
    const Json* value = Find(id, true);
    if (!value)
        return 0.0f;
    const std::string text = MemberText(*value);
    char* end = nullptr;
    const float number = std::strtof(text.c_str(), &end);
    // strtof leaves end at the start when it could read no number. Text after a number is
    // accepted, so "3 seats" gives 3.
    if (end == text.c_str()) {
        platform::Log::Warning("DynamicValues: the value of " + id + " is not a number");
        return 0.0f;
    }
    return number;
}

// Any whole number except 0 is true; a missing key gives false.
bool DynamicValues::GetBool(const std::string& id) const {
    return GetInt(id) != 0;
}

// Logs nothing for a missing key, so it can be used to test whether a key exists.
const Json* DynamicValues::GetJson(const std::string& id) const {
    return Find(id, false);
}

}  // namespace Moray::DynamicValuesPlugin
