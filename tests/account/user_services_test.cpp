// The users service's client against the real server on loopback over TLS: the headers, the
// token, every call and its events, the error codes the sign-in panel maps, the token renewal and
// its limit, and 401.
#include <gtest/gtest.h>

#include "account/user_services.h"
#include "platform/engine/player_prefs.h"
#include "tests/account/account_fixture.h"

namespace account_test {
namespace {

using TavikModule::TavikManager;
using TavikModule::User;
using TavikModule::UserServices;

TEST(TavikManagerTexts, FixJsonStringAndMemberTexts) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  \"ana\"  ", "ana"}, {"42", "42"}, {"\"", ""}, {"\"\"", ""}, {"\n\t\"a b\"\r\n", "a b"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TavikModule::FixJsonString(c.in), c.out) << "[" << c.in << "]";
    // A string's content comes whole, quotes and backslashes inside it included.
    EXPECT_EQ(TavikModule::MemberText(platform::Json("say \"hi\" \\o/")), "say \"hi\" \\o/");
    EXPECT_EQ(TavikModule::MemberText(platform::Json(1234)), "1234");
}

TEST(TavikManagerTexts, UserJsonBothWays) {
    User user;
    user.email = "ana@example.com";
    user.password = "secret pass";
    const platform::Json json = TavikModule::ConvertUserToJson(user);
    for (const char* key : {"id", "firstName", "lastName", "nickName", "gender", "profilePicturePath",
                            "thumbnailPicturePath", "ipAddress"})
        EXPECT_EQ(json.at(key), "") << key;
    EXPECT_EQ(json.at("role"), "Player");
    EXPECT_EQ(json.at("password"), "secret pass");
    EXPECT_EQ(json.size(), 11u);

    // Read back: numbers give their digits, the password is never read, no "id" is no user.
    const auto read = TavikModule::CreateUserFromJson(
        platform::Json::parse(R"({"id": 7, "nickName": "ana", "password": "x"})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, "7");
    EXPECT_EQ(read->nickName, "ana");
    EXPECT_EQ(read->password, "");
    EXPECT_EQ(read->email, "");
    EXPECT_FALSE(TavikModule::CreateUserFromJson(platform::Json::parse(R"({"email": "a@b.co"})")));
    EXPECT_FALSE(TavikModule::CreateUserFromJson(platform::Json::parse(R"({"id": ""})")));
    EXPECT_FALSE(TavikModule::CreateUserFromJson(platform::Json::parse(R"(["id"])")));
}

TEST(TavikManagerTexts, HeadersCarryTheCredentialUntilATokenIsStored) {
    platform::PlayerPrefs::DeleteAll();
    TavikModule::ServicesConfig config;
    config.clientCredential = "caminhos-test:not-a-secret";
    TavikManager::Configure(config);
    const auto authorization = [] {
        const platform::HttpHeaders headers = TavikManager::GetHeaders();
        EXPECT_EQ(headers.size(), 2u);
        EXPECT_EQ(headers[0], (std::pair<std::string, std::string>("Content-Type", "application/json")));
        return headers[1].second;
    };
    EXPECT_EQ(authorization(), "Basic " + TavikModule::Base64("caminhos-test:not-a-secret"));
    platform::PlayerPrefs::SetString(TavikManager::TOKEN_PREFS_KEY, "");
    EXPECT_EQ(authorization(), "Basic Y2FtaW5ob3MtdGVzdDpub3QtYS1zZWNyZXQ=");
    platform::PlayerPrefs::SetString(TavikManager::TOKEN_PREFS_KEY, "abc123");
    EXPECT_EQ(authorization(), "Bearer abc123");
    EXPECT_TRUE(TavikManager::CheckExpiredToken("HTTP/1.1 440 Login Time-out"));
    EXPECT_FALSE(TavikManager::CheckExpiredToken("HTTP/1.1 404 Not Found"));
    TavikManager::Configure({});
    platform::PlayerPrefs::DeleteAll();
}

TEST(TavikManagerTexts, Base64) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                 {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"a:b", "YTpi"}};
    for (const auto& c : cases)
        EXPECT_EQ(TavikModule::Base64(c.in), c.out);
}

// Records a users service's events.
struct UserEvents {
    explicit UserEvents(UserServices* users) {
        users->onAuthSuccessfull.Subscribe([this](const User& u, const std::string& code) {
            authUser = u;
            authCode = code;
            tokenAtAuth = platform::PlayerPrefs::GetString(TavikManager::TOKEN_PREFS_KEY);
            ++done;
        });
        users->onAuthFail.Subscribe([this](const std::string& e) { Failed(e); });
        users->onCreateSuccessfull.Subscribe([this](const User& u, const std::string& code) {
            created = u;
            createCode = code;
            ++done;
        });
        users->onCreateFail.Subscribe([this](const std::string& e) { Failed(e); });
        users->onUpdateSuccessfull.Subscribe([this](const User& u) {
            updated = u;
            ++done;
        });
        users->onUpdateFail.Subscribe([this](const std::string& e) { Failed(e); });
        users->onDeleteSuccessfull.Subscribe([this] { ++done; });
        users->onDeleteFail.Subscribe([this](const std::string& e) { Failed(e); });
        users->onFindSuccessfull.Subscribe([this](const User& u) {
            found = u;
            ++done;
        });
        users->onFindFail.Subscribe([this](const std::string& e, const std::string& id) {
            failedId = id;
            Failed(e);
        });
        users->onResetPasswordSuccess.Subscribe([this](const std::string& m) {
            message = m;
            ++done;
        });
        users->onResetPasswordFail.Subscribe([this](const std::string& e) { Failed(e); });
    }
    void Failed(const std::string& e) {
        errors.push_back(e);
        ++done;
    }
    int done = 0;
    User authUser, created, updated, found;
    std::string authCode, createCode, tokenAtAuth, message, failedId;
    std::vector<std::string> errors;
};

class UserServicesTest : public AccountWorld {
  protected:
    void SetUp() override {
        AccountWorld::SetUp();
        StartServer([](services::ServerConfig& c) { c.tokenLifetimeSeconds = 60; });
        users = TavikManager::userServices();
        ASSERT_NE(users, nullptr);
        events = std::make_unique<UserEvents>(users);
        TavikManager::instance()->onUnauthorized.Subscribe([this] { ++unauthorized; });
    }
    // Runs frames until one more event came.
    void Await(int count = 1) {
        const int target = events->done + count;
        ASSERT_TRUE(Step([&] { return events->done >= target; })) << "no answer in time";
        StepFor(0.05);  // and nothing more follows
        EXPECT_EQ(events->done, target);
    }
    void Register(const std::string& email, const std::string& password = "long enough") {
        User user;
        user.email = email;
        user.password = password;
        user.nickName = "ana";
        users->CreateUser(user);
        Await();
    }
    std::string Token() const { return platform::PlayerPrefs::GetString(TavikManager::TOKEN_PREFS_KEY); }

    UserServices* users = nullptr;
    std::unique_ptr<UserEvents> events;
    int unauthorized = 0;
};

TEST_F(UserServicesTest, RegistrationThenSignInStoresTheTokenBeforeTheEvent) {
    Register("ana@example.com");
    ASSERT_TRUE(events->errors.empty()) << events->errors.front();
    EXPECT_FALSE(events->created.id.empty());
    EXPECT_EQ(events->created.nickName, "ana");
    EXPECT_EQ(events->createCode, "201");
    EXPECT_EQ(Token(), "") << "a registration leaves the token as it was";

    users->Auth("ana@example.com", "long enough");
    Await();
    ASSERT_TRUE(events->errors.empty()) << events->errors.front();
    EXPECT_EQ(events->authUser.id, events->created.id);
    EXPECT_EQ(events->authUser.email, "ana@example.com");
    EXPECT_EQ(events->authCode, "200");
    EXPECT_FALSE(events->tokenAtAuth.empty());
    EXPECT_EQ(events->tokenAtAuth, Token());

    // Later calls carry the token: the account's own calls work with it.
    users->FindUser(events->authUser.id);
    Await();
    EXPECT_EQ(events->found.email, "ana@example.com");
    User changed = events->authUser;
    changed.nickName = "Ana B";
    users->UpdateUser(changed);
    Await();
    EXPECT_EQ(events->updated.nickName, "Ana B");
    users->DeleteUser(changed);
    Await();
    EXPECT_TRUE(events->errors.empty());
    users->FindUser(changed.id);
    Await();
    ASSERT_EQ(events->errors.size(), 1u);
    EXPECT_NE(events->errors[0].find("401"), std::string::npos) << events->errors[0];
    EXPECT_EQ(events->failedId, changed.id);
    EXPECT_EQ(unauthorized, 0) << "a lookup's failure does not raise the unauthorized event";
}

TEST_F(UserServicesTest, ErrorAnswersGiveTheStatusLineThePanelMaps) {
    Register("taken@example.com");
    const struct {
        const char* what;
        std::function<void(UserServices*)> call;
        const char* expected;  // the failure event's text holds it
    } cases[] = {
        {"wrong password", [](UserServices* u) { u->Auth("taken@example.com", "not the password"); },
         "HTTP/1.1 401"},
        {"unknown address", [](UserServices* u) { u->Auth("nobody@example.com", "long enough"); },
         "HTTP/1.1 401"},
        {"not an address", [](UserServices* u) { u->Auth("no-at-sign", "long enough"); }, "HTTP/1.1 406"},
        {"address taken",
         [](UserServices* u) {
             User user;
             user.email = "TAKEN@example.com";
             user.password = "long enough";
             u->CreateUser(user);
         },
         "HTTP/1.1 409"},
        {"short password",
         [](UserServices* u) {
             User user;
             user.email = "new@example.com";
             user.password = "short";
             u->CreateUser(user);
         },
         "HTTP/1.1 400"},
        // The reset's failure carries the service's own code from the body.
        {"reset of an unknown address", [](UserServices* u) { u->ResetPassword("nobody@example.com"); },
         "300"},
    };
    for (const auto& c : cases) {
        events->errors.clear();
        c.call(users);
        Await();
        ASSERT_EQ(events->errors.size(), 1u) << c.what;
        EXPECT_NE(events->errors[0].find(c.expected), std::string::npos)
            << c.what << ": " << events->errors[0];
    }
    EXPECT_EQ(events->errors.back(), "300");
    EXPECT_EQ(unauthorized, 2) << "each 401 of a sign-in raises the unauthorized event once";
}

TEST_F(UserServicesTest, PasswordRecoveryWritesTheMail) {
    Register("ana@example.com");
    users->ResetPassword("ana@example.com");
    Await();
    ASSERT_TRUE(events->errors.empty()) << events->errors.front();
    EXPECT_FALSE(events->message.empty());
    EXPECT_EQ(server->LastCode().size(), 8u);
}

TEST_F(UserServicesTest, AnExpiredTokenIsRenewedAndTheCallRepeated) {
    Register("ana@example.com");
    users->Auth("ana@example.com", "long enough");
    Await();
    const std::string first = Token();
    server->Advance(120);  // past the token's minute
    User changed = events->authUser;
    changed.nickName = "renewed";
    users->UpdateUser(changed);
    Await();
    ASSERT_TRUE(events->errors.empty()) << events->errors.front();
    EXPECT_EQ(events->updated.nickName, "renewed");
    EXPECT_NE(Token(), first);
    EXPECT_FALSE(Token().empty());

    // The lookup renews through its own routine, for the same id.
    server->Advance(120);
    users->FindUser(changed.id);
    Await();
    ASSERT_TRUE(events->errors.empty()) << events->errors.front();
    EXPECT_EQ(events->found.nickName, "renewed");
    EXPECT_EQ(unauthorized, 0);
}

TEST_F(UserServicesTest, AnUnknownTokenIsUnauthorized) {
    platform::PlayerPrefs::SetString(TavikManager::TOKEN_PREFS_KEY, std::string(64, 'a'));
    User user;
    user.id = "whoever";
    users->UpdateUser(user);
    Await();
    ASSERT_EQ(events->errors.size(), 1u);
    EXPECT_EQ(events->errors[0].rfind("HTTP/1.1 401", 0), 0u) << events->errors[0];
    EXPECT_EQ(unauthorized, 1);
    // Signing in still works with the old token in the header.
    Register("ana@example.com");
    users->Auth("ana@example.com", "long enough");
    Await();
    EXPECT_EQ(events->errors.size(), 1u);
    EXPECT_NE(Token(), std::string(64, 'a'));
}

}  // namespace
}  // namespace account_test
