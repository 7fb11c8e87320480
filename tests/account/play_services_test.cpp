// The tournaments and achievements clients against the real server, and the configuration file.
#include <gtest/gtest.h>

#include <fstream>

#include "account/achievement_services.h"
#include "account/tournament_services.h"
#include "account/user_services.h"
#include "platform/engine/player_prefs.h"
#include "tests/account/account_fixture.h"

namespace account_test {
namespace {

using namespace TavikModule;

class PlayServicesTest : public AccountWorld {
  protected:
    void SetUp() override {
        AccountWorld::SetUp();
        StartServer();
        const auto [id, token] = server->SignedInAccount("ana@example.com");
        ASSERT_FALSE(token.empty());
        userId = id;
        platform::PlayerPrefs::SetString(TavikManager::TOKEN_PREFS_KEY, token);
    }
    template <class... Args>
    void Count(platform::Event<Args...>& event) {
        event.Subscribe([this](Args...) { ++answers; });
    }
    void Await() {
        const int target = answers + 1;
        ASSERT_TRUE(Step([&] { return answers >= target; }));
    }
    std::string userId;
    int answers = 0;
};

TEST_F(PlayServicesTest, TournamentsPointsAndRankings) {
    TournamentServices* t = TavikManager::tournamentServices();
    ASSERT_NE(t, nullptr);
    std::vector<Tournament> previous, active;
    std::vector<PlayerInRanking> ranking, mine;
    Tournament one;
    std::vector<std::string> failures;
    t->onGetPreviousTournamentsSuccessfull.Subscribe([&](const std::vector<Tournament>& l) { previous = l; });
    t->onGetActiveTournamentsSuccessfull.Subscribe([&](const std::vector<Tournament>& l) { active = l; });
    t->onGetTournamentRankingSuccessfull.Subscribe(
        [&](const std::vector<PlayerInRanking>& l) { ranking = l; });
    t->onRetrieveUserTournamenRankingSuccessfull.Subscribe(
        [&](const std::vector<PlayerInRanking>& l) { mine = l; });
    t->onGetTournamentSuccessfull.Subscribe([&](const Tournament& x) { one = x; });
    for (auto* e : {&t->onSavePointsFail, &t->onGetTournamentFail, &t->onGetActiveTournamentsFail,
                    &t->onGetPreviousTournamentFail, &t->onGetTournamentRankingFail,
                    &t->onRetrieveUserTournamentRankingFail})
        e->Subscribe([&](const std::string& error) {
            failures.push_back(error);
            ++answers;
        });
    Count(t->onGetPreviousTournamentsSuccessfull);
    Count(t->onGetActiveTournamentsSuccessfull);
    Count(t->onGetTournamentRankingSuccessfull);
    Count(t->onRetrieveUserTournamenRankingSuccessfull);
    Count(t->onGetTournamentSuccessfull);
    Count(t->onSavePointsSuccessfull);

    t->GetPreviousTournaments(5, TournamentType::Historic);
    Await();
    ASSERT_EQ(previous.size(), 2u);
    EXPECT_EQ(previous[0].id, "all-time-old");
    EXPECT_EQ(previous[0].type, "Historic");
    EXPECT_FALSE(previous[0].auto_);
    t->GetActiveTournaments();
    Await();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].id, "month-now");
    EXPECT_TRUE(active[0].auto_);
    t->GetTournament("month-before");
    Await();
    EXPECT_EQ(one.description, "Last month");

    t->SavePoints(userId, 120);
    Await();
    t->GetTournamentRanking("month-now", 0, 10);
    Await();
    ASSERT_EQ(ranking.size(), 1u);
    EXPECT_EQ(ranking[0].position, "1");
    EXPECT_EQ(ranking[0].accumulatedPoints, "120");
    EXPECT_EQ(ranking[0].user.id, userId);
    t->RetrievePlayerRankingInTournament("month-now", userId, 3);
    Await();
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].user.id, userId);

    t->GetTournament("no-such-tournament");
    Await();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("404"), std::string::npos) << failures[0];
}

TEST_F(PlayServicesTest, AchievementsEarnedAndFound) {
    AchievementServices* a = TavikManager::achievementServices();
    ASSERT_NE(a, nullptr);
    std::vector<Achievement> all;
    std::vector<UserAchievement> found;
    UserAchievement created;
    a->onGetAchievements.Subscribe([&](const std::vector<Achievement>& l) { all = l; });
    a->onAchievementsFound.Subscribe([&](const std::vector<UserAchievement>& l) { found = l; });
    a->onAchievementCreated.Subscribe([&](const UserAchievement& x) { created = x; });
    Count(a->onGetAchievements);
    Count(a->onAchievementsFound);
    Count(a->onAchievementCreated);
    a->GetAchievements();
    Await();
    ASSERT_EQ(all.size(), 2u) << "only this game's";
    EXPECT_EQ(all[0].game, "caminhos");
    // An expired token on the earning: renewed, and the same call repeated with the same body.
    server->Advance(3600 + 60);
    const std::string before = platform::PlayerPrefs::GetString(TavikManager::TOKEN_PREFS_KEY);
    a->CreateAchievement({userId, "winner"});
    Await();
    EXPECT_NE(platform::PlayerPrefs::GetString(TavikManager::TOKEN_PREFS_KEY), before);
    EXPECT_EQ(created.userId, userId);
    EXPECT_EQ(created.achievementId, "winner");

    a->FindAchievements(userId, {"winner", "first-game"});
    Await();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].achievementId, "winner");
}

TEST(ServicesConfigFile, ReadCheckedAndRefused) {
    const std::string folder = ::testing::TempDir() + "services-config-test";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/services.json";
    std::ofstream(folder + "/ca.pem") << "x";
    const auto load = [&](const std::string& text) {
        std::ofstream(path) << text;
        return LoadServicesConfig(path);
    };
    const ServicesConfig good =
        load(R"({"users": "https://h.example/users", "games": "http://127.0.0.1:8443/games/",
        "client_credential": "game:pw", "ca_file": "ca.pem", "facebook": {"app_id": "123"}})");
    ASSERT_TRUE(good.available) << good.problem;
    EXPECT_EQ(good.usersUrl, "https://h.example/users/");
    EXPECT_EQ(good.caFile, folder + "/ca.pem");
    EXPECT_EQ(good.facebookAppId, "123");
    EXPECT_EQ(good.graphUrl, "https://graph.facebook.com/");

    const struct {
        const char* text;
        const char* problem;
    } refused[] = {
        {"not json", "is not a JSON object"},
        {R"({"users": "https://h/users/"})", "are required"},
        {R"({"users": "http://h.example/users/", "client_credential": "a:b"})", "plain http is refused"},
        {R"({"users": "https://h/", "client_credential": "no-colon"})", "user:password"},
        {R"({"users": "https://h/", "client_credential": "a:b", "ca_file": "none.pem"})", "does not exist"},
        {R"({"users": 5, "client_credential": "a:b"})", "\"users\""},
    };
    for (const auto& r : refused) {
        const ServicesConfig config = load(r.text);
        EXPECT_FALSE(config.available) << r.text;
        EXPECT_NE(config.problem.find(r.problem), std::string::npos) << r.text << ": " << config.problem;
        EXPECT_EQ(config.problem.find("a:b"), std::string::npos) << "the credential is never in the text";
    }
    EXPECT_FALSE(LoadServicesConfig(folder + "/absent.json").available);
    EXPECT_EQ(ServicesConfigPath("/x/y.json"), "/x/y.json");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace account_test
