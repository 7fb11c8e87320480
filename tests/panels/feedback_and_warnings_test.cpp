/*
 * Raises player and card events on the model, steps the engine's clock and reads back the signs,
 * number rolls and feedback panel that result. A change on the player whom the manager's callback
 * returns adds a sign to the static WarningsManager::panels, which the tests read for text, place,
 * width and colour. A money sign also rolls the text assigned to PlayerDataMoney. Time moves only
 * when a test steps it, so a sign's age is the sum of the steps since it was raised. The feedback
 * tests show the panel for a box, tap a control and compare the recorded answers.
 */
#include "panels/feedback_and_warnings.h"

#include "front_end/common/style.h"
#include "model/turn_actions.h"
#include "panels/panel_choose_something.h"
#include "panels/panel_player_data.h"
#include "platform/culture/culture.h"
#include "platform/ui/layout_check.h"
#include "tests/panels/panels_fixture.h"

namespace panels_testing {
namespace {

using BoxTypes = BryBoardBox::BoxTypes;
using Sign = PanelWarning::SpriteType;

// The manager learns whose changes to show from a callback that returns current, so assigning
// current is enough to pass the turn here. The game keeps its own current player, which tests that
// run cards or turn actions through the game set as well.
class WarningsTest : public PanelsFixture {
  protected:
    WarningsManager* warnings = nullptr;
    NumberAnimator* numbers = nullptr;
    BryPlayer* current = nullptr;
    BryPlayer* other = nullptr;
    platform::Text* money = nullptr;

    // The callback captures this, not the pointer's value, so later assignments to current are
    // seen. The frame comes last because a change raised before the manager has subscribed would
    // give no sign.
    void SetUp() override {
        PanelsFixture::SetUp();
        current = AddPlayer("Ana", 50000.0f);
        other = AddPlayer("Bia", 50000.0f);
        numbers = BuildNumberAnimator();
        warnings = BuildWarningsManager(root, content.get(), [this] { return current; });
        money = platform::ui::CreateText("Money", root);
        warnings->PlayerDataMoney = money;
        engine.Frame();  // Start subscribes
    }
    // Reads the signs in list order, which is the order they were raised: the oldest comes first.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (PanelWarning* sign : WarningsManager::panels)
            texts.push_back(sign->warningText->GetText());
        return texts;
    }
    // Heights go down as they grow more negative: the first place is -200 and each later sign sits
    // 90 lower.
    std::vector<float> Ys() const {
        std::vector<float> ys;
        for (PanelWarning* sign : WarningsManager::panels)
            ys.push_back(sign->rect->AnchoredPosition().y);
        return ys;
    }
};

TEST_F(WarningsTest, EachChangeOfTheCurrentPlayerGetsItsSignInTheOrderTheModelRaisesThem) {
    // 50.000 less 80.000 leaves the player 30.000 short, so a loan follows. Its sign shows
    // 130.000, the debt taken on, not the 100.000 lent.
    current->MoneyChange(-80000.0f, true);  // into debt: the loss, then the loan
    current->AddSuccess(1);
    // The three card events are raised by hand, so a card with nothing but a name will do.
    // CardCountered gets the same bare card as both the cancelled and the countering one, and a
    // single sign comes of it; with a counter card that belongs to a player there are two, as in
    // the next test.
    BryCard card;
    card.Name = "CARD_ROULETTE_1_NAME";
    BryPlayer::CardAcquiredEvent.Raise(current, &card);
    BryPlayer::CardUsedEvent.Raise(current, &card);
    BryCard::CardCountered.Raise(current, &card, &card);
    const std::string name = Language::GetLang("CARD_ROULETTE_1_NAME");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"-R$ 80.000", "Empréstimo R$ 130.000", "Sucesso 1",
                                                 "Carta nova: " + name, "Carta usada: " + name,
                                                 "Carta anulada: " + name}));
    // One kind per sign, in the order of the texts above, since the loop pairs them by index.
    const std::vector<Sign> kinds = {Sign::BadMoney,     Sign::Debt,     Sign::Success,
                                     Sign::CardAcquired, Sign::CardUsed, Sign::CardCountered};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        PanelWarning* sign = WarningsManager::panels[i];
        // WarningSprites is indexed by the numeric value of the sign type, so its order has to
        // follow the enum's.
        EXPECT_EQ(sign->sprite->GetSprite(), sign->WarningSprites[static_cast<std::size_t>(kinds[i])]);
        // The sign type's colour, in the shade its text reads on.
        EXPECT_EQ(sign->TooltipPointer->GetColor(),
                  style::ReadableFill(
                      panel_kit::CatalogueColor(content.get(), PanelWarning::SpriteTypeName(kinds[i]))));
        EXPECT_GE(style::Contrast(sign->warningText->GetColor(), sign->TooltipPointer->GetColor()),
                  style::kMinTextContrast);
    }
}

// A card played against a player whose counter card stops it: the signs say which card was
// cancelled, who stopped it and with what.
TEST_F(WarningsTest, ACancelledCardSaysWhoCancelledItAndWithWhichCard) {
    game.SetCurrentPlayer(current);
    std::shared_ptr<BryCard> steal = content->Cards[10]->GetDuplicate(current, true);
    std::shared_ptr<BryCard> shield = content->Cards[15]->GetDuplicate(other, true);
    // The cards are picked by their place in the catalogue. These checks stop the test at once if
    // a reordered catalogue puts other cards at 10 and 15.
    ASSERT_EQ(steal->CardAction, BryCard::CardActions::StoleFromTargetPlayer);
    ASSERT_TRUE(shield->IsCounterCard());
    // The counter card only has to be among the target's active cards; nobody plays it. Processing
    // the steal finds it there, raises the event and returns false because the steal was stopped.
    other->ActiveCards.push_back(shield);
    steal->SetTarget(other);
    EXPECT_FALSE(steal->Process(&game, current, BryCard::ProcessMoments::InstantUse));
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Carta anulada: " + Language::GetLang(steal->Name.str()),
                                        "Bia se defendeu com " + Language::GetLang(shield->Name.str())}));
}

// A wedding's gifts: one sign per giver with its amount, then the total the receiver gets.
TEST_F(WarningsTest, AWeddingsGiftsSayWhoGaveWhat) {
    // 1.000 is less than even the lowest gift, 2.000, so Caio has to borrow in order to give.
    BryPlayer* caio = AddPlayer("Caio", 1000.0f);
    game.SetCurrentPlayer(current);
    // The spin is recorded before the family grows, because the gift is looked up by that result:
    // entry 7 of the table.
    game.PlayerMadeAction(std::make_unique<TurnActionDiceRoulette>(&game, 7));
    game.PlayerMadeAction(std::make_unique<TurnActionFamilyGrow>(&game));
    const float gift = TurnActionFamilyGrow::MoneyByDiceResult[7];
    using platform::culture::FormatCurrency;
    // Two givers make the total twice the gift. Caio's loan adds no sign of its own, because he is
    // not the current player.
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Bia deu " + FormatCurrency(gift), "Caio deu " + FormatCurrency(gift),
                                        FormatCurrency(2 * gift)}));
    EXPECT_TRUE(current->Married);
    EXPECT_GT(caio->Debt, 0.0f) << "a giver without the money pays with a loan";
}

// A sign's text longer than the sign (a long name, a long card name) widens it, up to its most,
// and is drawn at its own size; a text longer still is drawn smaller on the widest sign; a short
// one keeps the sign's width. None runs past its sign.
TEST_F(WarningsTest, ALongSignWidensToItsTextAndNoneRunsPastItsSign) {
    const std::string longName = "Maria Eduarda Vasconcelo";  // 24 characters, the longest name
    BryPlayer* giver = AddPlayer(longName, 500000.0f);
    game.SetCurrentPlayer(current);
    current->MoneyChange(1000.0f, true);
    BryPlayer::GiftGivenEvent.Raise(giver, current, 100000.0f);
    auto shield = content->Cards[15]->GetDuplicate(giver, true);
    auto steal = content->Cards[10]->GetDuplicate(current, true);
    // This one event makes two signs, the cancelled card and the counter card with its owner's
    // name. With the money and the two gifts that gives the five signs expected below.
    BryCard::CardCountered.Raise(current, steal.get(), shield.get());
    // Two names of 24 characters and a space make 49, enough to need more than the widest sign at
    // full size.
    const std::string huge = longName + " " + longName;
    BryPlayer::GiftGivenEvent.Raise(AddPlayer(huge, 500000.0f), current, 100000.0f);
    engine.Frame();
    ASSERT_EQ(WarningsManager::panels.size(), 5u);
    struct Expect {
        const char* what;
        bool wider;
        bool fullSize;
    };
    // In the order the signs were raised; the loop matches them by index.
    const Expect expects[] = {{"a short sign", false, true},
                              {"a gift from a long name", true, true},
                              {"a cancelled card", true, true},
                              {"a long name's counter card", true, true},
                              {"a text longer than the widest sign", true, false}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expects[i].what);
        PanelWarning* sign = WarningsManager::panels[i];
        const float width = sign->rect->SizeDelta().x;
        if (expects[i].wider) {
            EXPECT_GT(width, PanelWarning::kWidth);
        } else {
            EXPECT_FLOAT_EQ(width, PanelWarning::kWidth);
        }
        EXPECT_LE(width, PanelWarning::kMaxWidth);
        const platform::Text* text = sign->warningText;
        // Equal sizes mean the text was not shrunk to fit. Only the last sign, already at the
        // widest, may draw smaller.
        EXPECT_EQ(text->DrawnFontSize(1.0f) == text->FontSize(), expects[i].fullSize) << text->GetText();
    }
    // The check covers the whole interface, but only overflow counts here; other kinds of fault
    // are ignored.
    for (const auto& fault : platform::layout_check::CheckUi())
        EXPECT_NE(fault.kind, platform::layout_check::FaultKind::Overflow)
            << platform::layout_check::Describe(fault);
}

TEST_F(WarningsTest, OtherPlayersChangesAndZeroAmountsRaiseNoSignAndNoRoll) {
    other->MoneyChange(-10000.0f, true);
    other->AddSuccess(1);
    current->MoneyChange(0.0f, true);
    EXPECT_TRUE(WarningsManager::panels.empty());
    // Half a second is long enough for a one-second roll to have written something, so a text that
    // is still empty shows that none began.
    engine.StepSeconds(0.5f);
    EXPECT_EQ(money->GetText(), "");
    // The callback now returns null, which must match no player and must not be dereferenced when
    // a change arrives.
    current = nullptr;  // between turns
    other->MoneyChange(5000.0f, true);
    EXPECT_TRUE(WarningsManager::panels.empty());
}

TEST_F(WarningsTest, SignsStackAndTheYoungerGlideUpWhenTheOldestGoes) {
    current->MoneyChange(1000.0f, true);
    engine.StepSeconds(1.0f);
    current->MoneyChange(2000.0f, true);
    current->MoneyChange(3000.0f, true);
    EXPECT_EQ(Ys(), (std::vector<float>{-200.0f, -290.0f, -380.0f}));
    // The first sign is now 4.1 seconds old and gone; the other two, raised a second later, are
    // 3.1 seconds old and still there.
    engine.StepSeconds(3.1f);  // the first is four seconds old
    ASSERT_EQ(WarningsManager::panels.size(), 2u);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"R$ 2.000", "R$ 3.000"}));
    const std::vector<float> before = Ys();
    engine.StepSeconds(0.5f);
    const std::vector<float> after = Ys();
    // Each remaining sign must have moved up, but not past its new place: -200 for the older and
    // -290 for the younger.
    EXPECT_GT(after[0], before[0]);
    EXPECT_LE(after[0], -200.0f);
    EXPECT_GT(after[1], before[1]);
    EXPECT_LE(after[1], -290.0f);
    // The remaining two reach 3.1 + 0.5 + 1.0 = 4.6 seconds, past their own four.
    engine.StepSeconds(1.0f);
    EXPECT_TRUE(WarningsManager::panels.empty()) << "four seconds each";
}

TEST_F(WarningsTest, TheEndOfTheTurnClearsEverySignWithinHalfASecond) {
    current->MoneyChange(1000.0f, true);
    current->AddSuccess(1);
    engine.Frame();
    warnings->RemoveAllAlive();
    // The signs are marked at once but stay listed while they go out, so the list is empty only
    // after the step below.
    for (PanelWarning* sign : WarningsManager::panels)
        EXPECT_FALSE(sign->alive);
    engine.StepSeconds(0.55f);
    EXPECT_TRUE(WarningsManager::panels.empty());
    // Inactive objects are searched too, so the signs must be destroyed, not just hidden or taken
    // off the list.
    EXPECT_TRUE(root->GetComponentsInChildren<PanelWarning>(true).empty());
}

TEST_F(WarningsTest, AMoneySignRollsThePlayerDataMoneyOverOneSecond) {
    current->MoneyChange(10000.0f, true);
    engine.StepSeconds(0.5f);
    const std::string halfway = money->GetText();
    // Halfway, the text must show neither end of the roll from 50.000 to 60.000.
    EXPECT_NE(halfway, "R$ 50.000");
    EXPECT_NE(halfway, "R$ 60.000");
    engine.StepSeconds(0.6f);
    EXPECT_EQ(money->GetText(), "R$ 60.000");
}

// A money sign late in a quick turn rolls the player button's money; when the next player's turn
// shows the button within that second, the roll stops and the button keeps that player's money
// (it went on to end on the last player's).
TEST_F(WarningsTest, TheNextPlayersButtonKeepsItsMoneyWhenTheLastOnesRollIsUnderWay) {
    PanelButtonPlayerData* button = BuildPanelButtonPlayerData(root, content.get());
    // The roll now writes to the button's own text, the same one that Show fills.
    warnings->PlayerDataMoney = button->Money;
    button->Show(current, &game);
    engine.Frame();
    current->MoneyChange(5000.0f, true);  // "R$ 55.000", rolled over a second
    engine.StepSeconds(0.3f);
    current = other;  // the next turn, another player's money
    // Setting the field directly raises no event, so the new player gets no sign or roll, and only
    // Show can put this amount on the button.
    other->Money = 197250.0f;
    button->Show(other, &game);
    EXPECT_EQ(button->Money->GetText(), "R$ 197.250");
    // 1.8 seconds after the roll began, one left running would have ended on 55.000.
    engine.StepSeconds(1.5f);
    EXPECT_EQ(button->Money->GetText(), "R$ 197.250");
}

TEST_F(WarningsTest, ADestroyedManagerNoLongerHearsThePlayers) {
    platform::SceneObject::Destroy(warnings->GetGameObject());
    engine.Frame();
    current->MoneyChange(1000.0f, true);
    // The list is static, so it can be read after the manager is gone; the warnings pointer must
    // not be used any more.
    EXPECT_TRUE(WarningsManager::panels.empty());
}

TEST_F(WarningsTest, NumberRollsReachTheirValueAndCanBeCancelled) {
    platform::Text* plain = platform::ui::CreateText("Plain", root);
    platform::Text* stopped = platform::ui::CreateText("Stopped", root);
    // All twenty rolls write to the same text with the same end and length, so it ends on 100
    // whichever writes last. With the one to be stopped they make 21, so the list has to grow.
    for (int i = 0; i < 20; ++i)  // more rolls than the 17 kept ready
        numbers->Animate(plain, 0.0f, 100.0f, 0.5f, false);
    numbers->Animate(stopped, 0.0f, 100.0f, 1.0f, false);
    EXPECT_GE(numbers->Anims.size(), 21u);
    engine.StepSeconds(0.25f);
    // Cancelling leaves the text at the value it had reached, without jumping to the end or back
    // to the start.
    numbers->CancelAnimation(stopped);
    const std::string frozen = stopped->GetText();
    engine.StepSeconds(1.0f);
    EXPECT_EQ(plain->GetText(), "100");
    EXPECT_EQ(stopped->GetText(), frozen);
    EXPECT_NE(frozen, "100");
}

// Builds only the feedback panel; presses on it are read from the fixture's answers.
class FeedBackTest : public PanelsFixture {
  protected:
    PanelFeedBack* panel = nullptr;
    void SetUp() override {
        PanelsFixture::SetUp();
        panel = BuildPanelFeedBack(root, content.get());
    }
};

TEST_F(FeedBackTest, ShowsTheHouseJustBoughtAndEitherPressEndsIt) {
    BryPlayer* ana = AddPlayer("Ana", 0.0f);
    ana->House = content->GetHouse(3);
    for (bool pressOption : {true, false}) {
        // Emptied each round, so the comparison below sees just that round's press.
        answers.clear();
        panel->Show(Box(BoxTypes::Home), Record(), ana);
        Settle();
        ASSERT_EQ(panel->options.size(), 1u);
        EXPECT_EQ(panel->Title->GetText(), Language::GetLang("Choose your House"));
        EXPECT_EQ(panel->options[0]->Cost01->GetText(),
                  platform::culture::FormatCurrency(ana->House->CostMin));
        EXPECT_TRUE(panel->stars->IsActiveSelf());
        Tap(pressOption ? panel->options[0]->GetGameObject() : panel->AcceptButton->GetGameObject());
        // Pressing the option answers 3, the id the house was fetched with; the accept button
        // answers 1.
        EXPECT_EQ(answers, std::vector<int>{pressOption ? 3 : 1});
        if (!pressOption) {
            EXPECT_FALSE(panel->stars->IsActiveSelf());
            engine.StepSeconds(0.6f);
            EXPECT_FALSE(panel->GetGameObject()->IsActiveSelf());
        }
    }
}

TEST_F(FeedBackTest, ShowsTheProfessionAndNothingForADeclinedRebuy) {
    BryPlayer* ana = AddPlayer("Ana", 0.0f);
    ana->Profession = content->GetProfession(2);
    panel->Show(Box(BoxTypes::Profession), Record(), ana);
    ASSERT_EQ(panel->options.size(), 1u);
    EXPECT_EQ(panel->options[0]->Title->GetText(), Language::GetLang(ana->Profession->Name));
    // Ana has no house here, so the rebuy has nothing to show. The second Show must also drop the
    // profession left by the first, and accepting still answers 1.
    panel->Show(Box(BoxTypes::HomeRebuy), Record(), ana);
    EXPECT_TRUE(panel->options.empty());
    Settle();
    Tap(panel->AcceptButton);
    EXPECT_EQ(answers, std::vector<int>{1});
}

}  // namespace
}  // namespace panels_testing
