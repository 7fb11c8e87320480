// The main menu's side of the account: at its creation it asks the games service for the remote
// configuration, and a player signed in earlier in the run is shown signed in again when the
// menu is built anew (after the set-up's Back, after a match).
#include <gtest/gtest.h>

#include "account/dynamic_values.h"
#include "account/login_manager.h"
#include "account/panel_login.h"
#include "menus/canvas_main_menu.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/ui.h"
#include "tests/account/account_fixture.h"

namespace account_test {
namespace {

using Moray::DynamicValuesPlugin::DynamicValues;

class MainMenuAccount : public AccountWorld {};

TEST_F(MainMenuAccount, TheMenuAsksForTheRemoteConfigurationOnceARun) {
    StartServer([](services::ServerConfig& c) {
        services::GameEntry game;
        game.id = "caminhos";
        game.applicationId = platform::device::PackageIdentifier();
        game.values["seats"] = 4;
        c.games.push_back(game);
    });
    platform::LogCapture capture;
    BuildMainMenu();
    DynamicValues* values = DynamicValues::Get();
    ASSERT_TRUE(values);
    EXPECT_TRUE(values->isInitialized());
    ASSERT_TRUE(Step([&] { return values->GetInt("seats") == 4; }));
    EXPECT_TRUE(capture.Contains(platform::LogLevel::Info, "services: POST /games/game/builddata 200"));

    // The menu built again in the same run asks nothing more.
    capture.Clear();
    platform::SceneObject::Destroy(CanvasMainMenu::Instance->GetGameObject());
    engine->Frame();
    BuildMainMenu();
    StepFor(0.3);
    EXPECT_FALSE(capture.Contains(platform::LogLevel::Info, "builddata"));
}

TEST_F(MainMenuAccount, APlayerSignedInThisRunIsShownSignedInOnANewMenu) {
    auto* manager = TavikModule::LoginManager::instance();
    ASSERT_TRUE(manager);
    TavikModule::User ana;
    ana.id = "a1";
    ana.email = "ana@example.com";
    ana.nickName = "ana";
    manager->currentLoggedUser = ana;
    CanvasMainMenu* menu = BuildMainMenu();
    engine->Frame();
    ASSERT_TRUE(menu->panelLogin);
    EXPECT_TRUE(menu->panelLogin->LogOutBtn->IsActiveSelf());
    EXPECT_FALSE(menu->panelLogin->LogInBtn->IsActiveSelf());
    EXPECT_EQ(menu->panelLogin->playerName->GetText(), "ana");
    ASSERT_TRUE(manager->currentLoggedUser);
    EXPECT_EQ(manager->currentLoggedUser->email, "ana@example.com");

    // Signed out, the next menu shows the sign-in button.
    manager->currentLoggedUser.reset();
    platform::SceneObject::Destroy(menu->GetGameObject());
    engine->Frame();
    menu = BuildMainMenu();
    engine->Frame();
    EXPECT_TRUE(menu->panelLogin->LogInBtn->IsActiveSelf());
    EXPECT_FALSE(menu->panelLogin->LogOutBtn->IsActiveSelf());
}

}  // namespace
}  // namespace account_test
