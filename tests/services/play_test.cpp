// The remote configuration, tournaments, achievements and analytics sessions, over TLS.
#include <gtest/gtest.h>

#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

// Each line declares a fixture class and registers it for both storages, so it has to stand before
// the TEST_P cases that use the class. The test names end in "/sqlite" or "/postgresql".
SERVICES_TEST_SUITE(RemoteConfiguration);
SERVICES_TEST_SUITE(TournamentCalls);
SERVICES_TEST_SUITE(AchievementCalls);
SERVICES_TEST_SUITE(AnalyticsCalls);

TEST_P(RemoteConfiguration, GivesTheValuesOfTheBuildWithoutAnyCredential) {
    // Build 3 has no entry of its own in the harness's configuration, so the answer is exactly the
    // game's values. The empty last argument leaves out the Authorization header.
    const Answer any =
        server->Post("/games/game/builddata",
                     Json{{"applicationId", "org.caminhos.game"}, {"os", "Android"}, {"buildCode", "3"}}, "");
    ASSERT_EQ(any.status, 200) << any.raw;
    EXPECT_EQ(any.body["gameId"], "caminhos");
    EXPECT_EQ(any.body["dictionary"],
              Json::parse(R"({"welcome": "Olá", "showNews": 1, "limits": {"seats": 4}})"));

    // The entry of build 4 holds only "welcome". That member replaces the game's, while "showNews"
    // still comes from the game's values, so the two are merged member by member.
    const Answer build4 =
        server->Post("/games/game/builddata",
                     Json{{"applicationId", "org.caminhos.game"}, {"os", "Android"}, {"buildCode", "4"}}, "");
    EXPECT_EQ(build4.body["dictionary"]["welcome"], "Olá, build 4");
    EXPECT_EQ(build4.body["dictionary"]["showNews"], 1);

    // The news read sends its own members and a credential; the answer is the same.
    const Answer news = server->Post("/games/game/builddata", Json{{"applicationId", "org.caminhos.game"},
                                                                   {"os", "android"},
                                                                   {"buildCode", "4"},
                                                                   {"lastUpdate", "01/01/0001 00:00:00"}});
    EXPECT_EQ(news.body["gameId"], "caminhos");

    // An unknown application is not an HTTP error: the status is 200 and "dictionary" holds a
    // string where an object would otherwise be.
    const Answer unknown = server->Post("/games/game/builddata", Json{{"applicationId", "com.other"}}, "");
    ASSERT_EQ(unknown.status, 200);
    EXPECT_EQ(unknown.body, Json::parse(R"({"dictionary": "not found"})"));
    // PostText sends the text as it stands, which lets these two cases send a member of the wrong
    // type and a body that is not JSON at all.
    EXPECT_EQ(server->PostText("/games/game/builddata", "{\"applicationId\": 5}", "").status, 400);
    EXPECT_EQ(server->PostText("/games/game/builddata", "not json", "").status, 400);
}

TEST_P(RemoteConfiguration, TheFileReplacesAGamesValuesAtTheNextStart) {
    // A second server on the same store, as after a restart with an edited file.
    const services::StoreSettings store = server->config().store;
    // The change is applied after the harness has chosen its own storage, so the copied settings
    // win and both servers use the same tables. The first server stays up meanwhile.
    auto restarted = Start([&](services::ServerConfig& c) {
        c.store = store;
        c.games[0].values = Json::parse(R"({"welcome": "Oi"})");
        // With the builds left in place, build 4 would still answer with its own "welcome" and the
        // new value would not be seen.
        c.games[0].builds.clear();
    });
    ASSERT_TRUE(restarted->Started()) << restarted->Problem();
    const Answer answer = restarted->Post(
        "/games/game/builddata", Json{{"applicationId", "org.caminhos.game"}, {"buildCode", "4"}}, "");
    // The whole dictionary is compared: "showNews" and "limits" from the first start must be gone,
    // so the stored values are replaced and not merged with the new ones.
    EXPECT_EQ(answer.body["dictionary"], Json::parse(R"({"welcome": "Oi"})"));
}

TEST_P(TournamentCalls, ListsTournamentsByTimeAndType) {
    const Answer current = server->Get("/tournaments/tournament/getcurrent?gameId=caminhos");
    ASSERT_EQ(current.status, 200) << current.raw;
    // Of the harness's four tournaments only "month-now" spans the present, from ten days ago to
    // ten days ahead.
    ASSERT_EQ(current.body.size(), 1u);
    const Json& t = current.body[0];
    EXPECT_EQ(t["id"], "month-now");
    EXPECT_EQ(t["description"], "This month");
    EXPECT_EQ(t["game"], "caminhos");
    EXPECT_EQ(t["type"], "Monthly");
    EXPECT_EQ(t["auto"], true);
    // Twenty characters is the length of a UTC time written to the second, such as
    // 2026-01-01T00:00:00Z.
    for (const char* date : {"fromDate", "toDate", "createdAt", "updatedAt"})
        EXPECT_EQ(t[date].get<std::string>().size(), 20u) << date;

    const Answer previous =
        server->Get("/tournaments/tournament/getprevious?gameId=caminhos&type=Historic&limit=5");
    ASSERT_EQ(previous.status, 200);
    // The two Historic tournaments ended 100 and 500 days ago, and the one that ended 100 days ago
    // comes first. "month-before" has ended too but is filtered out by its type.
    ASSERT_EQ(previous.body.size(), 2u);
    EXPECT_EQ(previous.body[0]["id"], "all-time-old") << "the latest first";
    EXPECT_EQ(previous.body[1]["id"], "all-time-older");
    EXPECT_EQ(
        server->Get("/tournaments/tournament/getprevious?gameId=caminhos&type=Historic&limit=1").body.size(),
        1u);
    EXPECT_EQ(
        server->Get("/tournaments/tournament/getprevious?gameId=caminhos&type=Monthly&limit=5").body[0]["id"],
        "month-before");

    EXPECT_EQ(server->Get("/tournaments/tournament/month-before").body["description"], "Last month");
    EXPECT_EQ(server->Get("/tournaments/tournament/nothing").status, 404);
    // In order: a type that does not exist, a limit that is not a number, a limit that is too
    // large, and no game at all.
    for (const char* bad : {"/tournaments/tournament/getprevious?gameId=caminhos&type=Weekly&limit=5",
                            "/tournaments/tournament/getprevious?gameId=caminhos&type=Historic&limit=x",
                            "/tournaments/tournament/getprevious?gameId=caminhos&type=Historic&limit=1000",
                            "/tournaments/tournament/getcurrent"})
        EXPECT_EQ(server->Get(bad).status, 400) << bad;
    EXPECT_EQ(server->Get("/tournaments/tournament/getcurrent?gameId=caminhos", "").status, 401);
}

TEST_P(TournamentCalls, PointsMakeTheRankings) {
    const auto [ana, anaToken] = server->SignedInAccount("ana@example.com");
    const auto [bia, biaToken] = server->SignedInAccount("bia@example.com");
    const auto [caio, caioToken] = server->SignedInAccount("caio@example.com");
    // The user in the body and the owner of the token are passed separately, so that a case can
    // make them differ.
    auto save = [&](const std::string& user, const std::string& token, double points) {
        return server->Post("/tournaments/userpoint/create/",
                            Json{{"user", user}, {"game", "caminhos"}, {"points", points}}, Bearer(token));
    };
    ASSERT_EQ(save(ana, anaToken, 30).status, 200);
    // Points add up instead of replacing each other: 30 and 25 give this account 55, between the
    // 80 and the 10 of the other two.
    save(ana, anaToken, 25);
    save(bia, biaToken, 80);
    save(caio, caioToken, 10);
    // The 1000 points must also leave no trace: the ranking below still shows 55 for this account.
    EXPECT_EQ(save(ana, biaToken, 1000).status, 403) << "points only for oneself";
    // The lambda sends every number as a double, so 30 is accepted in that form as well. It is the
    // fraction that is refused here, and the text "9" in the next case.
    EXPECT_EQ(save(ana, anaToken, 1.5).status, 400);
    EXPECT_EQ(server
                  ->Post("/tournaments/userpoint/create/",
                         Json{{"user", ana}, {"game", "caminhos"}, {"points", "9"}}, Bearer(anaToken))
                  .status,
              400);
    EXPECT_EQ(save(ana, "", 5).status, 401);

    const Answer ranking =
        server->Get("/tournaments/tournament/ranking?tournamentId=month-now&page=0&limit=2");
    ASSERT_EQ(ranking.status, 200) << ranking.raw;
    // Pages count from 0. With three ranked accounts and a limit of 2, page 0 holds positions 1
    // and 2 and page 1 holds position 3.
    ASSERT_EQ(ranking.body.size(), 2u);
    EXPECT_EQ(ranking.body[0],
              Json::parse(R"({"position": 1, "accumulatedPoints": 80, "user": {"id": ")" + bia + "\"}}"));
    EXPECT_EQ(ranking.body[1]["user"]["id"], ana);
    EXPECT_EQ(ranking.body[1]["accumulatedPoints"], 55);
    const Answer page2 = server->Get("/tournaments/tournament/ranking?tournamentId=month-now&page=1&limit=2");
    ASSERT_EQ(page2.body.size(), 1u);
    // The position counts through the whole ranking, so the first entry of the second page is 3
    // and not 1.
    EXPECT_EQ(page2.body[0]["position"], 3);
    // Points saved now are not in a tournament that has ended.
    EXPECT_TRUE(server->Get("/tournaments/tournament/ranking?tournamentId=month-before&page=0&limit=10")
                    .body.empty());
    // An unknown tournament is a 404, whereas a known one without points gives an empty list.
    EXPECT_EQ(server->Get("/tournaments/tournament/ranking?tournamentId=nothing&page=0&limit=10").status,
              404);

    const Answer around =
        server->Get("/tournaments/user/ranking?tournamentId=month-now&userId=" + caio + "&limit=1");
    ASSERT_EQ(around.status, 200);
    // The limit counts neighbours on each side of the account. This one is last, at position 3, so
    // only the account above it is added and the list has two entries, not three.
    ASSERT_EQ(around.body.size(), 2u);
    EXPECT_EQ(around.body[0]["user"]["id"], ana);
    EXPECT_EQ(around.body[1]["user"]["id"], caio);
    EXPECT_EQ(around.body[1]["position"], 3);
    // An account without points in a known tournament gets an empty list, not an error.
    EXPECT_TRUE(
        server->Get("/tournaments/user/ranking?tournamentId=month-now&userId=nobody&limit=1").body.empty());
}

TEST_P(AchievementCalls, AnAccountEarnsAndFindsItsAchievements) {
    const auto [ana, token] = server->SignedInAccount("ana@example.com");
    const Answer all = server->Get("/achievements/achievement/find?game=caminhos&limit=0");
    ASSERT_EQ(all.status, 200) << all.raw;
    // A limit of 0 means no limit. The harness configures three achievements, but the third
    // belongs to another game and must not appear.
    ASSERT_EQ(all.body.size(), 2u);
    EXPECT_EQ(all.body[0],
              Json::parse(R"({"id": "first-game", "name": "First journey", "description": "Finish a game",
                                           "game": "caminhos", "imagePath": "img/first.png"})"));
    EXPECT_EQ(server->Get("/achievements/achievement/find?game=caminhos&limit=1").body.size(), 1u);

    const Answer earned = server->Post("/achievements/userachievement/create/",
                                       Json{{"user", ana}, {"achievement", "winner"}}, Bearer(token));
    ASSERT_EQ(earned.status, 200) << earned.raw;
    EXPECT_EQ(earned.body, (Json{{"user", ana}, {"achievement", "winner"}}));
    // Earning again is answered like the first time, so a client may repeat the call. That no
    // second copy is kept shows in the count of 2 further down.
    EXPECT_EQ(server
                  ->Post("/achievements/userachievement/create/",
                         Json{{"user", ana}, {"achievement", "winner"}}, Bearer(token))
                  .status,
              200)
        << "earning one twice";
    EXPECT_EQ(server
                  ->Post("/achievements/userachievement/create/",
                         Json{{"user", ana}, {"achievement", "nothing"}}, Bearer(token))
                  .status,
              404);
    // The achievement exists, so the refusal is about the user, who is not the owner of the token.
    EXPECT_EQ(server
                  ->Post("/achievements/userachievement/create/",
                         Json{{"user", "someone-else"}, {"achievement", "winner"}}, Bearer(token))
                  .status,
              403);
    // The answer is not looked at here. If this call failed, the count of 2 below would be 1.
    server->Post("/achievements/userachievement/create/", Json{{"user", ana}, {"achievement", "first-game"}},
                 Bearer(token));

    // The list of identifiers is a filter on what the account has earned. "elsewhere" is
    // configured but not earned, and "first-game" is earned but not asked for, so only "winner" is
    // left.
    const Answer found = server->Post(
        "/achievements/userachievement/find",
        Json{{"user", ana}, {"achievement", Json::array({"winner", "elsewhere"})}}, Bearer(token));
    ASSERT_EQ(found.status, 200) << found.raw;
    EXPECT_EQ(found.body,
              Json::parse(R"([{"user": {"id": ")" + ana + R"("}, "achievement": {"id": "winner"}}])"));
    // An empty list means no filter: "winner", earned twice but kept once, and "first-game" make
    // two.
    EXPECT_EQ(server
                  ->Post("/achievements/userachievement/find",
                         Json{{"user", ana}, {"achievement", Json::array()}}, Bearer(token))
                  .body.size(),
              2u);
    EXPECT_EQ(server
                  ->Post("/achievements/userachievement/find",
                         Json{{"user", ana}, {"achievement", Json::array({1, 2})}}, Bearer(token))
                  .status,
              400);
}

TEST_P(AnalyticsCalls, ASessionIsKeptWithItsScreensPausesAndEnd) {
    const Answer created =
        server->Post("/analytics/session/create", Json{{"user", "account-1"},
                                                       {"device", "device-7"},
                                                       {"game", "caminhos"},
                                                       {"packageIdentifier", "org.caminhos.game"},
                                                       {"platform", "Linux"},
                                                       {"buildNumber", "4"},
                                                       {"version", "0.1.0"}});
    ASSERT_EQ(created.status, 200) << created.raw;
    const std::string session = created.body["session"];
    // The steps are sent in this order, and the stored events are compared with the same order
    // below.
    for (const auto& [path, extra] :
         std::vector<std::pair<std::string, Json>>{{"screen", {{"screen", "1_MainMenu"}}},
                                                   {"pause", {}},
                                                   {"resume", {}},
                                                   {"screen", {{"screen", "5_Game new"}}},
                                                   {"end", {}}}) {
        Json body{{"session", session}};
        // A step written with {} may hold a null value, and update() takes only an object, so an
        // empty object stands in for it.
        body.update(extra.is_object() ? extra : Json::object());
        EXPECT_EQ(server->Post("/analytics/session/" + path, body).status, 200) << path;
    }
    // A session that has ended answers 409, an identifier that was never given out 404.
    EXPECT_EQ(
        server->Post("/analytics/session/screen", Json{{"session", session}, {"screen", "late"}}).status,
        409);
    EXPECT_EQ(server->Post("/analytics/session/pause", Json{{"session", "unknown"}}).status, 404);
    // The session has already ended, yet the answer is 400 and not 409: the missing member is
    // noticed before the state of the session.
    EXPECT_EQ(server->Post("/analytics/session/screen", Json{{"session", session}}).status, 400);
    EXPECT_EQ(server->Post("/analytics/session/create", Json{{"device", "d"}}, "").status, 401);

    // The tables are read directly from the store. Expecting a single row also shows that the
    // create call refused with 401 left nothing behind.
    const services::SqlRows sessions = server->store().Run(
        "SELECT user_id, device, game, package_id, platform, build_number, version, ended_at FROM "
        "analytics_sessions");
    ASSERT_EQ(sessions.size(), 1u);
    // The end time can be compared exactly because the API reads the harness's stored time, not
    // the running clock. Columns come back as text, hence the conversion.
    EXPECT_EQ(sessions[0], (services::SqlRow{"account-1", "device-7", "caminhos", "org.caminhos.game",
                                             "Linux", "4", "0.1.0", std::to_string(server->Now())}));
    // Ordering by the identifier gives the order of insertion. Five events mean that the screen
    // sent after the end was not kept.
    const services::SqlRows events = server->store().Run(
        "SELECT kind, screen FROM analytics_events WHERE session_id = ? ORDER BY id", {session});
    ASSERT_EQ(events.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"screen", "1_MainMenu"}, {"pause", ""}, {"resume", ""}, {"screen", "5_Game new"}, {"end", ""}};
    // An event without a screen reads as an empty text in the second column.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(services::Cell(events[i], 0), expected[i].first);
        EXPECT_EQ(services::Cell(events[i], 1), expected[i].second);
    }
}

}  // namespace
}  // namespace services_test
