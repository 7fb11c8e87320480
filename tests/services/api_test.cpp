// Sign-in, registration, tokens and the transport rules, over TLS.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "platform/engine/log.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

// One suite for each subject, declared before the tests that name it. They share the fixture's
// `server`, and GetParam() tells which store it runs on.
SERVICES_TEST_SUITE(SignIn);
SERVICES_TEST_SUITE(Registration);
SERVICES_TEST_SUITE(Tokens);
SERVICES_TEST_SUITE(Transport);

// The body has the shape a client sends, empty members included. The test follows it through the
// answer, the stored row and a first sign-in.
TEST_P(Registration, CreatesAnAccountThatCanSignIn) {
    const Answer created =
        server->Post("/users/user/create/", Json{{"id", ""},
                                                 {"email", "Ana.Maria@Example.com"},
                                                 {"firstName", ""},
                                                 {"nickName", "Ana.Maria"},
                                                 {"password", "correct horse"},
                                                 {"profilePicturePath", "https://site/images/x.png"},
                                                 {"ipAddress", "127.0.0.1"},
                                                 {"role", "Player"}});
    ASSERT_EQ(created.status, 200) << created.raw;
    // A reference into `created`, compared again after the sign-in, so `created` has to live until
    // then.
    const Json& user = created.body["user"];
    // The HTTP status is 200; the "201" for a new account is only in the body.
    EXPECT_EQ(created.body["code"], "201");
    // The address is folded to lower case, while the nickname, though spelled alike, keeps its
    // capitals.
    EXPECT_EQ(user["email"], "ana.maria@example.com");
    EXPECT_EQ(user["nickName"], "Ana.Maria");
    EXPECT_EQ(user["profilePicturePath"], "https://site/images/x.png");
    EXPECT_EQ(user["role"], "Player");
    EXPECT_FALSE(user.contains("password"));
    EXPECT_EQ(user["id"].get<std::string>().size(), 24u);
    // Searches the raw text, so the password would be found under whatever member it was returned.
    EXPECT_EQ(created.raw.find("correct horse"), std::string::npos);

    // The store holds an argon2id hash, never the password.
    const services::SqlRows rows = server->store().Run("SELECT password_hash FROM users");
    // Has to stop the test when there is no row, because the next lines index and dereference the
    // first one.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0][0]->starts_with("$argon2id$")) << *rows[0][0];
    EXPECT_EQ(rows[0][0]->find("correct horse"), std::string::npos);

    // Any case of the address signs in.
    const Answer signedIn =
        server->Post("/users/auth/", Json{{"email", "ANA.MARIA@example.com"}, {"password", "correct horse"}});
    ASSERT_EQ(signedIn.status, 200) << signedIn.raw;
    // Compares the whole object: registration and sign-in have to describe the account with the
    // same members and values.
    EXPECT_EQ(signedIn.body["user"], user);
    EXPECT_EQ(signedIn.body["code"], "200");
    // regex_match has to cover the whole string, so a token of another length or with capital
    // letters fails too.
    EXPECT_TRUE(std::regex_match(signedIn.body["token"].get<std::string>(), std::regex("[0-9a-f]{64}")));
}

TEST_P(Registration, MapsEachRefusalToItsCode) {
    // Takes the address for the first case below, and is the one row the count at the end expects.
    ASSERT_EQ(
        server->Post("/users/user/create/", Json{{"email", "ana@example.com"}, {"password", "long enough"}})
            .status,
        200);
    // The body is text and not Json, since some cases are not valid JSON. `what` names the case in
    // a failure message.
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    // Apart from the taken address, the cases that carry a valid address use bia's, which is free,
    // so a refusal comes from the fault named and not from a conflict.
    const Case cases[] = {
        {"taken address, other case", R"({"email": "ANA@example.com", "password": "long enough"})", 409},
        {"malformed JSON", R"({"email": "bia@example.com", "password": )", 400},
        {"not an object", R"(["bia@example.com"])", 400},
        {"invalid address", R"({"email": "bia at example.com", "password": "long enough"})", 400},
        {"short password", R"({"email": "bia@example.com", "password": "short"})", 400},
        {"no password", R"({"email": "bia@example.com"})", 400},
        {"address not a string", R"({"email": 12, "password": "long enough"})", 400},
        {"name too long",
         R"({"email": "bia@example.com", "password": "long enough", "firstName": ")" + std::string(600, 'x') +
             "\"}",
         400},
    };
    for (const Case& c : cases) {
        const Answer answer = server->PostText("/users/user/create/", c.body);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.raw;
        // A refusal repeats its HTTP status in the body, unlike the success above, which is 200
        // with "201".
        EXPECT_EQ(answer.body["code"], std::to_string(c.status)) << c.what;
    }
    // None of the refused ones was stored.
    EXPECT_EQ(server->store().Run("SELECT id FROM users").size(), 1u);
}

TEST_P(Registration, AStoreThatFailsAnswers500) {
    // Takes the tables away under the running server, so its next statement fails as it would with
    // a broken store.
    server->store().RunScript(
        "DROP TABLE user_achievements; DROP TABLE user_points; DROP TABLE codes; DROP TABLE code_limits; "
        "DROP TABLE sessions; DROP TABLE users");
    // Starts after the tables are gone and before the request, so the error found in it belongs to
    // that request.
    platform::LogCapture capture;
    const Answer answer =
        server->Post("/users/user/create/", Json{{"email", "ana@example.com"}, {"password", "long enough"}});
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.body["code"], "500");
    // The client gets a plain 500; the cause has to be found in the log under this prefix.
    EXPECT_TRUE(capture.ContainsError("services: storage:"));
}

// Two kinds of refusal: 401 when the client, the address or the password does not pass, and 406
// when the body cannot be read as a sign-in. Registration answers 400 for that second kind.
TEST_P(SignIn, MapsEachRefusalToItsCode) {
    server->SignedInAccount("ana@example.com", "right password");
    struct Case {
        const char* what;
        std::string body;
        std::string authorization;
        int status;
    };
    // A wrong password and an unknown address give the same status and code, so these do not tell
    // whether an account exists. The cases with a bad or absent client credential carry the right
    // password, so it is their header that is refused.
    const Case cases[] = {
        {"wrong password", R"({"email": "ana@example.com", "password": "wrong password"})", BasicHeader(),
         401},
        {"unknown address", R"({"email": "bia@example.com", "password": "right password"})", BasicHeader(),
         401},
        {"no credential", R"({"email": "ana@example.com", "password": "right password"})", "", 401},
        {"wrong client credential", R"({"email": "ana@example.com", "password": "right password"})",
         "Basic " + services::Base64("caminhos-test:guess"), 401},
        {"unknown scheme", R"({"email": "ana@example.com", "password": "right password"})", "Digest abc",
         401},
        {"malformed JSON", R"({"email": "ana@example.com", )", BasicHeader(), 406},
        {"no password", R"({"email": "ana@example.com"})", BasicHeader(), 406},
        {"password not a string", R"({"email": "ana@example.com", "password": 1234})", BasicHeader(), 406},
        {"invalid address", R"({"email": "ana", "password": "right password"})", BasicHeader(), 406},
    };
    for (const Case& c : cases) {
        const Answer answer = server->PostText("/users/auth/", c.body, c.authorization);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.raw;
        EXPECT_EQ(answer.body["code"], std::to_string(c.status)) << c.what;
        EXPECT_FALSE(answer.body.contains("token")) << c.what;
    }
    // A client that kept its token after signing out still signs in, whatever the token.
    EXPECT_EQ(server
                  ->Post("/users/auth/", Json{{"email", "ana@example.com"}, {"password", "right password"}},
                         "Bearer 0123abcd-stale")
                  .status,
              200);
}

// The first sign-in takes the only place, the second is refused despite its right password, and
// the place is free again once the first token has expired.
TEST_P(SignIn, AnAccountOnAsManyDevicesAsItMayAnswers409UntilATokenExpires) {
    auto limited = Start([](services::ServerConfig& c) {
        c.maxSessionsPerAccount = 1;
        c.tokenLifetimeSeconds = 600;
    });
    ASSERT_TRUE(limited->Started()) << limited->Problem();
    limited->SignedInAccount("ana@example.com");
    const Json credentials{{"email", "ana@example.com"}, {"password", "long enough"}};
    const Answer second = limited->Post("/users/auth/", credentials);
    EXPECT_EQ(second.status, 409) << second.raw;
    EXPECT_EQ(second.body["code"], "409");
    // One second past the lifetime of 600 set above: an expired session no longer counts towards
    // the limit.
    limited->Advance(601);
    EXPECT_EQ(limited->Post("/users/auth/", credentials).status, 200);
}

TEST_P(SignIn, MaintenanceAnswers503ButTheRemoteConfigurationStaysUp) {
    auto down = Start([](services::ServerConfig& c) { c.maintenance = true; });
    ASSERT_TRUE(down->Started()) << down->Problem();
    // No such account exists on `down`. A 503 and not a 401 shows that maintenance is answered
    // before the credentials are judged.
    const Answer answer =
        down->Post("/users/auth/", Json{{"email", "ana@example.com"}, {"password", "long enough"}});
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(answer.body["code"], "503");
    // Sent with an empty authorization, so a client can read its configuration during maintenance
    // without any credential.
    EXPECT_EQ(down->Post("/games/game/builddata", Json{{"applicationId", "org.caminhos.game"}}, "").status,
              200);
}

TEST_P(SignIn, AStoreThatFailsAnswers500) {
    server->SignedInAccount("ana@example.com");
    // Only the sessions go. The account and its password are still there, so the 500 comes from
    // handling the session; a missing account would give 401.
    server->store().RunScript("DROP TABLE sessions");
    const Answer answer =
        server->Post("/users/auth/", Json{{"email", "ana@example.com"}, {"password", "long enough"}});
    EXPECT_EQ(answer.status, 500) << answer.raw;
    EXPECT_EQ(answer.body["code"], "500");
}

TEST_P(SignIn, FacebookIsRefusedWith503WithoutAGraphAddressToCheckItsTokens) {
    const Answer answer = server->Post("/users/auth/facebook/", Json{{"fb_id", "123"},
                                                                     {"fb_access_token", "abc"},
                                                                     {"email", "ana@example.com"},
                                                                     {"role", "Player"},
                                                                     {"nickName", "Ana"},
                                                                     {"ipAddress", ""}});
    // The body is complete, but without a Graph address the token cannot be checked, and an
    // unchecked token must not sign anyone in.
    EXPECT_EQ(answer.status, 503);
    // With the same configuration an empty object gets 406, so the body is judged before the
    // missing Graph address is.
    EXPECT_EQ(server->PostText("/users/auth/facebook/", "{}").status, 406);
}

// A stand-in for Facebook's Graph API on loopback: two people, and a token of another app.
class StandInGraph {
  public:
    // The handlers are set and the port is bound before the thread starts, and the constructor
    // returns only when the server runs. After it, address() can be used at once.
    StandInGraph() {
        server_.Get("/debug_token", [](const httplib::Request& req, httplib::Response& res) {
            // Tells whom a token belongs to and for which app. A token starts as not valid and
            // becomes valid only if the caller also presents the app's own id and secret, so a
            // server that sends the wrong ones has each sign-in refused.
            const std::string token = req.get_param_value("input_token");
            Json data{{"is_valid", false}};
            if (req.get_param_value("access_token") == "app-1|app-secret") {
                if (token == "tok-ana")
                    data = Json{{"is_valid", true}, {"app_id", "app-1"}, {"user_id", "fb-ana"}};
                else if (token == "tok-bia")
                    data = Json{{"is_valid", true}, {"app_id", "app-1"}, {"user_id", "fb-bia"}};
                else if (token == "tok-other-app")
                    data = Json{{"is_valid", true}, {"app_id", "app-2"}, {"user_id", "fb-ana"}};
            }
            // An unknown token is answered with HTTP 200 too; the refusal is only in "is_valid",
            // which the caller has to read.
            res.set_content(Json{{"data", data}}.dump(), "application/json");
        });
        server_.Get("/me", [](const httplib::Request& req, httplib::Response& res) {
            // Here the person's own token is the access token. One person has an address, in mixed
            // case, and the other has none, which gives the test both ways of finding an account.
            const std::string token = req.get_param_value("access_token");
            if (token == "tok-ana")
                res.set_content(R"({"id": "fb-ana", "email": "Ana@Example.com"})", "application/json");
            else if (token == "tok-bia")
                res.set_content(R"({"id": "fb-bia"})", "application/json");
            else
                res.status = 400;
        });
        // The system picks a free port, so tests running side by side do not clash. Binding here,
        // and not in the thread, makes the port known before anyone asks for it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind() blocks until the server is stopped, so it needs a thread of its own.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits for the listener, so that neither a request nor a Stop() can come before it runs.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StandInGraph() { Stop(); }
    // Can be called twice: the test stops the server midway and the destructor calls it again,
    // when the thread is no longer joinable. stop() has to come before join(), which would
    // otherwise wait for a loop that does not end.
    void Stop() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    httplib::Server server_;
    int port_ = 0;
    // Has to be joined before it is destroyed, since destroying a joinable std::thread ends the
    // process; the destructor sees to that through Stop().
    std::thread thread_;
};

TEST_P(SignIn, FacebookTokensAreCheckedWithTheGraphApi) {
    // Declared before the server that calls it, so it is destroyed after it.
    StandInGraph graph;
    auto withFacebook = Start([&](services::ServerConfig& c) {
        // The id and secret the Graph handler above accepts, joined there by a "|".
        c.facebook = {graph.address(), "app-1", "app-secret"};
    });
    ASSERT_TRUE(withFacebook->Started()) << withFacebook->Problem();
    const auto [anaId, anaToken] = withFacebook->SignedInAccount("ana@example.com");
    // Signs in with the given id and token. The client's own "email" is the same unrelated address
    // each time, so a match by address can only come from what the Graph answers.
    auto facebook = [&](const std::string& fbId, const std::string& token) {
        return withFacebook->Post("/users/auth/facebook/",
                                  Json{{"fb_id", fbId},
                                       {"fb_access_token", token},
                                       {"email", "anyone@example.com"},
                                       {"role", "Player"},
                                       {"profilePicturePath", "https://graph/" + fbId + "/big"},
                                       {"thumbnailPicturePath", "https://graph/" + fbId + "/small"},
                                       {"nickName", "Someone"},
                                       {"ipAddress", ""}});
    };
    // The e-mail account of the address Facebook gives takes the Facebook id.
    const Answer ana = facebook("fb-ana", "tok-ana");
    ASSERT_EQ(ana.status, 200) << ana.raw;
    EXPECT_EQ(ana.body["user"]["id"], anaId);
    EXPECT_EQ(ana.body["user"]["thumbnailPicturePath"], "https://graph/fb-ana/small");
    // A Facebook sign-in gets a token of its own and does not hand out the one from the e-mail
    // sign-in.
    EXPECT_NE(ana.body["token"], anaToken);
    EXPECT_EQ(facebook("fb-ana", "tok-ana").body["user"]["id"], anaId);

    // Without an address from Facebook, a new account without one (not the address the client sent).
    const Answer bia = facebook("fb-bia", "tok-bia");
    ASSERT_EQ(bia.status, 200) << bia.raw;
    EXPECT_NE(bia.body["user"]["id"], anaId);
    EXPECT_EQ(bia.body["user"]["email"], "");
    EXPECT_EQ(bia.body["user"]["nickName"], "Someone");
    // With no address to go by, the second sign-in has to find the account by its Facebook id, or
    // it would make another one.
    EXPECT_EQ(facebook("fb-bia", "tok-bia").body["user"]["id"], bia.body["user"]["id"]);

    // The token is valid, but its "user_id" is "fb-ana" while the call claims "fb-bia".
    EXPECT_EQ(facebook("fb-bia", "tok-ana").status, 401) << "a token of another person";
    // Here the person matches, but the token was issued to "app-2" and the server is "app-1". A
    // check of the person alone would let it in.
    EXPECT_EQ(facebook("fb-ana", "tok-other-app").status, 401) << "a token of another app";
    EXPECT_EQ(facebook("fb-ana", "made-up").status, 401);
    graph.Stop();
    const Answer unreachable = facebook("fb-ana", "tok-ana");
    // The same call gave 200 above. A check that could not be made is 503, which a client can tell
    // from the 401 of a refused token.
    EXPECT_EQ(unreachable.status, 503);
    EXPECT_EQ(unreachable.body["code"], "503");
}

// Goes through sign-up, a failed sign-in, an account call and a reset, then searches the log for
// each secret used on the way. The capture starts first, so it covers them all.
TEST_P(SignIn, LogsNeitherPasswordsNorTokensNorCredentials) {
    platform::LogCapture capture;
    // The passwords of this test all contain "secret words", so one search finds any of them.
    const auto [id, token] = server->SignedInAccount("ana@example.com", "my secret words");
    ASSERT_FALSE(token.empty());
    server->Post("/users/auth/", Json{{"email", "ana@example.com"}, {"password", "other secret words"}});
    server->Get("/users/user/" + id, Bearer(token));
    server->Post("/users/user/resetpassword", Json{{"email", "ana@example.com"}});
    const std::string code = server->LastCode();
    // The sizes are checked because an empty string is found in any text: with an empty code or
    // token the search below would fail on each line and hide the real cause.
    ASSERT_EQ(code.size(), 8u);
    server->Post("/users/user/newpassword",
                 Json{{"email", "ana@example.com"}, {"code", code}, {"password", "new secret words"}});
    // With no lines logged the loop would check nothing and the test would pass.
    ASSERT_FALSE(capture.Lines().empty());
    for (const platform::LogLine& line : capture.Lines()) {
        for (const std::string& secret : {std::string("secret words"), token, services::Base64(kCredential),
                                          std::string("not-a-secret"), code})
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
}

// Follows one token through its life: accepted, renewed after expiry, renewed once more for a late
// call, then refused. The clock only moves forward, so the order of the steps cannot change.
TEST_P(Tokens, AnExpiredTokenIsRenewedWith440AndTheNewOneWorks) {
    const auto [id, token] = server->SignedInAccount("ana@example.com");
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(server->Get("/users/user/" + id, Bearer(token)).status, 200);

    server->Advance(server->config().tokenLifetimeSeconds + 1);
    const Answer expired = server->Get("/users/user/" + id, Bearer(token));
    // 440 does not carry out the call. It brings a new token in the body, and the client repeats
    // the call with that, as `repeated` does.
    ASSERT_EQ(expired.status, 440) << expired.raw;
    const std::string renewed = expired.body["token"];
    EXPECT_NE(renewed, token);
    const Answer repeated = server->Get("/users/user/" + id, Bearer(renewed));
    EXPECT_EQ(repeated.status, 200) << repeated.raw;
    EXPECT_EQ(repeated.body["id"], id);

    // A call that was in flight with the old token gets a token of its own for a short while,
    // then the old token is refused for good.
    const Answer inFlight = server->Get("/users/user/" + id, Bearer(token));
    EXPECT_EQ(inFlight.status, 440);
    // The old token was still renewed just before; 31 seconds later it is refused, while the one
    // that replaced it keeps working.
    server->Advance(31);
    EXPECT_EQ(server->Get("/users/user/" + id, Bearer(token)).status, 401);
    EXPECT_EQ(server->Get("/users/user/" + id, Bearer(renewed)).status, 200);

    // Past the renewal window a token is not renewed any more.
    server->Advance(server->config().tokenLifetimeSeconds + server->config().renewalWindowSeconds + 1);
    // Moved by the lifetime, the renewal window and one second more, so the token is past both. It
    // gets a 401 and no new token, and the person has to sign in again.
    const Answer tooOld = server->Get("/users/user/" + id, Bearer(renewed));
    EXPECT_EQ(tooOld.status, 401);
    EXPECT_FALSE(tooOld.body.contains("token"));
}

TEST_P(Tokens, AccountCallsNeedAValidToken) {
    const auto [id, token] = server->SignedInAccount("ana@example.com");
    struct Case {
        const char* what;
        std::string authorization;
    };
    // Sixty-four "a" have the form of a real token, 64 hexadecimal digits, so that one is refused
    // for being unknown and not for its shape. The client credential is enough to sign in but not
    // for an account's data.
    const Case cases[] = {
        {"no credential", ""},
        {"the client credential only", BasicHeader()},
        {"an unknown token", Bearer(std::string(64, 'a'))},
        {"an empty token", "Bearer "},
    };
    for (const Case& c : cases) {
        const Answer answer = server->Get("/users/user/" + id, c.authorization);
        EXPECT_EQ(answer.status, 401) << c.what;
        EXPECT_EQ(answer.body["code"], "401") << c.what;
        // Reading and changing are both tried, on an account that exists, so only the credential
        // can be the reason for the 401.
        EXPECT_EQ(server
                      ->Post("/users/user/update/", Json{{"user", {{"id", id}, {"nickName", "x"}}}},
                             c.authorization)
                      .status,
                  401)
            << c.what;
    }
}

TEST_P(Transport, ARefusedBodyOrRequestIsAnsweredInJson) {
    // Spaces before "{}" are valid JSON, so the 102,402 bytes can only be refused for their size.
    const Answer huge = server->PostText("/users/auth/", std::string(100 * 1024, ' ') + "{}");
    EXPECT_EQ(huge.status, 413);
    EXPECT_EQ(huge.body["code"], "413");
    const Answer unknown = server->Get("/users/nothing-here");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body["code"], "404");
    EXPECT_EQ(server->Get("/somewhere/else").status, 404);
    // A body just under the cap is read (and refused for what it says, not for its size).
    const Answer nearCap =
        server->PostText("/users/auth/", R"({"email": ")" + std::string(60 * 1024, 'a') + R"("})");
    // 61,440 letters fit under the cap; they are no address and there is no password, hence the
    // 406 of an unreadable sign-in.
    EXPECT_EQ(nearCap.status, 406);
}

TEST_P(Transport, RequestsPastTheBurstOfAnAddressAre429) {
    auto limited = Start([](services::ServerConfig& c) {
        c.rateBurst = 3;
        // At 0.01 a second a further request takes 100 seconds to earn, so the fourth call is
        // refused even on a slow machine.
        c.ratePerSecond = 0.01;
    });
    ASSERT_TRUE(limited->Started()) << limited->Problem();
    const Json body{{"applicationId", "org.caminhos.game"}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(limited->Post("/games/game/builddata", body, "").status, 200) << i;
    const Answer refused = limited->Post("/games/game/builddata", body, "");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body["code"], "429");
    // std::stoi throws on an absent or non-numeric header, which fails the test too. A 0 would
    // send the client straight back.
    EXPECT_GE(std::stoi(refused.header("Retry-After")), 1);
}

// A page of the game in a browser calls from its own origin: the answers name that origin when it is
// one of the configured ones (never "*"; no credentials allowed: the calls carry their own header and
// no cookie), its preflights get the methods and headers the calls use, and any other origin gets no
// such header and a refused preflight.
TEST_P(Transport, AnswersCrossOriginCallsOnlyForTheAllowedOrigins) {
    constexpr const char* kGame = "https://play.example.org";
    auto web = Start([](services::ServerConfig& c) {
        c.allowedOrigins = {kGame, "http://127.0.0.1:8080"};
        // The ten are the allowed preflight, the seven posts of the table, the refused preflight
        // and the bare OPTIONS. A call added among them needs a higher burst, or a later one gets
        // 429.
        c.rateBurst = 10;  // the ten calls before the last ones
        c.ratePerSecond = 0.01;
    });
    ASSERT_TRUE(web->Started()) << web->Problem();
    const std::string body = Json{{"applicationId", "org.caminhos.game"}}.dump();
    auto post = [&](const char* origin) {
        httplib::Headers headers{{"Authorization", services_test::BasicHeader()},
                                 {"Content-Type", "application/json"}};
        // A null pointer sends no Origin header at all, which is not the same as the text "null",
        // an origin browsers do send.
        if (origin)
            headers.emplace("Origin", origin);
        return web->Send("POST", "/games/game/builddata", headers, body);
    };
    // Carries no Authorization, as a browser's preflight does not, so the server has to answer it
    // before asking for a credential.
    auto preflight = [&](const char* origin) {
        return web->Send("OPTIONS", "/users/auth/",
                         {{"Origin", origin},
                          {"Access-Control-Request-Method", "POST"},
                          {"Access-Control-Request-Headers", "authorization,content-type"}});
    };

    const Answer allowed = preflight(kGame);
    EXPECT_EQ(allowed.status, 204);
    EXPECT_EQ(allowed.header("Access-Control-Allow-Origin"), kGame);
    EXPECT_EQ(allowed.header("Access-Control-Allow-Methods"), "GET, POST");
    EXPECT_EQ(allowed.header("Access-Control-Allow-Headers"), "Authorization, Content-Type");
    // Tells caches that the answer depends on the origin; otherwise one stored for a page could be
    // served to a page of another origin.
    EXPECT_EQ(allowed.header("Vary"), "Origin");
    EXPECT_FALSE(allowed.headers.count("Access-Control-Allow-Credentials"));
    EXPECT_EQ(allowed.raw, "");

    // The origins are compared whole: a longer host that begins with the allowed one, or the same
    // host under another scheme, gets no header.
    const struct {
        const char* origin;
        const char* allowOrigin;  // the answer's Access-Control-Allow-Origin, "" for none
    } calls[] = {
        {kGame, kGame},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://evil.example.org", ""},
        {"https://play.example.org.evil.example.org", ""},
        {"http://play.example.org", ""},  // the same host by another scheme is another origin
        {"null", ""},
        {nullptr, ""},
    };
    for (const auto& c : calls) {
        const Answer answer = post(c.origin);
        // A call from another origin is still carried out. Without the header it is the browser
        // that keeps the answer from the page.
        EXPECT_EQ(answer.status, 200) << (c.origin ? c.origin : "no origin");
        EXPECT_EQ(answer.header("Access-Control-Allow-Origin"), c.allowOrigin)
            << (c.origin ? c.origin : "no origin");
    }
    const Answer refused = preflight("https://evil.example.org");
    EXPECT_EQ(refused.status, 403);
    EXPECT_FALSE(refused.headers.count("Access-Control-Allow-Origin"));
    EXPECT_FALSE(refused.headers.count("Access-Control-Allow-Methods"));
    // An OPTIONS that is no preflight is a method the services do not serve.
    EXPECT_EQ(web->Send("OPTIONS", "/users/auth/", {{"Authorization", services_test::BasicHeader()}}).status,
              405);
    // Refused at its head (past the burst), the game's page still reads the answer.
    Answer limited;
    // The burst should be used up by now. The loop allows for a request earned back meanwhile and
    // stops at the first 429.
    for (int i = 0; i < 10 && limited.status != 429; ++i)
        limited = post(kGame);
    ASSERT_EQ(limited.status, 429);
    // Without this header the page would see only a failed call and could not tell that it has to
    // wait.
    EXPECT_EQ(limited.header("Access-Control-Allow-Origin"), kGame);

    // A server with no allowed origin answers no page of another origin.
    const Answer none = server->Send("OPTIONS", "/users/auth/",
                                     {{"Origin", kGame}, {"Access-Control-Request-Method", "POST"}});
    // The fixture's own server allows no origin, so the preflight accepted by `web` is refused
    // here.
    EXPECT_EQ(none.status, 403);
    EXPECT_FALSE(none.headers.count("Access-Control-Allow-Origin"));
    // With no allowed origins the answer does not depend on the origin, so there is no Vary
    // header.
    EXPECT_FALSE(server->Post("/games/game/builddata", Json{{"applicationId", "org.caminhos.game"}})
                     .headers.count("Vary"));
}

TEST_P(Transport, TheStoreFileIsReadableByItsOwnerOnly) {
    // Only the SQLite store keeps these files in the server's folder; the test is skipped for any
    // other.
    if (GetParam() != "sqlite")
        GTEST_SKIP() << "a file of the SQLite store";
    // Writes to the store first, so that the -wal and -shm files exist beside the database.
    server->SignedInAccount("ana@example.com");
    // The two side files are checked as well, since SQLite keeps recent changes in the -wal file
    // before they reach the database.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const auto file = server->folder() / (std::string("services.db") + suffix);
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        // Has to be exactly 0600: a bit for the group or for others fails, and so does an execute
        // bit.
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << file;
    }
}

}  // namespace
}  // namespace services_test
