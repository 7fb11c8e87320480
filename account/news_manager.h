#pragma once
// Reads the news text for the device's language and a link from the games service, once an hour
// for the life of the object, and announces them.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/json/json.h"

namespace TavikModule {

class NewsManager : public platform::Component {
  public:
    static constexpr const char* VASPO_WEB_KEY = "vaspoURL";
    static constexpr const char* DATE_KEY = "SavedDate";
    static constexpr const char* GAME_ID_PREFS_KEY = "gameId";
    static constexpr float UPDATETIME = 3600.0f;
    // The text a date that was never read has: midnight of 1 January of year 1.
    static constexpr const char* kEarliestDate = "0001-01-01 00:00:00";

    std::string WHATSNEW_KEY = "whatsNewEN";
    std::string LAST_UPDATE_TIME;

    platform::Event<const platform::Json&> OnWhatsNewRetrieveSuccess;
    platform::Event<const std::string&> OnVaspoURLRetrieveSuccess;

    static NewsManager* instance();
    // The game's identifier on the games service: the one it last gave, else the configured one.
    static std::string GetGameID();
    // Sends the read now and again every UPDATETIME seconds.
    void GetNewData();

    // What a news answer does (also used by the read's routine).
    void HandleAnswer(const std::string& text);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    platform::Routine Read();
    void SendRead();
    bool scheduled_ = false;
    std::string packageIdentifier_;
    static NewsManager* instance_;
};

}  // namespace TavikModule
