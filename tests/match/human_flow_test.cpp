// A person's turns in the real game scene, headless, played only by taps on the panels' buttons:
// each case puts the person's piece before a box through the debug console (and forces the spin),
// presses the spin button, answers the panel that the box opens, and checks the model after the
// turn has passed to the computer seat.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "debug/dev_tools/dev_commands.h"
#include "debug/dev_tools/match_hooks.h"
#include "match/canvas_ingame_manager.h"
#include "match/game_scene.h"
#include "match/main_director.h"
#include "match/roulette.h"
#include "panels/feedback_and_warnings.h"
#include "panels/panel_box_result.h"
#include "panels/panel_choose_something.h"
#include "panels/panel_game_options.h"
#include "panels/panel_main_ingame.h"
#include "panels/panel_select_a_card.h"
#include "panels/panel_select_direction.h"
#include "panels/panel_sure_exit.h"
#include "platform/audio/audio_device.h"
#include "platform/culture/culture.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "tests/assets_root.h"

namespace {

using platform::SceneObject;
constexpr float kFrame = 0.1f;

class HumanFlowTest : public testing_assets::AssetsRootTest {
  public:
    void TearDown() override {
        platform::Time::SetTimeScale(1.0f);
        AssetsRootTest::TearDown();
    }

    // A match of Ana (a person) and Bia (a computer player), up to Ana's first spin.
    void StartMatch(platform::Engine& engine) {
        platform::Random::Seed(5);
        platform::InstallNullAudio(engine);
        platform::Input::SetScreenSize({1920, 1080});
        game_scene::RegisterScenes();
        game_scene::StartNewGame({{"Ana", true}, {"Bia", false}});
        platform::SceneManager::LoadScene(game_scene::kGameNewSceneName);
        engine_ = &engine;
        main_ = Main::Existing();
        ASSERT_TRUE(main_ && main_->GetGame());
        auto* starter = SceneObject::FindObjectOfType<GameSceneStarter>();
        ASSERT_TRUE(starter && starter->spinButton);
        spin_ = starter->spinButton;
        router_ = CanvasIngameManager::Get();
        ASSERT_TRUE(router_);
        strip_ = dynamic_cast<PanelMainIngame*>(router_->PanelMain);
        ASSERT_TRUE(strip_);
        ASSERT_TRUE(Shown(strip_)) << "Ana's turn never began; " << Describe();
    }
    // From the button strip to the roulette, and the spin button pressed.
    void Spin() {
        Tap(strip_->RouletteButton);
        ASSERT_TRUE(StepUntil([this] { return spin_->IsInteractable(); })) << "no spin; " << Describe();
        ASSERT_TRUE(Shown(router_->PanelRoulette));
        Tap(spin_);
    }
    BryPlayer& Ana() { return *main_->GetGame()->Players[0]; }
    BryPlayer& Bia() { return *main_->GetGame()->Players[1]; }

    bool StepUntil(const std::function<bool()>& done, float seconds = 60.0f) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            if (done())
                return true;
            engine_->Frame(kFrame);
        }
        return done();
    }
    // Waits for the panel to be shown and its in-animation to end.
    bool Shown(IngamePanelBase* panel) {
        if (!panel || !StepUntil([panel] { return panel->IsShown(); }))
            return false;
        engine_->StepSeconds(0.6f, kFrame);
        return true;
    }
    // A press and release on an element, each in its own frame.
    void Tap(const SceneObject* object) {
        ASSERT_TRUE(object);
        ASSERT_TRUE(object->IsActiveInHierarchy()) << object->GetName() << " is not on screen";
        const auto corners = object->GetComponent<platform::RectTransform>()->ScreenCorners();
        const glm::vec2 pixel = (corners[0] + corners[2]) * 0.5f;
        platform::Input::PointerMove(pixel);
        platform::Input::PointerDown(pixel);
        engine_->Frame(kFrame);
        platform::Input::PointerUp(pixel);
        engine_->Frame(kFrame);
    }
    void Tap(const platform::Component* component) {
        ASSERT_TRUE(component);
        Tap(component->GetGameObject());
    }
    // The console puts Ana on `box` and the next spin gives `spin`; then she presses the spin button.
    void SpinFrom(int box, int spin) {
        debug::DevCommands console(debug::MatchHooks());
        console.Execute("move Ana " + std::to_string(box));
        console.Execute("spin " + std::to_string(spin));
        Spin();
    }
    // The turn has passed to Bia.
    ::testing::AssertionResult TurnPassed() {
        if (StepUntil([this] { return main_->GetGame()->CurrentPlayer == &Bia(); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the turn stays at " << Describe();
    }
    // The feedback on what was chosen is shown, and closed with its button.
    ::testing::AssertionResult FeedbackClosed() {
        PanelFeedBack* feedback = router_->PanelFeedBack;
        if (!Shown(feedback))
            return ::testing::AssertionFailure() << "no feedback at " << Describe();
        Tap(feedback->AcceptButton);
        return ::testing::AssertionSuccess();
    }
    // The box result is shown, and accepted with its button.
    ::testing::AssertionResult ResultAccepted() {
        PanelBoxResult* result = router_->PanelBoxResult;
        if (!Shown(result))
            return ::testing::AssertionFailure() << "no box result at " << Describe();
        Tap(result->Accept);
        return ::testing::AssertionSuccess();
    }
    // At a fork: the way pressed opens its help; `back` first goes back from it once and presses the
    // way again; the help's button chooses it.
    void ChooseWay(bool left, bool back) {
        PanelSelectDirection* fork = router_->PanelSelectDirection;
        ASSERT_TRUE(Shown(fork));
        const SceneObject* way = (left ? fork->Left.Back : fork->Right.Back)->GetGameObject();
        Tap(way);
        ASSERT_TRUE(fork->HelpPanel->IsActiveInHierarchy());
        if (back) {
            Tap(fork->HelpPanel->FindChild("Back"));
            engine_->StepSeconds(0.6f, kFrame);
            EXPECT_FALSE(fork->HelpPanel->IsActiveInHierarchy());
            Tap(way);
        }
        EXPECT_EQ(fork->type02, left ? "left" : "right");
        Tap(fork->HelpPanel->FindChild("Choose"));
    }
    // The step of the turn and the panels shown, for a failure's message.
    std::string Describe() const {
        std::string text = main_->currentStep + "; shown:";
        for (IngamePanelBase* panel : router_->Panels)
            if (panel && panel->IsShown())
                text += " " + panel->GetGameObject()->GetName();
        return text;
    }

    platform::Engine* engine_ = nullptr;
    Main* main_ = nullptr;
    CanvasIngameManager* router_ = nullptr;
    platform::Button* spin_ = nullptr;
    PanelMainIngame* strip_ = nullptr;
};

struct Case {
    const char* name;
    int from;  // the box Ana stands on before the spin; 0: she acts before spinning
    int spin;
    // Sets the model up before the spin (may be empty).
    std::function<void(HumanFlowTest&, BryPlayer& ana, BryPlayer& bia)> before;
    // Answers the panels through taps, and checks the model once the turn has passed.
    std::function<void(HumanFlowTest&, BryPlayer& ana, BryPlayer& bia)> play;
};

// Plays each case on a match of its own.
void PlayCases(HumanFlowTest& t, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Engine engine;
        t.StartMatch(engine);
        if (::testing::Test::HasFatalFailure())
            return;
        if (c.before)
            c.before(t, t.Ana(), t.Bia());
        if (c.from > 0)
            t.SpinFrom(c.from, c.spin);
        c.play(t, t.Ana(), t.Bia());
        t.main_ = nullptr;
        t.router_ = nullptr;
    }
}

TEST_F(HumanFlowTest, AHouseAndAProfessionAreChosenByTaps) {
    PlayCases(*this,
              {
                  {"house", 22, 1, [](HumanFlowTest&, BryPlayer& ana, BryPlayer&) { ana.Money = 1000000.0f; },
                   [](HumanFlowTest& t, BryPlayer& ana, BryPlayer&) {
                       PanelChooseSomething* choose = t.router_->PanelChooseSomething;
                       ASSERT_TRUE(t.Shown(choose));
                       ASSERT_EQ(choose->options.size(), 2u);
                       const float money = ana.Money;
                       const std::string price = choose->options[1]->Cost01->GetText();
                       const std::string resale = choose->options[1]->Cost02->GetText();
                       t.Tap(choose->options[1]->button);
                       ASSERT_TRUE(t.FeedbackClosed());
                       ASSERT_TRUE(t.TurnPassed());
                       ASSERT_TRUE(ana.House);
                       // The house bought is the one pressed, at the price it showed.
                       EXPECT_EQ(platform::culture::FormatCurrency(ana.House->CostMin), price);
                       EXPECT_EQ(platform::culture::FormatCurrency(ana.House->CostMax), resale);
                       EXPECT_FLOAT_EQ(money - ana.Money, ana.House->CostMin);
                   }},
                  {"profession",
                   11,
                   1,
                   {},
                   [](HumanFlowTest& t, BryPlayer& ana, BryPlayer&) {
                       PanelChooseSomething* choose = t.router_->PanelChooseSomething;
                       ASSERT_TRUE(t.Shown(choose));
                       ASSERT_GE(choose->options.size(), 1u);
                       const std::string title = choose->options[0]->Title->GetText();
                       t.Tap(choose->options[0]->button);
                       ASSERT_TRUE(t.FeedbackClosed());
                       ASSERT_TRUE(t.TurnPassed());
                       ASSERT_TRUE(ana.Profession);
                       EXPECT_FALSE(title.empty());
                   }},
              });
}

TEST_F(HumanFlowTest, TheRebuyIsAcceptedOrDeclinedByTaps) {
    PlayCases(
        *this,
        {
            {"rebuy accepted", 69, 1,
             [](HumanFlowTest& t, BryPlayer& ana, BryPlayer&) {
                 ana.House = t.main_->content->Houses[0];
                 ana.Money = 1000000.0f;
             },
             [](HumanFlowTest& t, BryPlayer& ana, BryPlayer&) {
                 const std::shared_ptr<HouseData> old = ana.House;
                 const float money = ana.Money;
                 ASSERT_TRUE(t.Shown(t.router_->PanelBoxResult));
                 t.Tap(t.router_->PanelBoxResult->Accept);
                 PanelChooseSomething* choose = t.router_->PanelChooseSomething;
                 ASSERT_TRUE(t.Shown(choose)) << "a new house is offered";
                 ASSERT_EQ(choose->options.size(), 2u);
                 const std::string price = choose->options[0]->Cost01->GetText();
                 t.Tap(choose->options[0]->button);
                 ASSERT_TRUE(t.FeedbackClosed());
                 ASSERT_TRUE(t.TurnPassed());
                 ASSERT_TRUE(ana.House);
                 EXPECT_EQ(platform::culture::FormatCurrency(ana.House->CostMin), price);
                 // The old house is sold at its resale price, the new one bought at its price.
                 EXPECT_FLOAT_EQ(ana.Money, money + old->CostMax - ana.House->CostMin);
             }},
            {"rebuy declined", 69, 1,
             [](HumanFlowTest& t, BryPlayer& ana, BryPlayer&) { ana.House = t.main_->content->Houses[0]; },
             [](HumanFlowTest& t, BryPlayer& ana, BryPlayer&) {
                 const float money = ana.Money;
                 ASSERT_TRUE(t.Shown(t.router_->PanelBoxResult));
                 ASSERT_TRUE(t.router_->PanelBoxResult->Cancel);
                 t.Tap(t.router_->PanelBoxResult->Cancel);
                 ASSERT_TRUE(t.FeedbackClosed());
                 ASSERT_TRUE(t.TurnPassed());
                 EXPECT_EQ(ana.House, t.main_->content->Houses[0]);
                 EXPECT_FLOAT_EQ(ana.Money, money);
             }},
        });
}

TEST_F(HumanFlowTest, AVengeanceTargetAndACreditAreChosenByTaps) {
    PlayCases(*this, {
                         {"vengeance on Bia",
                          32,
                          1,
                          {},
                          [](HumanFlowTest& t, BryPlayer&, BryPlayer& bia) {
                              const float money = bia.Money;
                              ASSERT_TRUE(t.Shown(t.router_->PanelVengeance));
                              t.Tap(t.router_->PanelVengeance->Accept);
                              PanelChooseSomething* choose = t.router_->PanelChooseSomething;
                              ASSERT_TRUE(t.Shown(choose));
                              ASSERT_EQ(choose->options.size(), 1u) << "only Bia can be the target";
                              t.Tap(choose->options[0]->button);
                              ASSERT_TRUE(t.TurnPassed());
                              EXPECT_LT(bia.Money, money);
                          }},
                         {"credit for a bill", 14, 1,
                          [](HumanFlowTest&, BryPlayer& ana, BryPlayer&) { ana.Money = 0.0f; },
                          [](HumanFlowTest& t, BryPlayer& ana, BryPlayer&) {
                              PanelBoxResult* result = t.router_->PanelBoxResult;
                              ASSERT_TRUE(t.Shown(result));
                              ASSERT_TRUE(result->AskForCredit->GetGameObject()->IsActiveSelf());
                              EXPECT_FALSE(result->Accept->GetGameObject()->IsActiveSelf());
                              t.Tap(result->AskForCredit);
                              t.engine_->StepSeconds(0.3f, kFrame);
                              t.Tap(result->Accept);
                              ASSERT_TRUE(t.TurnPassed());
                              EXPECT_GT(ana.Debt, 0.0f);
                              EXPECT_GE(ana.Money, 0.0f);
                          }},
                     });
}

struct Fork {
    const char* name;
    int from;
    bool left;
    bool back;
    int reached;
    float cost;
    const char* profession;
    bool payday;  // the way's first box pays the salary of the profession it gave
};

// A spin of 1 from the box before a fork stops the piece on it with its one step left, which it
// takes on the way chosen; the left way answers 1, the right one 0.
std::vector<Case> ForkCases(std::initializer_list<Fork> forks) {
    std::vector<Case> cases;
    for (const Fork& f : forks) {
        cases.push_back({f.name, f.from, 1, {}, [f](HumanFlowTest& t, BryPlayer& ana, BryPlayer&) {
                             const float money = ana.Money;
                             t.ChooseWay(f.left, f.back);
                             ASSERT_TRUE(t.ResultAccepted());
                             ASSERT_TRUE(t.TurnPassed());
                             ASSERT_TRUE(ana.CurrentBox);
                             EXPECT_EQ(ana.CurrentBox->ID, f.reached);
                             EXPECT_EQ(ana.RemainingBoxesToMove, 0);
                             EXPECT_EQ(ana.Profession ? ana.Profession->ID : std::string(), f.profession);
                             // The fork's cost, then what the box reached gives or takes.
                             if (f.payday && ana.Profession)
                                 EXPECT_GE(ana.Money - money, ana.Profession->Salary);
                             else
                                 EXPECT_FLOAT_EQ(money - ana.Money,
                                                 f.cost - static_cast<float>(ana.CurrentBox->Money));
                         }});
    }
    return cases;
}

// The fork between working and studying (box 4): the university costs, the other way is a job.
TEST_F(HumanFlowTest, TheCareerForkIsChosenThroughItsHelp) {
    PlayCases(*this,
              ForkCases({
                  {"university", 3, false, false, 5, 100000.0f, "", false},
                  {"employee, after going back from the help", 3, true, true, 13, 0.0f, "Employee", true},
              }));
}

// The fork between a family and none (box 41) and a plain one (box 84).
TEST_F(HumanFlowTest, TheOtherForksAreChosenThroughTheirHelp) {
    PlayCases(*this, ForkCases({
                         {"no family", 40, true, false, 54, 0.0f, "", false},
                         {"plain fork", 83, false, true, 85, 0.0f, "", false},
                     }));
}

// The hand of cards, opened as the button strip's cards button does, and a card used from it: its
// view pressed first reveals its use button.
void UseCardFromHand(HumanFlowTest& t, int cardID) {
    t.Tap(t.strip_->CardsButton);
    PanelSelectACard* hand = t.router_->PanelSelectACard;
    ASSERT_TRUE(t.Shown(hand));
    ChooseSelectionCard* view = nullptr;
    for (ChooseSelectionCard* candidate : hand->LastGOs)
        if (candidate->CardID == cardID && candidate != hand->SharesCardInstance &&
            candidate != hand->InsuranceCardInstance)
            view = candidate;
    ASSERT_TRUE(view) << "card " << cardID << " is not in the hand";
    t.Tap(view->ViewButton);
    t.Tap(view->SelectButton);
}

// The card the console gave Ana.
int GiveCard(HumanFlowTest&, BryPlayer& ana, const std::string& name) {
    debug::DevCommands console(debug::MatchHooks());
    console.Execute("card Ana " + name);
    return ana.Cards.empty() ? -1 : ana.Cards.back()->ID;
}

// What a person does from the hand of cards at the roulette, before spinning.
TEST_F(HumanFlowTest, ACardWithATargetIsUsedByTaps) {
    PlayCases(*this, {
                         {"a card against Bia",
                          0,
                          0,
                          {},
                          [](HumanFlowTest& t, BryPlayer& ana, BryPlayer& bia) {
                              const int card = GiveCard(t, ana, "steal_small");
                              ASSERT_GE(card, 0);
                              const float before = ana.Money, target = bia.Money;
                              UseCardFromHand(t, card);
                              PanelChooseSomething* choose = t.router_->PanelChooseSomething;
                              ASSERT_TRUE(t.Shown(choose)) << "the card asks for its target";
                              ASSERT_EQ(choose->options.size(), 1u);
                              t.Tap(choose->options[0]->button);
                              t.engine_->StepSeconds(0.6f, kFrame);
                              EXPECT_LT(bia.Money, target);
                              EXPECT_FLOAT_EQ(ana.Money - before, target - bia.Money);
                              EXPECT_EQ(ana.GetCard(card), nullptr) << "the card is spent";
                              EXPECT_EQ(t.main_->GetGame()->CurrentPlayer, &ana);
                          }},
                     });
}

// The insurance and shares cards at the end of the hand lead to their offers.
TEST_F(HumanFlowTest, TheInsuranceAndTheSharesAreBoughtFromTheHandByTaps) {
    PlayCases(*this, {
                         {"insurance bought",
                          0,
                          0,
                          {},
                          [](HumanFlowTest& t, BryPlayer& ana, BryPlayer&) {
                              const float before = ana.Money, price = ana.InsuranceValue;
                              t.Tap(t.strip_->CardsButton);
                              PanelSelectACard* hand = t.router_->PanelSelectACard;
                              ASSERT_TRUE(t.Shown(hand));
                              t.Tap(hand->InsuranceCardInstance->ViewButton);
                              t.Tap(hand->InsuranceCardInstance->SelectButton);
                              ASSERT_TRUE(t.ResultAccepted());
                              t.engine_->StepSeconds(0.6f, kFrame);
                              EXPECT_TRUE(ana.HasInsurance);
                              EXPECT_FLOAT_EQ(before - ana.Money, price);
                          }},
                         {"shares bought",
                          0,
                          0,
                          {},
                          [](HumanFlowTest& t, BryPlayer& ana, BryPlayer&) {
                              const float before = ana.Money, price = ana.SharesValue;
                              t.Tap(t.strip_->CardsButton);
                              PanelSelectACard* hand = t.router_->PanelSelectACard;
                              ASSERT_TRUE(t.Shown(hand));
                              t.Tap(hand->SharesCardInstance->ViewButton);
                              t.Tap(hand->SharesCardInstance->SelectButton);
                              ASSERT_TRUE(t.ResultAccepted());
                              t.engine_->StepSeconds(0.6f, kFrame);
                              EXPECT_TRUE(ana.HasShares);
                              EXPECT_FLOAT_EQ(before - ana.Money, price);
                          }},
                     });
}

// A jump card played from the hand takes Ana ahead; the box it reaches is settled, and she still spins
// before the turn passes.
TEST_F(HumanFlowTest, AJumpCardFromTheHandIsFollowedByTheSpin) {
    PlayCases(*this, {
                         {"a jump card, then the spin",
                          0,
                          0,
                          {},
                          [](HumanFlowTest& t, BryPlayer& ana, BryPlayer&) {
                              const int card = GiveCard(t, ana, "shortcut");
                              ASSERT_GE(card, 0);
                              const int start = ana.CurrentBox->ID;
                              UseCardFromHand(t, card);
                              ASSERT_TRUE(t.StepUntil([&] { return ana.CurrentBox->ID != start; }))
                                  << "the card did not move Ana; " << t.Describe();
                              // Whatever the box asks is answered with its first choice.
                              auto asked = [&t] {
                                  return t.strip_->IsShown() || t.router_->PanelBoxResult->IsShown() ||
                                         t.router_->PanelChooseSomething->IsShown() ||
                                         t.router_->PanelFeedBack->IsShown() ||
                                         t.router_->PanelSelectDirection->IsShown();
                              };
                              for (int answered = 0; answered < 6; ++answered) {
                                  ASSERT_TRUE(t.StepUntil(asked)) << t.Describe();
                                  if (t.strip_->IsShown())
                                      break;
                                  if (t.router_->PanelSelectDirection->IsShown()) {
                                      t.ChooseWay(true, false);
                                  } else if (t.router_->PanelChooseSomething->IsShown()) {
                                      t.engine_->StepSeconds(0.6f, kFrame);
                                      ASSERT_FALSE(t.router_->PanelChooseSomething->options.empty());
                                      t.Tap(t.router_->PanelChooseSomething->options[0]->button);
                                  } else if (t.router_->PanelBoxResult->IsShown()) {
                                      ASSERT_TRUE(t.ResultAccepted());
                                  } else {
                                      ASSERT_TRUE(t.FeedbackClosed());
                                  }
                                  t.engine_->StepSeconds(0.3f, kFrame);
                              }
                              const int reached = ana.CurrentBox->ID;
                              ASSERT_TRUE(t.Shown(t.strip_)) << "the spin is still to come; " << t.Describe();
                              EXPECT_EQ(t.main_->GetGame()->CurrentPlayer, &ana);
                              debug::DevCommands console(debug::MatchHooks());
                              console.Execute("spin 1");
                              t.Spin();
                              ASSERT_TRUE(t.StepUntil([&] { return ana.CurrentBox->ID != reached; }))
                                  << "the spin after the jump did not move Ana; " << t.Describe();
                          }},
                     });
}

// The options pause the match; the exit question's No comes back to them, its Yes leaves the match
// (with no main menu in this test, the program ends).
TEST_F(HumanFlowTest, TheOptionsPauseAndTheExitQuestionAnswersBothWays) {
    PlayCases(*this, {
                         {"options, exit no, exit yes",
                          0,
                          0,
                          {},
                          [](HumanFlowTest& t, BryPlayer&, BryPlayer&) {
                              auto* options = dynamic_cast<PanelGameOptions*>(t.router_->PanelOptions);
                              ASSERT_TRUE(options && options->SureExit);
                              t.Tap(t.router_->OptionsButton);
                              ASSERT_TRUE(t.StepUntil([&] { return options->IsShown(); }));
                              EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 0.0f);
                              t.engine_->StepSeconds(0.6f, kFrame);
                              t.Tap(options->ExitButton);
                              t.engine_->StepSeconds(0.6f, kFrame);
                              ASSERT_TRUE(options->SureExit->IsShown());
                              t.Tap(options->SureExit->No);
                              t.engine_->StepSeconds(0.6f, kFrame);
                              EXPECT_FALSE(options->SureExit->IsShown());
                              EXPECT_FALSE(t.engine_->QuitRequested());
                              EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 0.0f) << "still paused";
                              t.Tap(options->ExitButton);
                              t.engine_->StepSeconds(0.6f, kFrame);
                              t.Tap(options->SureExit->Yes);
                              EXPECT_TRUE(t.engine_->QuitRequested());
                              EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 1.0f);
                          }},
                     });
}

}  // namespace
