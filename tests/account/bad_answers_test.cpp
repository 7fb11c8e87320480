// A misbehaving services server (a stand-in on loopback): answers that are not JSON, lack what
// the call needs, are too large or never come, a token renewed for ever, a server that is not
// there. Each is one failure event with a text, never a crash, and no frame waits on it.
#include <gtest/gtest.h>

#include "account/user_services.h"
#include "platform/engine/player_prefs.h"
#include "platform/http/http_client.h"
#include "tests/account/account_fixture.h"
#include "tests/account/stand_in_server.h"

namespace account_test {
namespace {

using TavikModule::TavikManager;

class BadAnswersTest : public AccountWorld {
  protected:
    void Use(StandInServer& standIn) { TavikManager::Configure(ConfigAt(standIn.Start())); }

    // Signs in and waits for the one failure; returns its text.
    std::string SignInFailure() {
        auto* users = TavikManager::userServices();
        std::vector<std::string> failures;
        int successes = 0;
        // Both handlers hold references to locals of this call, which is why they are removed
        // again before it returns.
        users->onAuthFail.Subscribe([&](const std::string& e) { failures.push_back(e); });
        users->onAuthSuccessfull.Subscribe(
            [&](const TavikModule::User&, const std::string&) { ++successes; });
        users->Auth("ana@example.com", "long enough");
        // A success ends the wait too, so a wrongly accepted answer is reported at once by the
        // checks below and not as a time-out.
        EXPECT_TRUE(Step([&] { return !failures.empty() || successes > 0; }));
        // A few more frames, so that a second event for the same sign-in would be counted.
        StepFor(0.05);
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(failures.size(), 1u);
        // The table test calls this once per case; a handler left over from an earlier call would
        // write to variables that no longer exist.
        users->onAuthFail.UnsubscribeAll();
        users->onAuthSuccessfull.UnsubscribeAll();
        // The checks above don't stop the function, so the list can be empty here.
        return failures.empty() ? "" : failures[0];
    }
};

TEST_F(BadAnswersTest, AnswersWithoutWhatTheSignInNeedsFail) {
    // The failure column is a part of the expected text, not the whole of it. A 200 is judged by
    // its body, while the 440s without a usable token and the 502 are reported by their status
    // line, whatever the body holds.
    const struct {
        const char* what;
        int status;
        std::string body;
        const char* failure;
    } cases[] = {
        {"not JSON", 200, "<html>hello</html>", "the answer is not JSON"},
        {"no user", 200, R"({"token": "t", "code": "200"})", "the answer has no \"user\""},
        {"no token", 200, R"({"user": {"id": "1"}, "code": "200"})", "the answer has no \"token\""},
        {"a user without id", 200, R"({"user": {"email": "a@b.co"}, "token": "t", "code": "200"})",
         "the answer's user has no \"id\""},
        {"a 440 without token", 440, R"({"code": "440"})", "HTTP/1.1 440"},
        {"a 440 that is not JSON", 440, "garbled", "HTTP/1.1 440"},
        {"an error that is not JSON", 502, "<html>bad gateway</html>", "HTTP/1.1 502"},
    };
    for (const auto& c : cases) {
        StandInServer standIn;
        standIn.server().Post(".*", [&](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(c.body, "application/json");
        });
        Use(standIn);
        // Some of these bodies carry the token "t"; with the key cleared first, the check at the
        // end shows that a failed sign-in stored nothing.
        platform::PlayerPrefs::DeleteKey(TavikManager::TOKEN_PREFS_KEY);
        const std::string failure = SignInFailure();
        EXPECT_NE(failure.find(c.failure), std::string::npos) << c.what << ": " << failure;
        EXPECT_EQ(platform::PlayerPrefs::GetString(TavikManager::TOKEN_PREFS_KEY), "") << c.what;
    }
}

TEST_F(BadAnswersTest, ATokenRenewedForEverStopsAfterThreeRenewals) {
    StandInServer standIn;
    standIn.server().Post(".*", [&](const httplib::Request&, httplib::Response& res) {
        // Numbers the answers from 1, so the second one carries the token "renewed-2" and the
        // stored token tells which answer was last accepted.
        const int n = ++standIn.requests;
        res.status = 440;
        res.set_content(R"({"code": "440", "token": "renewed-)" + std::to_string(n) + "\"}",
                        "application/json");
    });
    Use(standIn);
    const std::string failure = SignInFailure();
    // The first request plus the renewals: with three allowed the server sees four. The fourth
    // answer offers "renewed-4", but the limit is reached by then, so "renewed-3" stays stored.
    EXPECT_EQ(standIn.requests, 1 + TavikManager::kMaxRenewals);
    EXPECT_NE(failure.find("440"), std::string::npos) << failure;
    EXPECT_EQ(platform::PlayerPrefs::GetString(TavikManager::TOKEN_PREFS_KEY), "renewed-3");
}

TEST_F(BadAnswersTest, AHugeASlowAndAMissingServerFailWithoutAnAnswer) {
    // Whole-request time-out shortened for the test; the game's is 20 s.
    platform::HttpSettings settings;
    settings.totalTimeoutMs = 400;
    platform::HttpClient::Get().Configure(settings);
    {
        StandInServer huge;
        huge.server().Post(".*", [](const httplib::Request&, httplib::Response& res) {
            // Spaces before a value are valid JSON, so these 2 MiB would parse as an empty object;
            // only the size can be the reason for the refusal.
            res.set_content(std::string(2 * 1024 * 1024, ' ') + "{}", "application/json");
        });
        Use(huge);
        EXPECT_EQ(SignInFailure(), "refused: the answer is too large");
    }
    {
        StandInServer slow;
        slow.server().Post(".*", [](const httplib::Request&, httplib::Response& res) {
            // Must stay well above the 400 ms limit set for the client, or the answer would arrive
            // in time.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("{}", "application/json");
        });
        Use(slow);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(SignInFailure(), "no answer: the server took too long");
        // Less than the handler's 1500 ms, which shows that the failure came from the client's
        // limit and not from the late answer.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400));
    }
    {
        StandInServer gone;
        // Starting it first yields a real address with a port; stopping it then leaves that port
        // closed. Use would start it again, so the address is configured by hand.
        const std::string base = gone.Start();
        gone.Stop();  // nothing listens there any more
        TavikManager::Configure(ConfigAt(base));
        EXPECT_EQ(SignInFailure(), "no answer: the server cannot be reached");
    }
}

}  // namespace
}  // namespace account_test
