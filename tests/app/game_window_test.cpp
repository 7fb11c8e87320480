// The game's window as the game connects it (under xvfb-run): F11 keeps the full-screen setting
// as the settings screen's switch does, the setting switches the window, and the window carries
// the game's icon, read back from the X server with xprop. CTest starts this program inside
// xvfb-run.

#include "app/game_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "front_end/common/game_icon.h"
#include "front_end/common/game_settings.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"

namespace {

// One window and one engine serve the whole suite, because they are created in SetUpTestSuite; the
// stored settings and the connection to the game start afresh for each test. Nothing runs in the
// background: a test calls Frame() itself before it looks at the result of a key or a setting.
class GameWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        platform::WindowSettings settings;
        settings.size = {320, 240};
        settings.vsync = false;
        settings.audio = false;
        // The process id keeps the title apart from that of another run on the same X server,
        // since xprop finds the window by its name.
        settings.title = "caminhos-window-test-" + std::to_string(::getpid());
        title_ = settings.title;
        std::string error;
        auto backend = platform::SdlBackend::Create(settings, error);
        ASSERT_TRUE(backend) << error;
        // Taken before the move below, which leaves the local pointer empty. The engine owns the
        // backend from then on, and window_ only borrows it.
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
        // The test that disconnects by itself reaches this call too, so disconnecting twice has to
        // be harmless.
        app::DisconnectGameWindow(*window_);
        platform::PlayerPrefs::DeleteAll();
    }

    // F11 pressed and released through SDL's queue, as the player's keyboard gives it.
    static void PressF11() {
        // Both events are queued before the first frame, and the frames run here, so callers can
        // check the window at once.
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
    // The setting is stored first and the window is checked only after a frame.
    engine_->Frame();
    EXPECT_TRUE(window_->IsFullScreen());
    // F11 follows the window as it is: the next press leaves full screen.
    PressF11();
    // This is the third press. An on/off state kept by F11 alone would now turn full screen on,
    // because the switch in between came from the setting.
    EXPECT_FALSE(GameSettings::FullScreen());
    EXPECT_FALSE(window_->IsFullScreen());
}

TEST_F(GameWindow, WithoutTheGameF11SwitchesTheWindowAlone) {
    app::DisconnectGameWindow(*window_);
    PressF11();
    EXPECT_TRUE(window_->IsFullScreen());
    // A missing setting also reads as off, so only HasKey shows that nothing was stored.
    EXPECT_FALSE(platform::PlayerPrefs::HasKey(GameSettings::kFullScreenKey));
    PressF11();
    EXPECT_FALSE(window_->IsFullScreen());
}

TEST_F(GameWindow, IconPixelsThatAreNoPictureOfTheirSizeAreRefused) {
    // Four bytes a pixel: 4 x 4 needs 64 and gets 63.
    EXPECT_FALSE(window_->SetIcon(4, 4, std::vector<std::uint8_t>(4 * 4 * 4 - 1)));
    // The byte count matches here, 0 * 4 * 4 = 0, so the zero width itself must be refused.
    EXPECT_FALSE(window_->SetIcon(0, 4, {}));
    EXPECT_TRUE(window_->SetIcon(2, 2, std::vector<std::uint8_t>(2 * 2 * 4, 255)));
}

// The X server's _NET_WM_ICON of the window: width, height, then one 0xAARRGGBB value a pixel.
std::vector<unsigned long> WindowIconProperty(const std::string& title) {
    // The format 32c makes xprop print plain decimal numbers with commas between them. The title
    // stands in single quotes for the shell, so it must not contain one.
    const std::string command = "xprop -name '" + title + "' -f _NET_WM_ICON 32c _NET_WM_ICON 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string text;
    char buffer[65536];
    // If popen failed, the loop does not run and the empty text ends in the failure below.
    for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        text.append(buffer, n);
    std::vector<unsigned long> values;
    const auto equals = text.find(" = ");
    if (equals == std::string::npos) {
        ADD_FAILURE() << "xprop: " << text.substr(0, 400);
        return values;
    }
    // Skips the three characters of " = "; stoul then ignores the space after each comma.
    std::istringstream in(text.substr(equals + 3));
    for (std::string item; std::getline(in, item, ',');)
        values.push_back(std::stoul(item));
    return values;
}

TEST_F(GameWindow, TheWindowShowsTheGamesIcon) {
    if (std::system("command -v xprop >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xprop (x11-utils) is missing";
    engine_->Frame();
    const std::vector<unsigned long> property = WindowIconProperty(title_);
    constexpr int size = app::kWindowIconSize;
    // Width and height come before the pixels. The loop below indexes by this size, so a wrong
    // count ends the test.
    ASSERT_EQ(property.size(), 2u + size * size);
    EXPECT_EQ(property[0], static_cast<unsigned long>(size));
    EXPECT_EQ(property[1], static_cast<unsigned long>(size));
    const platform::PixelCanvas icon = style::DrawGameIcon(size);
    const std::vector<std::uint8_t>& rgba = icon.Pixels();
    int differing = 0;
    for (int i = 0; i < size * size; ++i) {
        const std::uint8_t* p = &rgba[static_cast<std::size_t>(i) * 4];
        // The canvas holds R, G, B, A bytes and the property holds ARGB: opaque red 255, 0, 0, 255
        // becomes 0xFFFF0000.
        const unsigned long argb = (static_cast<unsigned long>(p[3]) << 24) |
                                   (static_cast<unsigned long>(p[0]) << 16) |
                                   (static_cast<unsigned long>(p[1]) << 8) | p[2];
        // Counted, so that a wrong icon gives one message and not one for each pixel.
        differing += property[2 + static_cast<std::size_t>(i)] != argb ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "pixels of the window's icon that are not the game's";
}

}  // namespace
