// The analytics sessions as the server's tables keep them (off until the player agrees; the
// account id and nothing else about the player), and no password, token or credential in any log
// line of the account's flows.
#include <gtest/gtest.h>

#include "account/account_start.h"
#include "account/analytics_manager.h"
#include "account/login_manager.h"
#include "account/user_services.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "tests/account/account_fixture.h"

namespace account_test {
namespace {

using Analytics::AnalyticsManager;
using services::Cell;

// Checks what analytics and the account's flows leave behind: rows in the server's analytics
// tables, and the text of captured log lines. The analytics tests drive scenes, time scale and
// consent, let frames run so that requests can arrive, and then read the tables directly through
// the server's store. The log test goes through registration, a refused and an accepted sign-in, a
// token renewal and a password recovery, then searches each line for each secret it gathered on
// the way. Each test starts its server before the first action, since the requests need somewhere
// to go.
class AnalyticsTest : public AccountWorld {
  protected:
    // The tests read cells by position, so the column order is part of the contract: user_id is 1,
    // device 2, and ended_at 8. A new column belongs at the end, or the indexes in the checks
    // shift.
    services::SqlRows Sessions() {
        return server->store().Run(
            "SELECT id, user_id, device, game, package_id, platform, build_number, version, ended_at "
            "FROM analytics_sessions");
    }
    std::vector<std::string> Events() {
        std::vector<std::string> kinds;
        // Sorting by id gives the order of insertion. A kind "screen" with a screen name is joined
        // with a space, as in "screen analytics-test-menu", while a row with an empty screen stays
        // the bare "pause".
        for (const auto& row : server->store().Run("SELECT kind, screen FROM analytics_events ORDER BY id"))
            kinds.push_back(Cell(row, 0) + (Cell(row, 1).empty() ? "" : " " + Cell(row, 1)));
        return kinds;
    }
};

TEST_F(AnalyticsTest, NothingIsSentUntilThePlayerAgrees) {
    StartServer();
    platform::SceneManager::Register("analytics-test-menu", 90, [] {});
    AnalyticsManager* analytics = AnalyticsManager::instance();
    // The session is asked for explicitly, so the empty tables below result from the missing
    // consent and not from nobody having started one.
    analytics->StartSession();
    platform::SceneManager::LoadScene("analytics-test-menu");
    // Gives a request that was wrongly sent time to reach the tables; without these frames the
    // emptiness checks would prove little.
    StepFor(0.2);
    EXPECT_FALSE(analytics->SessionRunning());
    EXPECT_TRUE(Sessions().empty());
    EXPECT_TRUE(Events().empty());
}

TEST_F(AnalyticsTest, ASessionWithItsScreensPausesAndEnd) {
    StartServer();
    const auto [userId, token] = server->SignedInAccount("ana@example.com");
    TavikModule::User user;
    user.id = userId;
    user.email = "ana@example.com";
    user.nickName = "Ana";
    // The account is set before consent is given, because giving consent starts the session at
    // once and its row is expected to carry this id. The nickname is there for the search through
    // the cells further down.
    TavikModule::LoginManager::instance()->currentLoggedUser = user;
    platform::SceneManager::Register("analytics-test-menu", 90, [] {});
    platform::SceneManager::Register("analytics-test-game", 91, [] {});
    // Loaded before consent, yet expected as the first event: a session also reports the screen it
    // starts on.
    platform::SceneManager::LoadScene("analytics-test-menu");

    AnalyticsManager::SetConsent(true);  // the settings' switch
    AnalyticsManager* analytics = AnalyticsManager::instance();
    EXPECT_TRUE(analytics->SessionRunning());
    platform::SceneManager::LoadScene("analytics-test-game");
    // A frame runs after the scene change and after each change of the time scale, so each state
    // is seen by the engine before the next replaces it. Scale 0 gives "pause" and the return to 1
    // gives "resume".
    engine->Frame();
    platform::Time::SetTimeScale(0.0f);
    engine->Frame();
    platform::Time::SetTimeScale(1.0f);
    engine->Frame();
    // Two screens, a pause and a resume make four; waiting for them here leaves only "end" to be
    // sent by the quit.
    ASSERT_TRUE(Step([&] { return Events().size() >= 4; }));
    engine->NotifyApplicationQuit();  // the end is sent before the program goes

    // No frame runs between the quit and this read, so the end must already be stored when
    // NotifyApplicationQuit returns.
    const services::SqlRows sessions = Sessions();
    ASSERT_EQ(sessions.size(), 1u);
    const auto& row = sessions[0];
    EXPECT_EQ(Cell(row, 1), userId);
    EXPECT_EQ(Cell(row, 2).size(), 32u) << "a random id of this installation";
    EXPECT_EQ(Cell(row, 2), platform::PlayerPrefs::GetString("DeviceIdentifier"));
    EXPECT_EQ(Cell(row, 3), "caminhos");
    EXPECT_EQ(Cell(row, 4), "org.caminhos.game");
    EXPECT_EQ(Cell(row, 5), "Linux");
    EXPECT_FALSE(Cell(row, 6).empty());
    EXPECT_FALSE(Cell(row, 7).empty());
    // The cells are optional values; a session still running would have none here.
    EXPECT_TRUE(row[8].has_value()) << "the session has ended";
    // A null column is read as empty text, so the search covers the whole row.
    for (const auto& cell : row)
        EXPECT_EQ(cell.value_or("").find("Ana"), std::string::npos);
    EXPECT_EQ(Events(), (std::vector<std::string>{"screen analytics-test-menu", "screen analytics-test-game",
                                                  "pause", "resume", "end"}));

    // Refusing later ends nothing more and sends nothing more.
    AnalyticsManager::SetConsent(false);
    StepFor(0.1);
    // Still the two screens, pause, resume and end from before.
    EXPECT_EQ(Events().size(), 5u);
}

class LogSecretsTest : public AccountWorld {};

TEST_F(LogSecretsTest, NoPasswordTokenOrCredentialInAnyLogLine) {
    // Created before the server starts, so that the lines of the start are captured too.
    platform::LogCapture log;
    // A lifetime of 60 seconds lets the jump of 120 further down expire the token.
    StartServer([](services::ServerConfig& c) { c.tokenLifetimeSeconds = 60; });
    const std::string password = "pass-word-of-ana";
    auto* users = TavikModule::TavikManager::userServices();
    auto* login = TavikModule::LoginManager::instance();
    int events = 0;
    // These four events pass a single text, so one handler type fits them all; the events with a
    // user are subscribed one by one below.
    for (auto* e : {&login->OnQvsLogInFailed, &login->OnQvsRegisterFailed, &login->OnQvsResetPasswordFailed,
                    &login->OnQvsResetPasswordSuccess})
        e->Subscribe([&](const std::string&) { ++events; });
    TavikModule::User signedIn;
    login->OnQvsLogInSuccess.Subscribe([&](const TavikModule::User& u, const std::string&) {
        signedIn = u;
        ++events;
    });
    login->OnQvsRegisterSuccess.Subscribe([&](const TavikModule::User&, const std::string&) { ++events; });
    users->onUpdateSuccessfull.Subscribe([&](const TavikModule::User&) { ++events; });
    const auto await = [&] {
        // The target is fixed when await is called: with two events counted it runs until the
        // third. It therefore has to follow each request directly, before the event can fire in a
        // frame.
        const int target = events + 1;
        ASSERT_TRUE(Step([&] { return events >= target; }));
    };
    std::vector<std::string> tokens;
    login->RegisterQvsUser("ana@example.com", password);
    await();
    // The wrong password contains the right one, so a log line that echoes the refused attempt is
    // caught by the same search.
    login->LogInQvs("ana@example.com", "wrong " + password);
    await();
    login->LogInQvs("ana@example.com", password);
    await();
    // Copied now, because the renewal overwrites this key and the first token has to be searched
    // for as well.
    tokens.push_back(platform::PlayerPrefs::GetString(TavikModule::TavikManager::TOKEN_PREFS_KEY));
    server->Advance(120);
    ASSERT_FALSE(signedIn.id.empty());
    users->UpdateUser(signedIn);  // renewed with a 440 on the way
    await();
    tokens.push_back(platform::PlayerPrefs::GetString(TavikModule::TavikManager::TOKEN_PREFS_KEY));
    EXPECT_NE(tokens[0], tokens[1]) << "the token was renewed on the way";
    login->RestorePassword("ana@example.com");
    await();
    AnalyticsManager::SetConsent(true);
    StepFor(0.1);

    ASSERT_FALSE(log.Lines().empty());
    // Built after the flows, since the recovery code exists only once RestorePassword has been
    // answered. The credential is listed both plain and in Base64, the two forms in which a header
    // could show it.
    std::vector<std::string> secrets = {password, services_test::kCredential, "not-a-secret",
                                        TavikModule::Base64(services_test::kCredential), server->LastCode()};
    for (const std::string& token : tokens) {
        // An empty text is found in any line, so an empty token would make every line below look
        // like a leak.
        ASSERT_FALSE(token.empty());
        secrets.push_back(token);
    }
    for (const platform::LogLine& line : log.Lines())
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.text.find(secret), std::string::npos) << "[" << line.text << "] holds a secret";
}

}  // namespace
}  // namespace account_test
