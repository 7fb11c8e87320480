/*
 * Drives IngamePanelBase through showing and hiding on stepped engine time, with and without an
 * animator. ShowBase turns the object on and starts the way in; Hide starts the way out, and the
 * object goes off in a later engine step, so the checks depend on how much time has been stepped.
 * A 0.2 s step lands inside the way out, and 0.6 s in total lands past its end. The other cases
 * cover a hide before the first frame, a show during the way out, and a panel with no animator,
 * which goes off inside Hide itself.
 */
#include "panels/ingame_panel_base.h"
#include "panels/panel_kit.h"
#include "platform/engine/log.h"
#include "tests/panels/panels_fixture.h"

namespace panels_testing {
namespace {

using platform::SceneObject;

class PanelBaseTest : public PanelsFixture {
  protected:
    // The component is added while the object is still on, and the object is turned off
    // afterwards, so a test starts from a hidden panel that its first show has to switch on.
    IngamePanelBase* MakePanel(bool withAnimator) {
        SceneObject* object = withAnimator
                                  ? panel_kit::MakeModalPanel("Test Panel", root, {400, 300})
                                  : platform::ui::CreateElement("Plain Panel", root)->GetGameObject();
        auto* panel = object->AddComponent<IngamePanelBase>();
        object->SetActive(false);
        return panel;
    }
};

TEST_F(PanelBaseTest, ShowSlidesInAndHideSwitchesThePanelOffWhenTheOutAnimationHasPlayed) {
    IngamePanelBase* panel = MakePanel(true);
    SceneObject* object = panel->GetGameObject();
    panel->ShowBase();
    engine.Frame();
    EXPECT_TRUE(object->IsActiveSelf());
    EXPECT_EQ(panel->animator->GetCurrentStateName(), "Show");
    // Being last among root's children puts the panel in front of its siblings.
    EXPECT_EQ(object->GetSiblingIndex(), static_cast<int>(root->GetChildCount()) - 1);
    Settle();
    EXPECT_FLOAT_EQ(object->FindChild("Panel")->GetComponent<platform::RectTransform>()->AnchoredPosition().y,
                    0.0f);

    panel->Hide();
    engine.StepSeconds(0.2f);
    EXPECT_TRUE(object->IsActiveSelf()) << "still going out";
    EXPECT_EQ(panel->animator->GetCurrentStateName(), "Outing");
    engine.StepSeconds(0.4f);
    EXPECT_FALSE(object->IsActiveSelf());
    // Both flags must be back to false once the panel is off, or the next show would start with a
    // hide still pending.
    EXPECT_FALSE(panel->hide);
    EXPECT_FALSE(panel->animationFinished);
}

// Shown and hidden in one frame (the options opened by a press in the frame the turn hides every
// panel): the panel goes off at once rather than staying on, unseen, over the others.
TEST_F(PanelBaseTest, APanelShownAndHiddenInOneFrameGoesOffAndLeavesNothingOverTheOthers) {
    IngamePanelBase* panel = MakePanel(true);
    panel->ShowBase();
    panel->Hide();
    engine.StepSeconds(1.0f);
    EXPECT_FALSE(panel->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(panel->hide);
    // Shown again later, it comes in and goes out as always.
    panel->ShowBase();
    Settle();
    EXPECT_TRUE(panel->IsShown());
    panel->Hide();
    engine.StepSeconds(0.6f);
    EXPECT_FALSE(panel->GetGameObject()->IsActiveSelf());
}

TEST_F(PanelBaseTest, APanelShownAgainWhileGoingOutStaysShown) {
    IngamePanelBase* panel = MakePanel(true);
    panel->ShowBase();
    Settle();
    panel->Hide();
    engine.StepSeconds(0.2f);
    panel->ShowBase();
    // This is longer than the 0.6 s a hide needs, so a hide left pending from before the second
    // show would have switched the object off by now.
    engine.StepSeconds(1.0f);
    EXPECT_TRUE(panel->GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(panel->animator->GetCurrentStateName(), "Show");
    // And a later hide still takes it down.
    panel->Hide();
    engine.StepSeconds(0.6f);
    EXPECT_FALSE(panel->GetGameObject()->IsActiveSelf());
}

TEST_F(PanelBaseTest, WithoutAnAnimatorShowingLogsItAndHidingIsImmediate) {
    IngamePanelBase* panel = MakePanel(false);
    platform::LogCapture log;
    panel->ShowBase();
    EXPECT_TRUE(panel->GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(log.ContainsWarning("NO ANIMATOR Plain Panel"));
    panel->Hide();
    EXPECT_FALSE(panel->GetGameObject()->IsActiveSelf());
}

TEST_F(PanelBaseTest, ShowKeepsTheBoxCallbackAndPlayerUntilTheNextShow) {
    IngamePanelBase* panel = MakePanel(true);
    BryPlayer* ana = AddPlayer("Ana", 0);
    panel->Show(Box(BryBoardBox::BoxTypes::Normal), Record(), ana);
    EXPECT_EQ(panel->GetCurrentPlayer(), ana);
    panel->Show(Box(BryBoardBox::BoxTypes::Normal), Record(), nullptr);
    EXPECT_EQ(panel->GetCurrentPlayer(), ana) << "no player given keeps the last one";
}

}  // namespace
}  // namespace panels_testing
