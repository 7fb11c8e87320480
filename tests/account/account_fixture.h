#pragma once
// The account tests' world: an engine of the test's own, an in-memory preference store, the
// network reported as reachable, and (for the cases that need one) a real caminhos-services on a
// loopback port over TLS with a certificate made for the test, which the client trusts through
// its CA file. Step() runs frames until a condition holds, as the game would between frames.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "account/services_config.h"
#include "account/tavik_manager.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"
#include "tests/services/services_harness.h"

namespace account_test {

// The configuration of a client that talks to `server`.
inline TavikModule::ServicesConfig ConfigFor(const services_test::Harness& server) {
    const std::string base = "https://127.0.0.1:" + std::to_string(server.Port()) + "/";
    TavikModule::ServicesConfig config;
    config.usersUrl = base + "users/";
    config.gamesUrl = base + "games/";
    config.tournamentsUrl = base + "tournaments/";
    config.achievementsUrl = base + "achievements/";
    config.analyticsUrl = base + "analytics/";
    config.clientCredential = services_test::kCredential;
    config.caFile = server.CertificateFile();
    config.gameCode = "caminhos";
    config.siteUrl = "https://site.caminhos.invalid";
    config.available = true;
    return config;
}

// Every address at one base (a stand-in server).
inline TavikModule::ServicesConfig ConfigAt(const std::string& base) {
    TavikModule::ServicesConfig config;
    config.usersUrl = base + "users/";
    config.gamesUrl = base + "games/";
    config.tournamentsUrl = base + "tournaments/";
    config.achievementsUrl = base + "achievements/";
    config.analyticsUrl = base + "analytics/";
    config.clientCredential = services_test::kCredential;
    config.available = true;
    return config;
}

class AccountWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::PlayerPrefs::Close();
        platform::PlayerPrefs::DeleteAll();
        platform::device::SetNetworkReachability([this] { return online; });
        engine = std::make_unique<platform::Engine>();
    }
    void TearDown() override {
        engine.reset();
        platform::device::SetNetworkReachability({});
        TavikModule::TavikManager::Configure({});
        platform::PlayerPrefs::DeleteAll();
    }

    // Starts the real server (SQLite) and points the client at it.
    void StartServer(const std::function<void(services::ServerConfig&)>& adjust = {}) {
        server = std::make_unique<services_test::Harness>("sqlite", adjust);
        ASSERT_TRUE(server->Started()) << server->Problem();
        TavikModule::TavikManager::Configure(ConfigFor(*server));
    }

    // Runs frames (with a short real pause each) until `done` holds; false after `seconds`.
    bool Step(const std::function<bool()>& done, double seconds = 5.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            engine->Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
    // Runs frames for a while (to see that nothing more happens).
    void StepFor(double seconds) {
        Step([] { return false; }, seconds);
    }

    bool online = true;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<services_test::Harness> server;
};

}  // namespace account_test
