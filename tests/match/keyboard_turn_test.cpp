// A person's turns played with the keyboard alone, in a real window: the keys are X events that
// xdotool sends to the test's own virtual display (xvfb-run), read by the window backend as a
// player's keyboard. Ana (a person) meets the fork between work and university in her first turn
// and a house in her second; Bia, a computer player, plays in between. The spins are forced (the
// debug tools' forced number), so the fork and the house come.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <unistd.h>

#include "front_end/localization/language.h"
#include "match/canvas_ingame_manager.h"
#include "match/game_scene.h"
#include "match/main_director.h"
#include "match/roulette.h"
#include "model/game_scripted_content.h"
#include "panels/feedback_and_warnings.h"
#include "panels/panel_box_result.h"
#include "panels/panel_choose_something.h"
#include "panels/panel_main_ingame.h"
#include "panels/panel_select_direction.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/button.h"
#include "platform/ui/focus.h"
#include "platform/ui/graphic.h"
#include "tests/test_window.h"

namespace {

using platform::SceneObject;
constexpr float kFrame = 0.05f;

class KeyboardTurn : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xdotool is missing";
        ASSERT_TRUE(std::getenv("DISPLAY")) << "run inside xvfb-run";
        ASSERT_TRUE(screen_.Open()) << screen_.error;
    }
    void TearDown() override { platform::Time::SetTimeScale(1.0f); }

    platform::Engine& engine() { return *screen_.engine; }
    bool StepUntil(const std::function<bool()>& done, float seconds = 90.0f) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            if (done())
                return true;
            engine().Frame(kFrame);
        }
        return done();
    }
    // The keys, as a keyboard gives them: X events through the display, one after the other.
    void Keys(const std::string& keys) {
        const std::string command = "xdotool key --delay 40 " + keys;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ::usleep(100 * 1000);  // the server hands them to the window
        for (int i = 0; i < 3; ++i)
            engine().Frame(kFrame);
    }
    platform::FocusSystem& Focus() { return engine().Subsystem<platform::FocusSystem>(); }
    std::string Focused() {
        platform::Selectable* focused = Focus().Focused();
        return focused ? focused->GetGameObject()->GetName() : std::string("none");
    }
    // A panel shown, its in-animation played, and a control of it with the focus.
    ::testing::AssertionResult Ready(IngamePanelBase* panel, const std::string& focusedName) {
        if (!panel || !StepUntil([panel] { return panel->IsShown(); }))
            return ::testing::AssertionFailure() << "not shown; " << Describe();
        engine().StepSeconds(0.6f, kFrame);
        if (Focus().RingShown() && Focused() != focusedName)
            return ::testing::AssertionFailure()
                   << "the focus is on " << Focused() << ", not " << focusedName;
        return ::testing::AssertionSuccess();
    }
    // At the strip, Return goes to the roulette; once the wheel is armed, Space spins it to `number`.
    void SpinWithKeys(int number) {
        ASSERT_TRUE(Ready(router_->PanelMain, "Roulette"));
        Keys("Return");
        ASSERT_TRUE(StepUntil([this] { return spin_->IsInteractable(); })) << "no roulette; " << Describe();
        engine().StepSeconds(0.3f, kFrame);
        EXPECT_EQ(Focused(), "SpinButton") << "the spin button takes the focus once the wheel is armed";
        EXPECT_TRUE(Focus().RingShown());
        Roulette::ForcedNextNumber = number;
        Keys("space");
    }
    std::string Describe() const {
        std::string text = main_->currentStep + "; shown:";
        for (IngamePanelBase* panel : router_->Panels)
            if (panel && panel->IsShown())
                text += " " + panel->GetGameObject()->GetName();
        return text;
    }
    BryPlayer& Ana() { return *main_->GetGame()->Players[0]; }
    bool AnasTurn() { return main_->GetGame()->CurrentPlayer == &Ana(); }

    TestWindow screen_;
    Main* main_ = nullptr;
    CanvasIngameManager* router_ = nullptr;
    platform::Button* spin_ = nullptr;
};

TEST_F(KeyboardTurn, APersonsTurnsWithAForkAndAHousePlayedByKeysAlone) {
    platform::Random::Seed(11);
    game_scene::RegisterScenes();
    game_scene::StartNewGame({{"Ana", true}, {"Bia", false}});
    platform::SceneManager::LoadScene(game_scene::kGameNewSceneName);
    main_ = Main::Existing();
    ASSERT_TRUE(main_ && main_->GetGame());
    router_ = CanvasIngameManager::Get();
    auto* starter = SceneObject::FindObjectOfType<GameSceneStarter>();
    ASSERT_TRUE(router_ && starter && starter->spinButton);
    spin_ = starter->spinButton;
    ASSERT_TRUE(StepUntil([this] { return AnasTurn(); })) << "Ana starts";

    // Escape opens the options over the strip and closes them again.
    ASSERT_TRUE(Ready(router_->PanelMain, "Roulette"));
    Keys("Escape");
    ASSERT_TRUE(StepUntil([this] { return router_->PanelOptions->IsShown(); })) << Describe();
    engine().StepSeconds(0.6f, kFrame);
    EXPECT_EQ(Focused(), "Continue");
    Keys("Escape");
    ASSERT_TRUE(StepUntil([this] { return !router_->PanelOptions->IsShown(); })) << "Escape left them open";

    // Turn 1: four boxes, the fork on the way. Right shows the university, Left goes back to
    // work; Return opens its help, Escape goes back from it, Return again and Return chooses.
    SpinWithKeys(4);
    PanelSelectDirection* fork = router_->PanelSelectDirection;
    ASSERT_TRUE(Ready(fork, "Left"));
    Keys("Right");
    EXPECT_EQ(Focused(), "Right");
    Keys("Left");
    EXPECT_EQ(Focused(), "Left");
    Keys("Return");
    ASSERT_TRUE(StepUntil([fork] { return fork->HelpPanel->IsActiveInHierarchy(); })) << "no help";
    engine().StepSeconds(0.3f, kFrame);
    EXPECT_EQ(Focused(), "Choose");
    Keys("Escape");
    ASSERT_TRUE(StepUntil([fork] { return !fork->HelpPanel->IsActiveInHierarchy(); })) << "Escape stayed";
    EXPECT_EQ(Focused(), "Left");
    Keys("Return");
    ASSERT_TRUE(StepUntil([fork] { return fork->HelpPanel->IsActiveInHierarchy(); }));
    engine().StepSeconds(0.3f, kFrame);
    EXPECT_EQ(fork->type02, "left");
    Keys("Return");
    // The working way's first box: its result, accepted with Space.
    ASSERT_TRUE(Ready(router_->PanelBoxResult, "Accept"));
    ASSERT_TRUE(Ana().CurrentBox);
    EXPECT_EQ(Ana().CurrentBox->ID, 14) << "the working way's second box, taken at the fork";
    Keys("space");
    ASSERT_TRUE(StepUntil([this] { return !AnasTurn(); })) << "Ana's turn did not end; " << Describe();

    // Bia plays; then Ana's turn 2: nine boxes to the house.
    ASSERT_TRUE(StepUntil([this] { return AnasTurn(); }, 120.0f)) << "Bia's turn did not end; " << Describe();
    SpinWithKeys(9);
    PanelChooseSomething* houses = router_->PanelChooseSomething;
    ASSERT_TRUE(Ready(houses, "Option"));
    ASSERT_EQ(houses->options.size(), 2u);
    EXPECT_EQ(Ana().CurrentBox->ID, 23);
    Keys("Right");
    ASSERT_TRUE(Focus().Focused());
    EXPECT_EQ(Focus().Focused(), houses->options[1]->button) << "Right goes to the second house";
    glm::vec2 ringMin, ringMax;
    EXPECT_TRUE(Focus().RingBounds(ringMin, ringMax)) << "the focus is shown";
    screen_.backend->RequestScreenshot(screen_.ShotPath("house_choice_focus.png"));
    engine().Frame(kFrame);
    EXPECT_TRUE(screen_.backend->ScreenshotWritten());
    const std::string chosen = houses->options[1]->Title->GetText();
    Keys("Return");
    // What was chosen, accepted with Return; the turn passes.
    ASSERT_TRUE(Ready(router_->PanelFeedBack, "Accept"));
    Keys("Return");
    ASSERT_TRUE(StepUntil([this] { return !AnasTurn(); })) << "Ana's turn did not end; " << Describe();
    ASSERT_TRUE(Ana().House) << "no house bought";
    EXPECT_EQ(Language::GetLang(HouseNameKey(*Ana().House)), chosen) << "the house Return took";
}

}  // namespace
