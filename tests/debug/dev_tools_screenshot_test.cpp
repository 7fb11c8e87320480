// The debug tools over the game scene in a real window (under xvfb-run, with Mesa): the overlay in
// the top-left corner and the console along the bottom, drawn over the board, with the answers of
// the commands typed into it. CTest starts this program inside xvfb-run.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "debug/dev_tools/dev_tools.h"
#include "debug/dev_tools/match_hooks.h"
#include "match/game_scene.h"
#include "match/main_director.h"
#include "platform/engine/scene.h"
#include "platform/input/input.h"
#include "tests/test_window.h"

namespace {

using platform::Color;
using platform::Input;
using platform::Key;

// How many pixels of a window rectangle are dark (the tools' panels) and how many light (their text).
struct Tally {
    int dark = 0;
    int light = 0;
};
Tally Count(const platform::Texture& shot, glm::ivec2 min, glm::ivec2 max) {
    Tally tally;
    for (int y = min.y; y < max.y; y += 2) {
        for (int x = min.x; x < max.x; x += 2) {
            const Color c = shot.GetPixel(x, y);
            const float luma = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            tally.dark += luma < 0.2f ? 1 : 0;
            tally.light += luma > 0.75f ? 1 : 0;
        }
    }
    return tally;
}

TEST(DevToolsScreenshot, TheOverlayAndTheConsoleAreDrawnOverTheGameScene) {
    TestWindow screen;
    ASSERT_TRUE(screen.Open()) << screen.error;
    platform::SdlBackend* window = screen.backend;
    platform::Engine& engine = *screen.engine;
    game_scene::RegisterScenes();
    game_scene::StartNewGame({{"Ana", true}, {"Bia", false}, {"Caio", false}});
    debug::EnableDevTools(debug::MatchHooks);
    ASSERT_TRUE(platform::SceneManager::LoadScene(game_scene::kGameNewSceneName));
    engine.StepFrames(90, 0.1f);  // past the intro, into the first turns
    Main* main = Main::Existing();
    ASSERT_TRUE(main && main->GetGame());
    BryGame& game = *main->GetGame();
    auto shoot = [&](const std::string& name) {
        const std::string path = screen.ShotPath(name);
        std::filesystem::remove(path);
        window->RequestScreenshot(path);
        engine.Frame();
        EXPECT_TRUE(window->ScreenshotWritten()) << path;
        return platform::Texture::FromFile(path);
    };
    const platform::TexturePtr before = shoot("game_scene.png");

    auto press = [&](Key key) {
        Input::KeyDown(key);
        engine.Frame();
        Input::KeyUp(key);
        engine.Frame();
    };
    auto enter = [&](const std::string& line) {
        Input::TextTyped(line);
        engine.Frame();
        press(Key::Return);
    };
    const float money = game.Players[1]->Money;
    press(Key::F3);
    press(platform::KeyFromChar('`'));
    enter("help");
    enter("money Bia 25000");
    enter("move Caio 99");
    enter("spin 7");
    Input::TextTyped("card Ana steal_sm");
    engine.StepFrames(3);
    const platform::TexturePtr after = shoot("dev_tools.png");
    debug::DisableDevTools();
    ASSERT_TRUE(before && after);
    ASSERT_EQ(after->Size(), glm::ivec2(1280, 720));

    // The overlay: a dark box in the top-left corner with light lines of text in it.
    const Tally overlayBefore = Count(*before, {20, 20}, {480, 90});
    const Tally overlay = Count(*after, {20, 20}, {480, 90});
    EXPECT_GT(overlay.dark, overlayBefore.dark + 1500) << "the overlay's box";
    EXPECT_GT(overlay.light, 150) << "the overlay's text";
    // The console: a dark band along the bottom, its answers and the typed line in light text.
    const Tally console = Count(*after, {30, 480}, {1250, 700});
    EXPECT_GT(console.dark, 40000) << "the console's band";
    EXPECT_GT(console.light, 250) << "the console's text";
    // The board still shows between them.
    EXPECT_LT(Count(*after, {700, 130}, {1250, 350}).dark, 275 * 110 / 4);
    EXPECT_EQ(game.Players[1]->Money, money + 25000.0f);
}

}  // namespace
