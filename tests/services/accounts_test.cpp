// Password reset through the mail folder, confirmation of new accounts, and the account calls.
#include <gtest/gtest.h>

#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

// The tests are value-parameterised (TEST_P), so each suite name has to exist as a fixture class
// before the first test that uses it. Through it a test reaches a running `server` and, where
// another configuration is needed, starts a second one with Start().
SERVICES_TEST_SUITE(PasswordReset);
SERVICES_TEST_SUITE(Accounts);

// The steps build on each other: a wrong try comes before the right one, which shows that a single
// miss does not use the code up, and the right code is then sent twice.
TEST_P(PasswordReset, AMailedCodeSetsANewPasswordOnce) {
    const auto [id, oldToken] = server->SignedInAccount("ana@example.com", "old password");
    // The address is asked for in another case than the account was made with; the mail still has
    // to go to the lower-case form.
    const Answer asked = server->Post("/users/user/resetpassword", Json{{"email", "Ana@Example.com"}});
    ASSERT_EQ(asked.status, 200) << asked.raw;
    EXPECT_TRUE(asked.body["msg"].is_string());
    const std::vector<std::string> mails = server->Mails();
    // Exactly one mail means that making the account sent none, so LastCode() can only read the
    // code of the reset.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("To: ana@example.com\r\n"), std::string::npos);
    const std::string code = server->LastCode();
    ASSERT_EQ(code.size(), 8u);
    // The code is stored as a digest only.
    EXPECT_EQ(services::Cell(server->store().Run("SELECT code_hash FROM codes").at(0), 0).find(code),
              std::string::npos);

    // The wrong code has to differ from the mailed one on each run: for a mailed "00000000" it is
    // "11111111", otherwise "00000000". With a fixed wrong code the test would fail whenever that
    // code was the one drawn.
    const Json wrong{{"email", "ana@example.com"},
                     {"code", code == "00000000" ? "11111111" : "00000000"},
                     {"password", "new password"}};
    EXPECT_EQ(server->Post("/users/user/newpassword", wrong).status, 400);
    const Json right{{"email", "ana@example.com"}, {"code", code}, {"password", "new password"}};
    const Answer set = server->Post("/users/user/newpassword", right);
    ASSERT_EQ(set.status, 200) << set.raw;
    EXPECT_EQ(server->Post("/users/user/newpassword", right).status, 400) << "a code works once";

    // Both passwords are tried, because the new one has to replace the old one and not merely work
    // beside it.
    EXPECT_EQ(
        server->Post("/users/auth/", Json{{"email", "ana@example.com"}, {"password", "old password"}}).status,
        401);
    EXPECT_EQ(
        server->Post("/users/auth/", Json{{"email", "ana@example.com"}, {"password", "new password"}}).status,
        200);
    // Devices signed in with the old password sign in again.
    EXPECT_EQ(server->Get("/users/user/" + id, Bearer(oldToken)).status, 401);
}

// A code ends in two ways, by age and by wrong tries. The second half asks for a new code, since
// the first has expired by then.
TEST_P(PasswordReset, CodesExpireAndGiveOutAfterFiveWrongTries) {
    server->SignedInAccount("ana@example.com");
    server->Post("/users/user/resetpassword", Json{{"email", "ana@example.com"}});
    // Moves the server's clock instead of waiting. The extra second puts the code past its
    // lifetime, whichever way the exact limit is counted.
    server->Advance(server->config().codeLifetimeSeconds + 1);
    EXPECT_EQ(server
                  ->Post("/users/user/newpassword", Json{{"email", "ana@example.com"},
                                                         {"code", server->LastCode()},
                                                         {"password", "new password"}})
                  .status,
              400);

    server->Post("/users/user/resetpassword", Json{{"email", "ana@example.com"}});
    // Read only after the second request; taken earlier it would be the expired code, and the last
    // check would pass for the wrong reason.
    const std::string code = server->LastCode();
    const std::string wrong = code == "00000000" ? "11111111" : "00000000";
    for (int i = 0; i < 5; ++i)
        server->Post("/users/user/newpassword",
                     Json{{"email", "ana@example.com"}, {"code", wrong}, {"password", "new password"}});
    // The sixth try carries the right code and is refused all the same, so it is the five misses
    // before it that count.
    EXPECT_EQ(server
                  ->Post("/users/user/newpassword",
                         Json{{"email", "ana@example.com"}, {"code", code}, {"password", "new password"}})
                  .status,
              400);
}

// The "code" of the body is a string with its own numbering and need not match the HTTP status: an
// unknown address is 404 with "300", an unsent mail 500 with "510".
TEST_P(PasswordReset, FailuresCarryTheirCodeInTheBody) {
    server->SignedInAccount("ana@example.com");
    const Answer unknown = server->Post("/users/user/resetpassword", Json{{"email", "bia@example.com"}});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body["code"], "300");
    EXPECT_EQ(server->Post("/users/user/resetpassword", Json{{"email", "not an address"}}).body["code"],
              "300");
    // The JSON stops after the colon. It goes through PostText because a Json value could not hold
    // such a body.
    EXPECT_EQ(server->PostText("/users/user/resetpassword", "{\"email\": ").body["code"], "400");

    // A mail folder that cannot be written: the mail is not sent.
    auto noMail = Start([](services::ServerConfig& c) { c.mailFolder = "/proc/caminhos-cannot-write-here"; });
    // The server starts with an unusable mail folder; the trouble shows only once a mail has to be
    // written.
    ASSERT_TRUE(noMail->Started()) << noMail->Problem();
    noMail->SignedInAccount("ana@example.com");
    const Answer failed = noMail->Post("/users/user/resetpassword", Json{{"email", "ana@example.com"}});
    EXPECT_EQ(failed.status, 500);
    // "510" and not "300" also tells that the account was found, so only the sending failed.
    EXPECT_EQ(failed.body["code"], "510");
}

// The path that takes JSON also serves a browser: GET gives the HTML form, and POST takes its
// url-encoded fields and answers with text for a person. Neither call carries an authorization.
TEST_P(PasswordReset, APersonCanUseTheFormPage) {
    server->SignedInAccount("ana@example.com");
    const Answer page = server->Get("/users/user/newpassword", "");
    ASSERT_EQ(page.status, 200);
    EXPECT_TRUE(page.header("Content-Type").starts_with("text/html"));
    EXPECT_NE(page.raw.find("<form method=\"post\""), std::string::npos);

    server->Post("/users/user/resetpassword", Json{{"email", "ana@example.com"}});
    // The fields are url-encoded: %40 is "@", "+" is a space and %21 is "!". The password is
    // therefore "new password!", and the sign-in at the end uses that decoded text, so storing the
    // raw field would fail there.
    const std::string form =
        "email=ana%40example.com&code=" + server->LastCode() + "&password=new+password%21";
    const Answer done =
        server->PostText("/users/user/newpassword", form, "", "application/x-www-form-urlencoded");
    EXPECT_EQ(done.status, 200) << done.raw;
    EXPECT_NE(done.raw.find("Your new password is set"), std::string::npos);
    EXPECT_EQ(server->Post("/users/auth/", Json{{"email", "ana@example.com"}, {"password", "new password!"}})
                  .status,
              200);
}

TEST_P(Accounts, ANewAccountMustConfirmItsAddressWhenAsked) {
    auto confirming = Start([](services::ServerConfig& c) { c.requireActivation = true; });
    ASSERT_TRUE(confirming->Started()) << confirming->Problem();
    const Answer created = confirming->Post("/users/user/create/",
                                            Json{{"email", "ana@example.com"}, {"password", "long enough"}});
    ASSERT_EQ(created.status, 200);
    // Still HTTP 200, but "202" in the body where an account that needs no confirmation gets
    // "201".
    EXPECT_EQ(created.body["code"], "202");
    const Json credentials{{"email", "ana@example.com"}, {"password", "long enough"}};
    const Answer early = confirming->Post("/users/auth/", credentials);
    // The credentials are right, so the answer is 403 and not the 401 of a wrong password.
    EXPECT_EQ(early.status, 403);
    EXPECT_EQ(early.body["code"], "403");
    // A wrong code is refused and leaves the mailed one usable, as the next call shows.
    EXPECT_EQ(
        confirming->Post("/users/user/activate", Json{{"email", "ana@example.com"}, {"code", "12"}}).status,
        400);
    EXPECT_EQ(confirming
                  ->Post("/users/user/activate",
                         Json{{"email", "ana@example.com"}, {"code", confirming->LastCode()}})
                  .status,
              200);
    EXPECT_EQ(confirming->Post("/users/auth/", credentials).status, 200);
}

// Ana makes the calls and Bia is the other account. Ana's deletion comes last because her token
// ends with it; the final look at her account needs Bia's token.
TEST_P(Accounts, AnAccountChangesFindsAndDeletesOnlyItself) {
    const auto [ana, anaToken] = server->SignedInAccount("ana@example.com");
    const auto [bia, biaToken] = server->SignedInAccount("bia@example.com");
    ASSERT_FALSE(anaToken.empty());

    // Empty members (unset on the client) keep their values.
    const Answer updated = server->Post(
        "/users/user/update/",
        Json{
            {"user", {{"id", ana}, {"email", ""}, {"nickName", "Aninha"}, {"gender", ""}, {"password", ""}}}},
        Bearer(anaToken));
    ASSERT_EQ(updated.status, 200) << updated.raw;
    EXPECT_EQ(updated.body["user"]["nickName"], "Aninha");
    EXPECT_EQ(updated.body["user"]["email"], "ana@example.com");
    // The id in the body names the account to change and the token names the caller; when they
    // differ the answer is 403.
    EXPECT_EQ(
        server
            ->Post("/users/user/update/", Json{{"user", {{"id", bia}, {"nickName", "x"}}}}, Bearer(anaToken))
            .status,
        403);
    // Bia's address in another case is still taken, so the comparison has to ignore case.
    EXPECT_EQ(server
                  ->Post("/users/user/update/", Json{{"user", {{"id", ana}, {"email", "BIA@example.com"}}}},
                         Bearer(anaToken))
                  .status,
              409);
    // The id is not wrapped in "user", which is a malformed request and not an update without
    // changes.
    EXPECT_EQ(server->Post("/users/user/update/", Json{{"id", ana}}, Bearer(anaToken)).status, 400);

    // Another account shows its public members only: its e-mail and address are its own.
    const Answer found = server->Get("/users/user/" + bia, Bearer(anaToken));
    ASSERT_EQ(found.status, 200);
    EXPECT_EQ(found.body["id"], bia);
    EXPECT_FALSE(found.body.contains("email")) << found.raw;
    EXPECT_FALSE(found.body.contains("ipAddress")) << found.raw;
    EXPECT_FALSE(found.body.contains("password"));
    // The same path with the caller's own id shows the members hidden above, so what is shown
    // depends on who asks.
    const Answer own = server->Get("/users/user/" + ana, Bearer(anaToken));
    ASSERT_EQ(own.status, 200);
    EXPECT_EQ(own.body["email"], "ana@example.com");
    EXPECT_TRUE(own.body.contains("ipAddress"));
    EXPECT_EQ(server->Get("/users/user/nobody-has-this-id", Bearer(anaToken)).status, 404);

    EXPECT_EQ(server->Post("/users/user/destroy/", Json{{"user", {{"id", bia}}}}, Bearer(anaToken)).status,
              403);
    const Answer deleted =
        server->Post("/users/user/destroy/", Json{{"user", {{"id", ana}}}}, Bearer(anaToken));
    ASSERT_EQ(deleted.status, 200) << deleted.raw;
    EXPECT_TRUE(deleted.body["msg"].is_string());
    // The same call answered 200 before the deletion, so the 401 comes from Ana's token, which
    // went with her account.
    EXPECT_EQ(server->Get("/users/user/" + bia, Bearer(anaToken)).status, 401);
    // "long enough" is the password SignedInAccount() gives when none is passed, so the 401 is not
    // due to a mistyped one.
    EXPECT_EQ(
        server->Post("/users/auth/", Json{{"email", "ana@example.com"}, {"password", "long enough"}}).status,
        401);
    EXPECT_EQ(server->Get("/users/user/" + ana, Bearer(biaToken)).status, 404);
}

}  // namespace
}  // namespace services_test
