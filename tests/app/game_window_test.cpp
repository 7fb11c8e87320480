// The game's window as the game connects it (under xvfb-run): F11 keeps the full-screen setting
// as the settings screen's switch does, and the setting switches the window. CTest starts this
// program inside xvfb-run.

#include "app/game_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <unistd.h>

#include "front_end/common/game_settings.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"

namespace {

class GameWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        platform::WindowSettings settings;
        settings.size = {320, 240};
        settings.vsync = false;
        settings.audio = false;
        settings.title = "caminhos-window-test-" + std::to_string(::getpid());
        title_ = settings.title;
        std::string error;
        auto backend = platform::SdlBackend::Create(settings, error);
        ASSERT_TRUE(backend) << error;
        window_ = backend.get();
        engine_ = new platform::Engine(std::move(backend));
    }
    static void TearDownTestSuite() {
        delete engine_;
        engine_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(window_);
        platform::PlayerPrefs::DeleteAll();
        window_->SetFullScreen(false);
        app::ConnectGameWindow(*window_);
    }
    void TearDown() override {
        app::DisconnectGameWindow(*window_);
        platform::PlayerPrefs::DeleteAll();
    }

    // F11 pressed and released through SDL's queue, as the player's keyboard gives it.
    static void PressF11() {
        window_->PushKeyEvent(platform::SdlBackend::KeyAction::Down, platform::Key::F11);
        window_->PushKeyEvent(platform::SdlBackend::KeyAction::Up, platform::Key::F11);
        engine_->Frame();
        engine_->Frame();
    }

    static inline platform::Engine* engine_ = nullptr;
    static inline platform::SdlBackend* window_ = nullptr;
    static inline std::string title_;
};

TEST_F(GameWindow, F11KeepsTheFullScreenSettingAndTheSettingSwitchesTheWindow) {
    ASSERT_FALSE(GameSettings::FullScreen());
    PressF11();
    EXPECT_TRUE(GameSettings::FullScreen()) << "F11 stored in " << GameSettings::kFullScreenKey;
    EXPECT_TRUE(window_->IsFullScreen());
    PressF11();
    EXPECT_FALSE(GameSettings::FullScreen());
    EXPECT_FALSE(window_->IsFullScreen());

    // The settings screen's switch goes the same way.
    GameSettings::SetFullScreen(true);
    engine_->Frame();
    EXPECT_TRUE(window_->IsFullScreen());
    // F11 follows the window as it is: the next press leaves full screen.
    PressF11();
    EXPECT_FALSE(GameSettings::FullScreen());
    EXPECT_FALSE(window_->IsFullScreen());
}

TEST_F(GameWindow, WithoutTheGameF11SwitchesTheWindowAlone) {
    app::DisconnectGameWindow(*window_);
    PressF11();
    EXPECT_TRUE(window_->IsFullScreen());
    EXPECT_FALSE(platform::PlayerPrefs::HasKey(GameSettings::kFullScreenKey));
    PressF11();
    EXPECT_FALSE(window_->IsFullScreen());
}

}  // namespace
