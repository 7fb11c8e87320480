#pragma once
// The remote configuration: named values the games service sends for this build of the game, and
// the game's identifier there. The last configuration applied (or the built-in default) is used at
// once when the game starts; a fresh one is asked for when the device is online and is stored for
// the next start. Requests go through WebConnector, a small queue of POST requests that the
// analytics also use.
//
//   DynamicValues::Get()->Initialize();                 // the main menu, once a run
//   int seats = DynamicValues::Get()->GetInt("seats");

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"

namespace Moray::DynamicValuesPlugin {

struct WWWData {
    std::string url;
    std::string postData;
    platform::HttpHeaders headers;
    std::function<void(const std::string&)> onResponse;
    // Told when no good answer came (the analytics keep their events in order with it); may be none.
    std::function<void()> onFailure;
    bool called = false;
    std::string response;
};

// A queue of POST requests, each sent on the frame after it was queued; an answer that is not
// an error is handed to its handler, a failure is dropped silently. Sent entries leave the queue
// when they have been answered.
class WebConnector : public platform::Component {
  public:
    // The connector, found or made (kept across scenes); none without a running engine.
    static WebConnector* Get();
    static void MakeCall(const std::string& url, std::function<void(const std::string&)> onResponse,
                         const std::string& postData, const platform::HttpHeaders& headers,
                         std::function<void()> onFailure = {});
    // The entries waiting or in flight.
    static std::vector<std::shared_ptr<WWWData>>& WWWQueue();

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    platform::Routine Send(std::shared_ptr<WWWData> entry);
    static WebConnector* instance_;
};

class DynamicValues : public platform::Component {
  public:
    static constexpr const char* GAME_SERVICE = "game/";
    static constexpr const char* BUILD_DATA_SERVICE = "builddata";
    static constexpr const char* APPLICATION_ID_KEY = "applicationId";
    static constexpr const char* OS_KEY = "os";
    static constexpr const char* BUILD_KEY = "buildCode";
    static constexpr const char* GAMEID_KEY = "gameId";
    static constexpr const char* DICTIONARY_KEY = "dictionary";
    static constexpr const char* NOT_FOUND_KEY = "not found";
    static constexpr const char* PREFS_KEY = "DynamicValuesLastValues";

    std::string stageDictionary = R"({"gameId": "caminhos", "dictionary": {}})";
    std::string BUNDLE_applicationIdentifier;
    std::string BUILD_NUMBER;
    std::string OS_ID = "Android";
    std::string gameId;
    platform::Json jsonDictionary = platform::Json::object();
    bool dataAvailable = false;

    platform::Event<> onDynamicValuesInstanceCreated;

    static DynamicValues* Get();

    void Initialize();
    bool isInitialized() const { return _isInitialized; }
    bool IsAvailable() const { return dataAvailable; }
    const std::string& GetGameId() const { return gameId; }

    std::string GetString(const std::string& id) const;
    int GetInt(const std::string& id) const;
    float GetFloat(const std::string& id) const;
    bool GetBool(const std::string& id) const;
    // The value itself, or null when the key is missing.
    const platform::Json* GetJson(const std::string& id) const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Apply(const platform::Json& configuration);
    void OnAnswer(const std::string& text);
    const platform::Json* Find(const std::string& id, bool logMissing) const;

    bool _isInitialized = false;
    static DynamicValues* instance_;
};

}  // namespace Moray::DynamicValuesPlugin
