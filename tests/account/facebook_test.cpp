// Facebook sign-in end to end: the system browser (stood in by the test) answers on the game's
// loopback listener, the Graph API is a stand-in on loopback that the game and the real server
// both ask, and the server signs the Facebook account in.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "account/login_manager.h"
#include "account/panel_login.h"
#include "platform/engine/player_prefs.h"
#include "platform/facebook/facebook.h"
#include "platform/ui/ui.h"
#include "tests/account/account_fixture.h"
#include "tests/account/stand_in_server.h"

namespace account_test {
namespace {

using TavikModule::LoginManager;

// The value of a query member of an address (not decoded: the test's values need none).
std::string QueryValue(const std::string& url, const std::string& key) {
    // The search takes the first "key=" anywhere in the address, not just after "?" or "&", so the
    // key asked for must not also be the tail of an earlier member's name. A key that is absent
    // gives the empty text.
    const std::size_t at = url.find(key + "=");
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + key.size() + 1;
    // For the last member there is no further "&": find gives npos, the count becomes huge, and
    // substr cuts it at the end of the address.
    return url.substr(from, url.find('&', from) - from);
}

// Turns each "%XX" into its byte: in "a%2Fb" the "%" at index 1 gives "/", i moves to 3 and the
// loop's own step to "b" at 4. A "%" with fewer than two characters after it is copied as it is,
// and so is "+". The two characters must begin with a hex digit, or std::stoi throws.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

class FacebookTest : public AccountWorld {
  protected:
    void SetUp() override {
        AccountWorld::SetUp();
        // The token counts as valid only when it is asked about with the app id and secret given
        // to the server below, joined by "|".
        graph.server().Get("/debug_token", [](const httplib::Request& req, httplib::Response& res) {
            const bool ours = req.get_param_value("input_token") == kToken &&
                              req.get_param_value("access_token") == "123|app-secret";
            res.set_content(ours ? R"({"data": {"is_valid": true, "app_id": "123", "user_id": "fb-1"}})"
                                 : R"({"data": {"is_valid": false}})",
                            "application/json");
        });
        graph.server().Get("/me", [this](const httplib::Request& req, httplib::Response& res) {
            // The two callers show the same token in different places, one in the Authorization
            // header and the other in the query. Either is enough, and a request with neither gets
            // 401.
            const bool game = req.get_header_value("Authorization") == std::string("Bearer ") + kToken;
            const bool server = req.get_param_value("access_token") == kToken;
            if (!game && !server) {
                res.status = 401;
                return;
            }
            ++graph.requests;
            res.set_content(
                R"({"id": "fb-1", "name": "Ana FB", "email": "ana.fb@example.com", "locale": "pt_BR"})",
                "application/json");
        });
        const std::string graphUrl = graph.Start();
        StartServer([graphUrl](services::ServerConfig& c) {
            c.facebook.graph = graphUrl;
            c.facebook.appId = "123";
            c.facebook.appSecret = "app-secret";
        });
        TavikModule::ServicesConfig config = ConfigFor(*server);
        config.facebookAppId = "123";
        config.graphUrl = graphUrl;
        config.facebookDialogUrl = graphUrl + "dialog/oauth";
        TavikModule::TavikManager::Configure(config);

        // Every event goes into one list as a line of text, so a test compares which events came,
        // how many and in what order with a single expectation.
        manager = LoginManager::instance();
        manager->OnFacebookLogInSuccess.Subscribe([this](const std::string& name, const std::string& id) {
            order.push_back("facebook " + name + " " + id);
        });
        manager->OnFacebookLogInFailed.Subscribe([this] { order.push_back("facebook failed"); });
        manager->OnQvsLogInSuccess.Subscribe([this](const TavikModule::User& user, const std::string&) {
            order.push_back("signed in " + user.email);
        });
        manager->OnQvsLogInFailed.Subscribe([this](const std::string& e) { order.push_back("failed " + e); });
    }
    void TearDown() override {
        // A std::thread destroyed while still joinable ends the program, so the browser's thread
        // is joined here unless the test has done it. The opener is reset because it holds a
        // pointer to this fixture.
        if (browser.joinable())
            browser.join();
        platform::device::SetBrowserOpener({});
        AccountWorld::TearDown();
    }
    // The browser: after the player's answer, the page hands the fragment back to the listener.
    void BrowserAnswers(const std::string& answer) {
        // The answer carries back the state taken from the address the game opened, still encoded
        // as it was, so it belongs to that very request.
        platform::device::SetBrowserOpener([this, answer](const std::string& url) {
            opened = url;
            const std::string redirect = Unescape(QueryValue(url, "redirect_uri"));
            const std::string state = QueryValue(url, "state");
            // Get() blocks until the listener answers, so it runs on its own thread and the opener
            // returns at once. The thread of an earlier answer must be joined before this
            // assignment, since assigning over a joinable thread ends the program.
            browser = std::thread([redirect, state, answer] {
                // The client wants scheme, host and port alone, so the last character of the
                // redirect address, expected to be its "/", is dropped.
                httplib::Client client(redirect.substr(0, redirect.size() - 1));
                client.Get(("/token?" + answer + "&state=" + state).c_str());
            });
            return true;
        });
    }

    static constexpr const char* kToken = "facebook-token-of-ana";
    StandInServer graph;
    LoginManager* manager = nullptr;
    std::vector<std::string> order;
    std::string opened;
    std::thread browser;
};

TEST_F(FacebookTest, TheBrowsersAnswerSignsTheFacebookAccountIn) {
    BrowserAnswers(std::string("access_token=") + kToken + "&expires_in=3600");
    manager->LogInFB();
    // Two events are awaited, then a few more frames run so that an unexpected third one would
    // show in the exact comparison of the list.
    ASSERT_TRUE(Step([&] { return order.size() >= 2; }));
    StepFor(0.05);
    // The "&" after 123 makes sure that this is the whole id and not the start of a longer one.
    EXPECT_NE(opened.find("dialog/oauth?client_id=123&"), std::string::npos) << opened;
    EXPECT_NE(opened.find("scope=email"), std::string::npos) << opened;
    EXPECT_EQ(order, (std::vector<std::string>{"facebook Ana FB fb-1", "signed in ana.fb@example.com"}));
    EXPECT_EQ(manager->accessToken, kToken);
    EXPECT_TRUE(platform::facebook::Facebook::IsLoggedIn());
    EXPECT_TRUE(platform::PlayerPrefs::HasKey(LoginManager::USERDATAPREF_KEY));

    manager->LogOut();
    EXPECT_FALSE(platform::facebook::Facebook::IsLoggedIn());
}

TEST_F(FacebookTest, ThePicturesAreAskedOfTheGraphAtTheirSizes) {
    std::vector<std::string> asked;
    std::mutex askedMutex;
    graph.server().Get("/fb-1/picture", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(askedMutex);
        asked.push_back(req.get_param_value("width") + "x" + req.get_param_value("height"));
        res.status = 404;  // no picture: the default one stays
    });
    platform::Canvas* canvas = platform::ui::CreateCanvas("Canvas");
    PanelLogin* panel = PanelLogin::Create(canvas->GetGameObject());
    // The panel must listen before the sign-in starts, or it would miss the events that make it
    // ask for the picture.
    panel->SuscribeToLogInManager();
    std::optional<TavikModule::User> user;
    manager->OnQvsLogInSuccess.Subscribe([&](const TavikModule::User& u, const std::string&) { user = u; });
    BrowserAnswers(std::string("access_token=") + kToken + "&expires_in=3600");
    manager->LogInFB();
    ASSERT_TRUE(Step([&] {
        // The lock is held only while the condition is checked, not during the frame, so the
        // handler can add its entry. Sign-in and picture request are both awaited because either
        // may come first.
        std::lock_guard<std::mutex> lock(askedMutex);
        return user.has_value() && !asked.empty();
    }));
    const std::string base = TavikModule::TavikManager::Config().graphUrl + "fb-1/picture?";
    // The large picture and the small one are the account's on the server.
    EXPECT_EQ(user->profilePicturePath, base + "width=179&height=222");
    EXPECT_EQ(user->thumbnailPicturePath, base + "width=80&height=80");
    // The menu shows the small one and remembers its address.
    EXPECT_EQ(platform::PlayerPrefs::GetString(PanelLogin::FACEBOOK_PROFILE_PIC),
              base + "width=80&height=80");
    std::lock_guard<std::mutex> lock(askedMutex);
    EXPECT_EQ(asked.front(), "80x80");
}

TEST_F(FacebookTest, ACancelledOrForgedAnswerFails) {
    const struct {
        const char* answer;
        std::vector<std::string> events;
    } cases[] = {
        {"error=access_denied&error_reason=user_denied", {"facebook failed"}},
        // A token Facebook does not confirm for this app: the game's Graph request already fails.
        {"access_token=forged", {"facebook failed"}},
    };
    for (const auto& c : cases) {
        order.clear();
        BrowserAnswers(c.answer);
        manager->LogInFB();
        // The first event ends the wait, and the extra frames let a wrong second one, such as a
        // sign-in after the failure, still appear.
        ASSERT_TRUE(Step([&] { return !order.empty(); })) << c.answer;
        StepFor(0.05);
        // Joined inside the loop because the next case puts a new thread in the same member.
        browser.join();
        EXPECT_EQ(order, c.events) << c.answer;
        // A failed sign-in must leave no remembered account behind.
        EXPECT_FALSE(platform::PlayerPrefs::HasKey(LoginManager::USERDATAPREF_KEY));
    }
}

}  // namespace
}  // namespace account_test
