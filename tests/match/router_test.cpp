// The in-game router with the panels of the shipped catalogue: one panel at a time, the panel and
// sound of each box, the offers, the cards with and without a target, and the splash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

#include "front_end/localization/language.h"
#include "front_end/sound/game_sounds.h"
#include "front_end/sound/sound_system.h"
#include "match/canvas_ingame_manager.h"
#include "match/main_director.h"
#include "panels/feedback_and_warnings.h"
#include "panels/panel_box_result.h"
#include "panels/panel_choose_something.h"
#include "panels/panel_main_ingame.h"
#include "panels/panel_player_data.h"
#include "panels/panel_select_a_card.h"
#include "panels/panel_select_direction.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace {

using BoxTypes = BryBoardBox::BoxTypes;

class RouterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saved before it is replaced, because the root is static and would otherwise carry over
        // into tests that run later in the same process.
        previous_ = platform::Resources::AssetsRoot();
        // An unset variable gives null, and the root then falls back to "assets", relative to the
        // working directory.
        const char* dir = std::getenv("CAMINHOS_ASSETS");
        platform::Resources::SetAssetsRoot(dir ? dir : "assets");
        audio_ = &platform::InstallNullAudio(engine_);
        GameSounds::CreateSceneSoundSystem();
        main_ = Main::Get();
        // A fatal failure here leaves SetUp and the test body is skipped, so nothing below runs on
        // a null Main or null content. TearDown still runs and restores the root.
        ASSERT_TRUE(main_ && main_->content);
        main_->CreateGame();
        for (int i = 0; i < 3; ++i)
            main_->AddPlayer("P" + std::to_string(i), i, "", i, true);
        // Current() dereferences CurrentPlayer without a check, so the turn is handed out before
        // any test asks for it.
        main_->GetGame()->SetTurnToNextPlayer();
        router_ = BuildCanvasIngame(main_->content.get(), nullptr);
        main_->UpdateReferences();
        engine_.Frame();
        engine_.Frame();
    }
    void TearDown() override { platform::Resources::SetAssetsRoot(previous_); }

    BryPlayer& Current() { return *main_->GetGame()->CurrentPlayer; }
    // Everything but the type is fixed, so a difference between two boxes in a test comes from
    // their type alone.
    std::shared_ptr<BryBoardBox> BoxOf(BoxTypes type) {
        auto box = std::make_shared<BryBoardBox>();
        box->BoxType = type;
        box->Money = -20000;
        box->Title = "BOX_START_TITLE";
        box->Text = "BOX_START_TEXT";
        return box;
    }
    // The main panels shown now (the player data button stands beside them).
    std::vector<IngamePanelBase*> Shown() const {
        // Panels can hold null entries, which are skipped. Comparing the result with a one-element
        // list checks two things at once: the expected panel is up, and no other is.
        std::vector<IngamePanelBase*> shown;
        for (IngamePanelBase* panel : router_->Panels)
            if (panel && panel->IsShown() && panel != router_->PanelButtonPlayerData)
                shown.push_back(panel);
        return shown;
    }
    // Puts a duplicate of the first suitable content card in the current player's hand and returns
    // it. Returns null when no card fits, so callers assert the result before they use its ID.
    std::shared_ptr<BryCard> GiveCard(bool needsTarget) {
        for (const auto& card : main_->content->Cards) {
            // The two excluded actions are passed over whatever their target need, so a test never
            // receives one of them.
            if (card->DoesItNeedsTarget() == needsTarget &&
                card->CardAction != BryCard::CardActions::JumpToNextWantedBoardBox &&
                card->CardAction != BryCard::CardActions::PayOnRouletteValue) {
                auto copy = card->GetDuplicate(&Current(), true);
                Current().AddCard(copy);
                return copy;
            }
        }
        return nullptr;
    }

    // The first button of that name under an object.
    static platform::Button* ButtonNamed(platform::SceneObject* under, const std::string& name) {
        if (under->GetName() == name)
            if (auto* button = under->GetComponent<platform::Button>())
                return button;
        for (platform::SceneObject* child : under->Children())
            if (platform::Button* button = ButtonNamed(child, name))
                return button;
        return nullptr;
    }
    // A press and a release on the middle of a button, as a mouse clicks, then time for the
    // panels to come in.
    void Tap(platform::Button* button) {
        ASSERT_TRUE(button);
        const glm::vec2 at = platform::ui::MiddleOf(button->GetGameObject());
        platform::Input::PointerMove(at);
        platform::Input::PointerDown(at);
        engine_.Frame(0.1f);
        platform::Input::PointerUp(at);
        engine_.Frame(0.1f);
        engine_.StepSeconds(1.0f, 0.1f);
    }

    platform::Engine engine_;
    platform::NullAudioDevice* audio_ = nullptr;
    Main* main_ = nullptr;
    CanvasIngameManager* router_ = nullptr;
    std::string previous_;
};

TEST_F(RouterTest, EachBoxTypeShowsItsPanelAloneAndOnlyNormalBoxesAreSilent) {
    struct Case {
        BoxTypes type;
        IngamePanelBase* panel;
        // Whether showing the box must play at least one sound.
        bool sound;
    };
    const Case cases[] = {
        {BoxTypes::Normal, router_->PanelBoxResult, false},
        {BoxTypes::Payment, router_->PanelBoxResult, true},
        {BoxTypes::Accident, router_->PanelBoxResult, true},
        {BoxTypes::HomeRebuy, router_->PanelBoxResult, true},
        // Boxes without a panel of their own show what they do (the sound table has none for them).
        {BoxTypes::TotalRandom, router_->PanelBoxResult, false},
        {BoxTypes::RelativeToChildrenBad, router_->PanelBoxResult, false},
        {BoxTypes::Home, router_->PanelChooseSomething, true},
        {BoxTypes::Profession, router_->PanelChooseSomething, true},
        {BoxTypes::Wedding, router_->PanelVengeance, true},
        {BoxTypes::Vengeance, router_->PanelVengeance, true},
        {BoxTypes::FamilyOrNot, router_->PanelSelectDirection, true},
    };
    for (const Case& c : cases) {
        // The count is cleared for each box. Otherwise the sound of Payment would still be counted
        // at TotalRandom, which has to be silent.
        audio_->ResetCounts();
        router_->HandleBoardBox([](int) {}, BoxOf(c.type));
        // The test never closes the previous panel, so this also proves that the router took it
        // down. When Home follows RelativeToChildrenBad, PanelBoxResult must be gone as soon as
        // PanelChooseSomething is up.
        EXPECT_EQ(Shown(), std::vector<IngamePanelBase*>{c.panel}) << BryBoardBox::BoxTypeName(c.type);
        EXPECT_EQ(audio_->PlayCount() > 0, c.sound) << BryBoardBox::BoxTypeName(c.type);
        engine_.StepSeconds(1.0f);
    }
    // Any other show leaves only its panel.
    router_->ShowChoosePlayer([](int) {});
    EXPECT_EQ(Shown(), std::vector<IngamePanelBase*>{router_->PanelChooseSomething});
    router_->ShowFeedback(BoxOf(BoxTypes::Home), [](int) {});
    EXPECT_EQ(Shown(), std::vector<IngamePanelBase*>{router_->PanelFeedBack});
}

TEST_F(RouterTest, ABoxTypeWithoutAPanelIsLoggedAndShowsNothingAndAMissingPanelIsAnsweredAtOnce) {
    // Erasing the key and storing null under it are different cases. Without the key an error is
    // logged and the callback is never called; with a null method, as for GameOver below, the
    // callback gets CANCEL within the call.
    router_->MethodPerBoxType.erase(BoxTypes::Taxes);
    platform::LogCapture log;
    int answers = 0;
    router_->HandleBoardBox([&answers](int) { ++answers; }, BoxOf(BoxTypes::Taxes));
    EXPECT_TRUE(log.ContainsError("Horrible error happened, no ingame screen for box type: Taxes"));
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(answers, 0);
    // A box whose panel is not in the scene (here the road end's, taken away) is answered at once
    // and the turn goes on.
    router_->MethodPerBoxType[BoxTypes::GameOver] = nullptr;
    int answer = 0;
    router_->HandleBoardBox([&answer](int a) { answer = a; }, BoxOf(BoxTypes::GameOver));
    EXPECT_EQ(answer, Main::CANCEL);
}

TEST_F(RouterTest, InsuranceIsOfferedOnlyToThePlayerWithoutItAndSharesAlways) {
    // No panel has been opened yet, so an empty list after the click means that no offer was made.
    Current().HasInsurance = true;
    router_->InsuranceButtonOnClick();
    EXPECT_TRUE(Shown().empty());
    Current().HasInsurance = false;
    router_->InsuranceButtonOnClick();
    EXPECT_EQ(Shown(), std::vector<IngamePanelBase*>{router_->PanelBoxResult});
    EXPECT_EQ(router_->PanelBoxResult->Title->GetText(), Language::GetLang("Insurance"));
    EXPECT_EQ(router_->PanelBoxResult->Description->GetText(), Language::GetLang("InsuranceBuyDesc"));
    // The price is passed as a change to the player's money, hence the minus sign.
    EXPECT_FLOAT_EQ(router_->PanelBoxResult->MoneyToPay, -Current().InsuranceValue);
    engine_.StepSeconds(1.0f);
    // Both values must lead to the same offer: unlike insurance, shares already held do not
    // suppress it.
    for (bool held : {false, true}) {
        Current().HasShares = held;
        router_->SharesButtonOnClick();
        EXPECT_EQ(Shown(), std::vector<IngamePanelBase*>{router_->PanelBoxResult});
        EXPECT_EQ(router_->PanelBoxResult->Title->GetText(), Language::GetLang("Shares"));
        EXPECT_EQ(router_->PanelBoxResult->Description->GetText(), Language::GetLang("SharesBuyDesc"));
        EXPECT_FLOAT_EQ(router_->PanelBoxResult->MoneyToPay, -Current().SharesValue);
        engine_.StepSeconds(1.0f);
    }
}

// Whatever a person opens and closes or cancels, the person is back where they were: an offer
// cancelled (with the price in reach or only with credit) goes back to the card panel the offer
// was made from, the card panel and the map go back to the strip, and the data sheet leaves what
// it was opened over as it was (the strip, or no strip between a computer seat's steps).
// The director as the router sees it at a person's turn start (MayAct) or between a computer
// seat's steps; the commands go to the director.
class AtTurnStart : public MatchCommands {
  public:
    explicit AtTurnStart(Main& main) : main_(main) {}
    bool mayAct = true;
    BryGame* GetGame() const override { return main_.GetGame(); }
    const GameScriptedContent* Content() const override { return main_.Content(); }
    BryPlayer* CurrentPlayer() const override { return main_.CurrentPlayer(); }
    bool MayAct(const BryPlayer* player) const override { return mayAct && player == CurrentPlayer(); }
    void UseCard(const BryPlayer* p, int cardID, int target) override { main_.UseCard(p, cardID, target); }
    void BuyInsurance(const BryPlayer* p, int select) override { main_.BuyInsurance(p, select); }
    void SharesBuyOrSell(const BryPlayer* p, int select) override { main_.SharesBuyOrSell(p, select); }
    void AsdkForCredit(const BryPlayer* p, float amount) override { main_.AsdkForCredit(p, amount); }
    void GoToRoulette(const BryPlayer*) override {}
    void BackFromRoulette(const BryPlayer*) override {}
    void Spin(const BryPlayer*) override {}

  private:
    Main& main_;
};

TEST_F(RouterTest, EveryCancelGoesBackWhereThePersonWas) {
    // The director looks for the roulette's chips until it finds them, and hands the router its
    // commands each time: with chips it has found, the router keeps the commands given here.
    for (int i = 0; i < Main::kChipCount; ++i)
        platform::SceneObject::Create("Ficha" + std::to_string(i))->SetTag("Fichas");
    engine_.StepSeconds(1.0f, 0.1f);
    AtTurnStart commands(*main_);
    router_->commands = &commands;
    auto* strip = dynamic_cast<PanelMainIngame*>(router_->PanelMain);
    ASSERT_TRUE(strip && router_->PanelSelectACard && router_->PanelUserData && router_->PanelMap);
    PanelSelectACard* cards = router_->PanelSelectACard;
    PanelBoxResult* offer = router_->PanelBoxResult;
    struct Case {
        const char* name;
        float money;
        std::vector<std::function<platform::Button*()>> presses;
        // Shown at the end (none: nothing but the player data button).
        IngamePanelBase* back;
        // What is on screen first (the strip when not given).
        std::function<void()> start = nullptr;
    };
    const auto cardsButton = [strip] { return strip->CardsButton; };
    const auto insurance = [cards] { return cards->InsuranceCardInstance->SelectButton; };
    const auto shares = [cards] { return cards->SharesCardInstance->SelectButton; };
    const auto cancel = [offer] { return offer->Cancel; };
    const Case cases[] = {
        {"insurance offer cancelled", 150000.0f, {cardsButton, insurance, cancel}, cards},
        {"shares offer cancelled", 150000.0f, {cardsButton, shares, cancel}, cards},
        {"shares offer on credit cancelled", 1000.0f, {cardsButton, shares, cancel}, cards},
        {"card panel closed",
         150000.0f,
         {cardsButton, [cards] { return ButtonNamed(cards->GetGameObject(), "Close"); }},
         strip},
        {"data sheet closed",
         150000.0f,
         {[strip] { return strip->PlayerDataButton; },
          [this] { return router_->PanelUserData->CloseButton; }},
         strip},
        {"map closed",
         150000.0f,
         {[strip] { return strip->MapButton; }, [this] { return router_->PanelMap->CloseButton; }},
         strip},
        // Between a computer seat's steps only the player data button is there: closing the sheet
        // brings no strip.
        {"data sheet in a computer's turn closed",
         150000.0f,
         {[this] { return router_->PanelButtonPlayerData->Button; },
          [this] { return router_->PanelUserData->CloseButton; }},
         nullptr,
         [this, &commands] {
             commands.mayAct = false;
             router_->ShowPlayerUI(nullptr, false);
         }},
    };
    for (const Case& c : cases) {
        Current().Money = c.money;
        commands.mayAct = true;
        if (c.start)
            c.start();
        else
            router_->ShowPlayerUI(nullptr, true);
        engine_.StepSeconds(1.0f, 0.1f);
        for (const auto& press : c.presses) {
            platform::Button* button = press();
            ASSERT_TRUE(button && button->IsInteractable()) << c.name;
            const std::vector<platform::Button*> pressable = platform::ui::PressableButtons();
            ASSERT_NE(std::find(pressable.begin(), pressable.end(), button), pressable.end())
                << c.name << ": " << button->GetGameObject()->GetName() << " cannot be pressed";
            Tap(button);
        }
        EXPECT_EQ(Shown(), c.back ? std::vector<IngamePanelBase*>{c.back} : std::vector<IngamePanelBase*>{})
            << c.name;
        EXPECT_FALSE(Current().HasInsurance) << c.name;
        EXPECT_FALSE(Current().HasShares) << c.name;
    }
}

// A box answered CANCEL (no choice: the computer player's answer at a box that asks nothing, or
// a box whose panel is not in the scene) records no decision before the box's actions; an
// accepted one records its 1. The box's own actions are made either way.
TEST_F(RouterTest, ACancelledBoxRecordsNoDecisionAndAnAcceptedOneRecordsIt) {
    router_->MethodPerBoxType[BoxTypes::RandomBad] = nullptr;  // answered at once, with CANCEL
    struct Case {
        const char* name;
        std::function<void()> answer;
        bool decided;
    };
    const Case cases[] = {
        {"no panel for the box",
         [this] {
             router_->HandleBoardBox([this](int r) { main_->OnDialogClosed(r); }, Current().CurrentBox);
         },
         false},
        {"cancelled", [this] { main_->OnDialogClosed(Main::CANCEL); }, false},
        {"accepted", [this] { main_->OnDialogClosed(Main::OK); }, true},
    };
    for (const Case& c : cases) {
        BryPlayer& p = Current();
        p.CurrentTurn.reset();
        p.ResetDecision();
        p.CurrentBox = BoxOf(BoxTypes::RandomBad);
        p.CurrentBox->BoxActions = {BryBoardBox::TurnActionTypes::MoneyChange};
        const float before = p.Money;
        c.answer();
        std::vector<std::string> made;
        if (p.CurrentTurn)
            for (const auto& action : p.CurrentTurn->TurnActions)
                made.push_back(action->DebugToString());
        const bool decided = std::any_of(made.begin(), made.end(), [](const std::string& a) {
            return a.rfind("SelectSomething", 0) == 0;
        });
        EXPECT_EQ(decided, c.decided) << c.name;
        // Recorded before the box's actions: the first thing of the turn.
        if (c.decided) {
            EXPECT_EQ(made.front().rfind("SelectSomething", 0), 0u) << c.name;
        }
        EXPECT_EQ(p.Decision, c.decided ? Main::OK : -1) << c.name;
        EXPECT_NE(p.Money, before) << c.name << ": the box took its money";
        engine_.StepSeconds(3.0f, 0.1f);  // the turn ends
    }
}

// The options stop the clock while they are shown, however they go away: closed through the
// router, or hidden with every other panel when something else is shown.
TEST_F(RouterTest, TheOptionsStopTheClockUntilTheyAreHiddenEitherWay) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"closed", [this] { router_->ShowOptions(false); }},
        {"hidden with every panel", [this] { router_->HideAllPanels(); }},
    };
    for (const auto& [name, close] : ways) {
        router_->ShowOptions(true);
        // The options must survive a second of stepping with the clock still stopped, not just set
        // the scale at the moment they open.
        engine_.StepSeconds(1.0f);
        EXPECT_TRUE(router_->PanelOptions->IsShown()) << name;
        EXPECT_EQ(platform::Time::TimeScale(), 0.0f) << name;
        close();
        // Checked before any step, so the clock has to restart within the closing call itself and
        // not when the panel has finished going away.
        EXPECT_EQ(platform::Time::TimeScale(), 1.0f) << name;
        // Keeps the passes independent: if the check above fails, the scale would stay at 0 and
        // spoil the step below and the next way of closing.
        platform::Time::SetTimeScale(1.0f);
        engine_.StepSeconds(1.0f);
        EXPECT_FALSE(router_->PanelOptions->GetGameObject()->IsActiveSelf()) << name;
    }
}

TEST_F(RouterTest, ACardWithoutTargetIsPlayedAtOnceAndOneWithATargetAfterTheChoice) {
    // The first player's turn has started: the person may act before its spin.
    main_->ShowYourTurnTransitionEnd();
    const auto plain = GiveCard(false);
    ASSERT_TRUE(plain);
    router_->SelectedCardOnClick(plain->ID);
    EXPECT_FALSE(Current().GetCard(plain->ID)) << "played at once";
    EXPECT_EQ(router_->cardIDInCurrentUse, -1);

    const auto aimed = GiveCard(true);
    ASSERT_TRUE(aimed);
    router_->SelectedCardOnClick(aimed->ID);
    EXPECT_TRUE(Current().GetCard(aimed->ID)) << "waits for its target";
    EXPECT_EQ(router_->cardIDInCurrentUse, aimed->ID);
    EXPECT_EQ(Shown(), std::vector<IngamePanelBase*>{router_->PanelChooseSomething});
    router_->OnAction(2);
    EXPECT_FALSE(Current().GetCard(aimed->ID));
    EXPECT_EQ(router_->cardIDInCurrentUse, -1);
}

TEST_F(RouterTest, TheSplashStaysOpaqueUntilHiddenThenFadesAndTakesThePanelsDown) {
    platform::Image* splash = router_->SplashPreviousToGame;
    ASSERT_TRUE(splash);
    // Time alone must not start the fade; only HideSplash does.
    engine_.StepSeconds(3.0f);
    EXPECT_TRUE(splash->GetGameObject()->IsActiveSelf());
    EXPECT_FLOAT_EQ(splash->GetColor().a, 1.0f);
    EXPECT_TRUE(router_->PanelBoxResult->GetGameObject()->IsActiveSelf()) << "switched on at the start";
    router_->HideSplash();
    // Halfway through the fade the alpha should be about 1 - 0.5 = 0.5. The tolerance allows for
    // time advancing in whole frames.
    engine_.StepSeconds(router_->TimeToFadeSplash / 2.0f);
    EXPECT_NEAR(splash->GetColor().a, 0.5f, 0.05f);
    // The extra 0.1 seconds carries the clock past the end of the fade, so the result does not
    // hang on frame rounding.
    engine_.StepSeconds(router_->TimeToFadeSplash / 2.0f + 0.1f);
    EXPECT_FALSE(splash->GetGameObject()->IsActiveSelf());
    // Walks Panels directly because Shown() leaves out the player data button, which must be down
    // as well.
    for (IngamePanelBase* panel : router_->Panels)
        if (panel) {
            EXPECT_FALSE(panel->IsShown()) << panel->GetGameObject()->GetName();
        }
}

}  // namespace
