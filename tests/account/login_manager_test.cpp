// The sign-in manager against the real server: sign-in and registration remember the account
// (without its password), sign-out forgets it but keeps the token, the automatic sign-in on the
// next start, and the registration's nickname.
#include <gtest/gtest.h>

#include "account/deactivate_go.h"
#include "account/login_manager.h"
#include "account/user_services.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/scene_object.h"
#include "tests/account/account_fixture.h"

namespace account_test {
namespace {

using TavikModule::LoginManager;
using TavikModule::TavikManager;
using TavikModule::User;

// Drives the sign-in manager against the real server and checks what it reports and what it
// stores. Listen subscribes to the manager's events and copies their data into the fixture; a test
// makes a request, calls Await to run frames until the next outcome, and compares those copies
// with the stored preferences. The remembered account and the token are separate keys: signing out
// removes the first and keeps the second. The automatic sign-in is counted apart, because it needs
// no request and therefore no wait.
class LoginManagerTest : public AccountWorld {
  protected:
    void SetUp() override {
        AccountWorld::SetUp();
        StartServer();
        Listen();
    }
    // Separate from SetUp because a test that builds a new engine has to fetch the manager and
    // subscribe again. The counters carry on from their earlier values.
    void Listen() {
        manager = LoginManager::instance();
        ASSERT_NE(manager, nullptr);
        manager->OnQvsLogInSuccess.Subscribe([this](const User& user, const std::string&) {
            signedIn = user;
            // A copy of the stored text at the moment of the event; comparing it later shows that
            // the account was written before the listeners were told.
            rememberedAtEvent = platform::PlayerPrefs::GetString(LoginManager::USERDATAPREF_KEY);
            ++events;
        });
        // Failures count as events too, so Await ends on them and the test can print the text
        // instead of timing out.
        manager->OnQvsLogInFailed.Subscribe([this](const std::string& e) {
            failures.push_back(e);
            ++events;
        });
        manager->OnQvsRegisterSuccess.Subscribe([this](const User& user, const std::string&) {
            registered = user;
            ++events;
        });
        manager->OnQvsRegisterFailed.Subscribe([this](const std::string& e) {
            failures.push_back(e);
            ++events;
        });
        manager->OnQvsResetPasswordSuccess.Subscribe([this](const std::string&) { ++events; });
        manager->OnQvsResetPasswordFailed.Subscribe([this](const std::string& e) {
            failures.push_back(e);
            ++events;
        });
        manager->OnAutoLogIn.Subscribe([this](const User& user) {
            autoUser = user;
            ++autoLogIns;
        });
        manager->OnLogOut.Subscribe([this] { ++logOuts; });
    }
    void Await() {
        // Waits for one event more than there are now, so it is called right after a request and
        // once per request.
        const int target = events + 1;
        ASSERT_TRUE(Step([&] { return events >= target; }));
    }
    platform::Json Remembered() const {
        // The default is the text "null", itself valid JSON, so an account that isn't stored
        // parses to a null value.
        return platform::Json::parse(
            platform::PlayerPrefs::GetString(LoginManager::USERDATAPREF_KEY, "null"));
    }

    LoginManager* manager = nullptr;
    int events = 0, autoLogIns = 0, logOuts = 0;
    User signedIn, registered, autoUser;
    std::string rememberedAtEvent;
    std::vector<std::string> failures;
};

TEST_F(LoginManagerTest, RegistrationAndSignInAreRememberedWithoutThePassword) {
    manager->RegisterQvsUser("ana.b@example.com", "long enough");
    Await();
    // The first failure is read only when the check fails, and then the list is known to hold one.
    ASSERT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(registered.nickName, "ana.b");
    EXPECT_EQ(registered.profilePicturePath, "https://site.caminhos.invalid/images/usr-default.png");
    EXPECT_EQ(Remembered().at("id"), registered.id);

    // Removes what the registration stored, so that the checks below can only be met by the
    // sign-in writing it again.
    platform::PlayerPrefs::DeleteKey(LoginManager::USERDATAPREF_KEY);
    manager->LogInQvs("ana.b@example.com", "long enough");
    Await();
    ASSERT_TRUE(failures.empty()) << failures.front();
    // Written before the event.
    EXPECT_EQ(rememberedAtEvent, platform::PlayerPrefs::GetString(LoginManager::USERDATAPREF_KEY));
    EXPECT_EQ(Remembered().at("id"), signedIn.id);
    EXPECT_EQ(Remembered().at("email"), "ana.b@example.com");
    EXPECT_EQ(Remembered().at("password"), "");
    // Searches the raw stored text, which also covers a password kept under some other member.
    EXPECT_EQ(platform::PlayerPrefs::GetString(LoginManager::USERDATAPREF_KEY).find("long enough"),
              std::string::npos);

    // Signing out forgets the account but keeps the token, which later requests still send.
    const std::string token = platform::PlayerPrefs::GetString(TavikManager::TOKEN_PREFS_KEY);
    // Without this, the comparison after signing out could pass with two empty texts.
    ASSERT_FALSE(token.empty());
    manager->LogOut();
    EXPECT_EQ(logOuts, 1);
    EXPECT_FALSE(platform::PlayerPrefs::HasKey(LoginManager::USERDATAPREF_KEY));
    EXPECT_EQ(platform::PlayerPrefs::GetString(TavikManager::TOKEN_PREFS_KEY), token);
    // Relies on the order of the headers: the second one carries the token.
    EXPECT_EQ(TavikManager::GetHeaders()[1].second, "Bearer " + token);
}

TEST_F(LoginManagerTest, TheRegistrationsNickname) {
    // The nickname is the text before the first "@", so "a@b@c" gives "a". With no "@", or nothing
    // in front of it, the nickname is empty.
    const struct {
        const char* email;
        const char* nickName;
    } cases[] = {{"ana@example.com", "ana"}, {"no-at-sign", ""}, {"@example.com", ""}, {"a@b@c", "a"}};
    for (const auto& c : cases)
        EXPECT_EQ(manager->CreateUser(c.email, "pw").nickName, c.nickName) << c.email;
    const User user = manager->CreateUser("ana@example.com", "pw");
    EXPECT_EQ(user.email, "ana@example.com");
    EXPECT_EQ(user.password, "pw");
    EXPECT_EQ(user.thumbnailPicturePath, user.profilePicturePath);
    // The id stays empty in a user made locally; the accounts above get theirs with the server's
    // answer.
    EXPECT_EQ(user.id, "");
}

TEST_F(LoginManagerTest, TheNextStartSignsTheRememberedAccountInWithoutARequest) {
    manager->RegisterQvsUser("ana@example.com", "long enough");
    Await();
    manager->LogInQvs("ana@example.com", "long enough");
    Await();
    const std::string id = signedIn.id;

    // The next start: a new engine, the same store.
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    TavikManager::Configure(ConfigAt("https://127.0.0.1:1/"));  // any request would fail
    // The manager is fetched anew, since the pointer and the subscriptions belong to the engine
    // that is gone.
    Listen();
    online = false;
    manager->AutoLogIn();
    EXPECT_EQ(autoLogIns, 0) << "no network: nothing";
    online = true;
    manager->AutoLogIn();
    // Checked without running a frame, so the event has to be raised inside the call itself.
    EXPECT_EQ(autoLogIns, 1);
    EXPECT_EQ(autoUser.id, id);
    EXPECT_EQ(autoUser.email, "ana@example.com");
    // Frames in which a request, if one had been sent to the unreachable address, could report its
    // failure.
    StepFor(0.05);
    EXPECT_TRUE(failures.empty()) << "no request was sent";

    // A remembered account that can't be read is forgotten, not a crash.
    platform::PlayerPrefs::SetString(LoginManager::USERDATAPREF_KEY, "{not json");
    manager->AutoLogIn();
    // Still 1, so the unreadable account raised no event.
    EXPECT_EQ(autoLogIns, 1);
    EXPECT_FALSE(platform::PlayerPrefs::HasKey(LoginManager::USERDATAPREF_KEY));
}

TEST_F(LoginManagerTest, DeactivateGOHidesItsObjectForASignedInPlayer) {
    // The two objects differ only in whether a user is set when the component is added. Neither
    // check runs a frame first, so the decision is made while the component is being added.
    platform::SceneObject* before = platform::SceneObject::Create("Before");
    before->AddComponent<DeactivateGO>();
    EXPECT_TRUE(before->IsActiveSelf());
    User user;
    user.id = "1";
    manager->currentLoggedUser = user;
    platform::SceneObject* after = platform::SceneObject::Create("After");
    after->AddComponent<DeactivateGO>();
    EXPECT_FALSE(after->IsActiveSelf());
}

}  // namespace
}  // namespace account_test
