// The in-match options pause the clock: opened while a transition card plays (the card then
// stands still), they are drawn over it and their buttons take presses; and a match that starts
// after one left paused runs on its clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "debug/autoplay/autoplay.h"
#include "match/canvas_ingame_manager.h"
#include "match/game_scene.h"
#include "match/main_director.h"
#include "match/transitions.h"
#include "panels/panel_game_options.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "tests/assets_root.h"

namespace {

constexpr float kFrame = 0.1f;

class OptionsPauseTest : public testing_assets::AssetsRootTest {
  protected:
    void TearDown() override {
        platform::Time::SetTimeScale(1.0f);
        AssetsRootTest::TearDown();
    }
};

// A click on the middle of a button, as a mouse gives it.
void Click(platform::Engine& engine, const platform::Button* button) {
    const glm::vec2 at = platform::ui::MiddleOf(button->GetGameObject());
    platform::Input::PointerMove(at);
    platform::Input::PointerDown(at);
    engine.Frame(kFrame);
    platform::Input::PointerUp(at);
    engine.Frame(kFrame);
}

bool Pressable(const platform::Button* button) {
    const std::vector<platform::Button*> buttons = platform::ui::PressableButtons();
    return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

TEST_F(OptionsPauseTest, OptionsOpenedDuringACardAreDrawnOverItAndTakePresses) {
    platform::Random::Seed(5);
    platform::Engine engine;
    platform::InstallNullAudio(engine);
    platform::Input::SetScreenSize({1920, 1080});
    game_scene::RegisterScenes();
    game_scene::StartNewGame({{"Ana", true}, {"Bia", false}});
    platform::SceneManager::LoadScene(game_scene::kGameNewSceneName);
    Main* main = Main::Existing();
    CanvasIngameManager* router = CanvasIngameManager::Get();
    TransitionsManager* cards = TransitionsManager::Get();
    ASSERT_TRUE(main && router && cards && router->OptionsButton);
    // Until Ana's your-turn card is on screen.
    auto cardPlaying = [cards] {
        return std::any_of(cards->Transitions.begin(), cards->Transitions.end(),
                           [](const PanelTransitionBase* card) { return card->IsPlaying(); });
    };
    for (int i = 0; i < 600 && !cardPlaying(); ++i)
        engine.Frame(kFrame);
    ASSERT_TRUE(cardPlaying());
    EXPECT_TRUE(Pressable(router->OptionsButton)) << "the options button is there during a card";
    Click(engine, router->OptionsButton);
    engine.StepSeconds(1.0f, kFrame);
    auto* options = dynamic_cast<PanelGameOptions*>(router->PanelOptions);
    ASSERT_TRUE(options);
    EXPECT_EQ(platform::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(cardPlaying()) << "the card waits with the clock";
    for (const platform::Button* button :
         {options->ContinueButton, options->RulesButton, options->SfxButton, options->ExitButton})
        EXPECT_TRUE(Pressable(button)) << button->GetGameObject()->GetName();
    // The rule book opens over them, and closes back to them.
    Click(engine, options->RulesButton);
    engine.StepSeconds(1.0f, kFrame);
    EXPECT_TRUE(options->RuleBook->IsShown());
    options->RuleBook->Hide();
    engine.StepSeconds(1.0f, kFrame);
    EXPECT_TRUE(Pressable(options->ContinueButton));
    Click(engine, options->ContinueButton);
    engine.StepSeconds(1.0f, kFrame);
    EXPECT_EQ(platform::Time::TimeScale(), 1.0f);
    for (int i = 0; i < 100 && cardPlaying(); ++i)
        engine.Frame(kFrame);
    EXPECT_FALSE(cardPlaying()) << "the card played on once the options closed";
}

TEST_F(OptionsPauseTest, AMatchAfterOneLeftPausedRunsOnItsClock) {
    platform::Random::Seed(3);
    platform::Engine engine;
    platform::InstallNullAudio(engine);
    game_scene::RegisterScenes();
    // The last match ended with its options open.
    platform::Time::SetTimeScale(0.0f);
    debug::AutoplayOptions options;
    options.players = 2;
    options.seed = 3;
    options.stopAfterTurns = 2;
    const debug::AutoplayMatch match = debug::PlayAutoplayMatch(engine, options);
    EXPECT_TRUE(match.Passed()) << (match.errors.empty() ? std::string("no end") : match.errors.front());
    EXPECT_GE(match.turns, 2);
}

}  // namespace
