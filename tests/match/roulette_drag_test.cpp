// A real drag-to-spin: the roulette view in an SDL window (under xvfb-run, with Mesa), driven by
// mouse events put in SDL's own queue, read by the window backend like a player's mouse. CTest
// starts this program inside xvfb-run.

#include <gtest/gtest.h>

#include <cmath>

#include "front_end/sound/game_sounds.h"
#include "match/roulette.h"
#include "match/roulette_scene.h"
#include "platform/input/input.h"
#include "tests/test_window.h"

namespace {

TEST(RouletteDrag, AMouseDragThroughTheWindowSpinsTheWheelToAReportedNumber) {
    TestWindow screen;
    ASSERT_TRUE(screen.Open()) << screen.error;
    platform::SdlBackend* window = screen.backend;
    platform::Engine& engine = *screen.engine;
    GameSounds::CreateSceneSoundSystem();
    roulette_scene::RouletteView view = roulette_scene::BuildRouletteView(nullptr);
    Roulette* roulette = view.roulette;
    for (int i = 0; i < 3; ++i)
        engine.Frame();

    int reported = 0, calls = 0;
    roulette->GetReadyToRunRoulette([&](int number) {
        reported = number;
        ++calls;
    });
    // Around the wheel, clockwise, in window coordinates (the drawable's pixels scaled back).
    const glm::vec2 scale = glm::vec2(window->WindowSize()) / glm::vec2(window->DrawableSize());
    const glm::vec2 centre =
        glm::vec2(roulette->cam->WorldToScreenPoint(roulette->roulette->GetTransform().Position())) * scale;
    auto at = [&](float degrees) {
        const float a = glm::radians(degrees);
        return centre + 180.0f * glm::vec2(std::sin(a), -std::cos(a));
    };
    const float before = roulette->roulette->GetTransform().LocalEulerAngles().y;
    float degrees = 0.0f;
    window->PushMouseEvent(platform::SdlBackend::MouseAction::Down, at(degrees));
    engine.Frame();
    EXPECT_TRUE(platform::Input::GetPointer()) << "the press came through SDL";
    for (int i = 0; i < 24; ++i) {
        degrees += 7.0f;
        window->PushMouseEvent(platform::SdlBackend::MouseAction::Move, at(degrees));
        engine.Frame();
    }
    EXPECT_NE(roulette->roulette->GetTransform().LocalEulerAngles().y, before)
        << "the wheel follows the drag";
    window->PushMouseEvent(platform::SdlBackend::MouseAction::Up, at(degrees));
    engine.Frame();
    ASSERT_TRUE(roulette->isMoving) << "the release counted as a spin";
    EXPECT_EQ(roulette->rotateDirection, 1.0f);
    EXPECT_TRUE(roulette->rouletteParticles->IsActiveSelf());

    // A frame of the spin with its sparkles, to look at.
    for (int i = 0; i < 20; ++i)
        engine.Frame();
    window->RequestScreenshot(screen.ShotPath("roulette_drag.png"));
    engine.Frame();
    EXPECT_TRUE(window->ScreenshotWritten());

    for (int i = 0; i < 7 * 60 && calls == 0; ++i)
        engine.Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reported, roulette->LastNumber);
    EXPECT_GE(reported, 1);
    EXPECT_LE(reported, 10);
}

}  // namespace
