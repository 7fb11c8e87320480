// The remote configuration: the default on a first start without network, a fresh answer from
// the real games service stored and used on the next start, the getters; and the news.
#include <gtest/gtest.h>

#include "account/dynamic_values.h"
#include "account/news_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "tests/account/account_fixture.h"

namespace account_test {
namespace {

using Moray::DynamicValuesPlugin::DynamicValues;
using Moray::DynamicValuesPlugin::WebConnector;

class RemoteConfigTest : public AccountWorld {};

TEST_F(RemoteConfigTest, AFirstStartWithoutNetworkAppliesTheDefault) {
    StartServer();
    online = false;
    DynamicValues* values = DynamicValues::Get();
    values->Initialize();
    EXPECT_TRUE(values->isInitialized());
    EXPECT_TRUE(values->IsAvailable());
    EXPECT_EQ(values->GetGameId(), "caminhos");
    EXPECT_EQ(platform::PlayerPrefs::GetString(DynamicValues::PREFS_KEY), values->stageDictionary);
    EXPECT_TRUE(WebConnector::WWWQueue().empty());
}

TEST_F(RemoteConfigTest, AFreshAnswerIsStoredAndUsedOnTheNextStart) {
    StartServer();
    // An earlier answer's game id is read without its quotes before the fresh one comes.
    platform::PlayerPrefs::SetString(DynamicValues::PREFS_KEY,
                                     R"({"gameId": "older", "dictionary": {"welcome": "old"}})");
    DynamicValues* values = DynamicValues::Get();
    int arrivals = 0;
    values->onDynamicValuesInstanceCreated.Subscribe([&] { ++arrivals; });
    values->Initialize();
    EXPECT_EQ(values->GetGameId(), "older");
    EXPECT_EQ(values->GetString("welcome"), "old");
    EXPECT_EQ(WebConnector::WWWQueue().size(), 1u);
    ASSERT_TRUE(Step([&] { return arrivals > 0; }));
    StepFor(0.05);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(values->GetGameId(), "caminhos");
    EXPECT_EQ(values->GetString("welcome"), "Olá");

    // The next start, offline: the stored answer, at once.
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    online = false;
    DynamicValues* next = DynamicValues::Get();
    EXPECT_FALSE(next->isInitialized());
    next->Initialize();
    EXPECT_EQ(next->GetGameId(), "caminhos");
    EXPECT_EQ(next->GetString("welcome"), "Olá");
    EXPECT_EQ(next->GetInt("showNews"), 1);
    EXPECT_TRUE(next->GetBool("showNews"));
    ASSERT_NE(next->GetJson("limits"), nullptr);
    EXPECT_EQ(next->GetJson("limits")->at("seats"), 4);
}

TEST_F(RemoteConfigTest, GettersAndMissingKeys) {
    platform::PlayerPrefs::SetString(
        DynamicValues::PREFS_KEY,
        R"({"gameId": 12, "dictionary": {"on": 1, "off": 0, "ratio": "0.25", "name": "Caminhos", "word": "x"}})");
    online = false;
    DynamicValues* values = DynamicValues::Get();
    values->Initialize();
    EXPECT_EQ(values->GetGameId(), "12");
    EXPECT_TRUE(values->GetBool("on"));
    EXPECT_FALSE(values->GetBool("off"));
    EXPECT_FLOAT_EQ(values->GetFloat("ratio"), 0.25f);
    EXPECT_EQ(values->GetString("name"), "Caminhos");
    EXPECT_EQ(values->GetInt("word"), 0) << "not a number";
    platform::LogCapture log;
    EXPECT_EQ(values->GetInt("absent"), 0);
    EXPECT_EQ(values->GetString("absent"), "");
    EXPECT_FALSE(values->GetBool("absent"));
    EXPECT_EQ(values->GetJson("absent"), nullptr);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 3);
    EXPECT_TRUE(log.ContainsError("DynamicValues MISSING KEY for id: absent"));
}

TEST_F(RemoteConfigTest, ANotFoundAnswerKeepsTheValuesAndTheStoredOnes) {
    const std::string stored = R"({"gameId": "caminhos", "dictionary": {"welcome": "kept"}})";
    platform::PlayerPrefs::SetString(DynamicValues::PREFS_KEY, stored);
    StartServer([](services::ServerConfig& c) { c.games.clear(); });
    DynamicValues* values = DynamicValues::Get();
    int arrivals = 0;
    values->onDynamicValuesInstanceCreated.Subscribe([&] { ++arrivals; });
    values->Initialize();
    ASSERT_TRUE(Step([&] { return arrivals > 0; }));
    EXPECT_EQ(values->GetString("welcome"), "kept");
    EXPECT_EQ(platform::PlayerPrefs::GetString(DynamicValues::PREFS_KEY), stored)
        << "a not-found answer does not wipe the next start's values";
}

TEST_F(RemoteConfigTest, TheNewsTakeTheDictionaryKeysTheyFind) {
    TavikModule::NewsManager* news = TavikModule::NewsManager::instance();
    EXPECT_EQ(platform::PlayerPrefs::GetString("SavedDate"), TavikModule::NewsManager::kEarliestDate);
    news->WHATSNEW_KEY = "whatsNewPT";
    std::vector<platform::Json> whatsNew;
    std::vector<std::string> links;
    news->OnWhatsNewRetrieveSuccess.Subscribe([&](const platform::Json& j) { whatsNew.push_back(j); });
    news->OnVaspoURLRetrieveSuccess.Subscribe([&](const std::string& l) { links.push_back(l); });

    news->HandleAnswer(R"({"gameId": "g7", "dictionary": {"vaspoURL": "https://example.com/news"}})");
    EXPECT_TRUE(whatsNew.empty());
    EXPECT_EQ(links, std::vector<std::string>{"https://example.com/news"});
    EXPECT_EQ(TavikModule::NewsManager::GetGameID(), "g7");
    EXPECT_NE(platform::PlayerPrefs::GetString("SavedDate"), TavikModule::NewsManager::kEarliestDate);

    news->HandleAnswer(R"({"dictionary": {"whatsNewPT": "{\"title\": \"Novidades\\nde hoje\"}"}})");
    ASSERT_EQ(whatsNew.size(), 1u);
    EXPECT_EQ(whatsNew[0].at("title"), "Novidades\nde hoje");

    news->HandleAnswer(R"({"dictionary": {"whatsNewPT": "Só texto"}})");
    ASSERT_EQ(whatsNew.size(), 2u);
    EXPECT_EQ(whatsNew[1], "Só texto");

    platform::PlayerPrefs::SetString("SavedDate", "kept");
    news->HandleAnswer("not json");
    EXPECT_EQ(platform::PlayerPrefs::GetString("SavedDate"), "kept")
        << "an unreadable answer changes nothing";
}

}  // namespace
}  // namespace account_test
