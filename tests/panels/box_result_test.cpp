/*
 * Checks the panel that tells a player what a board box does to their money, and the answer it
 * gives back. A test shows the panel for a box or an offer, reads the amount, note, colours and
 * visible buttons, then taps one and looks at what the callback put in the shared answers list.
 * Accepting is heard as 1 and declining a rebuy as -1, while asking for credit changes the player
 * and leaves the panel open. The Virada test also runs the model on the same box, so that the
 * figure shown and the money moved cannot drift apart. A last test covers the choice of
 * description keys and handles the global assets root itself.
 */
#include <set>
#include "panels/panel_box_result.h"

#include "front_end/common/style.h"
#include "model/bry_card.h"
#include "model/game_scripted_content.h"
#include "tests/panels/panels_fixture.h"

namespace panels_testing {
namespace {

using BoxTypes = BryBoardBox::BoxTypes;

class BoxResultTest : public PanelsFixture {
  protected:
    // Null until SetUp builds it. Tests with a table of cases show this one panel again and again,
    // so a new Show has to replace what the last one left.
    PanelBoxResult* panel = nullptr;
    void SetUp() override {
        PanelsFixture::SetUp();
        // The base SetUp has to come first, as root and content are used here.
        panel = BuildPanelBoxResult(root, content.get());
    }
    // Asks about the whole hierarchy, so a button that is on under a hidden parent counts as off.
    // Checks that the panel itself went out use IsActiveSelf instead.
    bool On(const platform::Component* c) const { return c->GetGameObject()->IsActiveInHierarchy(); }
};

// The amount comes from different places by type: the profession's salary, its taxes, a count of
// successes or the box's own money.
TEST_F(BoxResultTest, TheAmountShownForEachKindOfBox) {
    struct Case {
        BoxTypes type;
        int boxMoney;
        float salary;  // 0: no profession
        const char* text;
        bool gainIcon;
    };
    // In the first row the box's 5000 is not added to the pay: 10.000 and 5 % of it give 10.500,
    // where adding the 5000 would give 15.000 or more.
    const Case cases[] = {
        {BoxTypes::Payment, 5000, 10000.0f, "R$ 10.500", true},  // the salary and 5 % of it
        {BoxTypes::Payment, 5000, 0.0f, "R$ 0", false},          // without a profession nothing is paid
        {BoxTypes::RandomSuccess, 0, 0.0f, "1", true},           // one success, not money
        {BoxTypes::Taxes, 0, 10000.0f, "-R$ 4.000", false},      // the profession's taxes
        {BoxTypes::Taxes, 0, 0.0f, "R$ 0", false},               // nothing to tax
        {BoxTypes::Normal, 0, 0.0f, "R$ 0", false},              // only a gain shows the gain icon
        {BoxTypes::RandomBad, -12500, 0.0f, "-R$ 12.500", false},
    };
    // A million in hand is far above the largest loss in the table, 12.500, so a shortage of money
    // plays no part here.
    for (const Case& c : cases) {
        BryPlayer* player = AddPlayer("Ana", 1000000.0f);
        if (c.salary > 0) {
            player->Profession = std::make_shared<ProfessionData>();
            player->Profession->Salary = c.salary;
            // 40 % of the salary: 10.000 gives the 4.000 that the Taxes row expects, shown as a
            // loss.
            player->Profession->Taxes = c.salary * 0.4f;
        }
        // The text and icon are read straight after Show, with no engine step between, so Show
        // itself has to set them.
        panel->Show(Box(c.type, c.boxMoney), Record(), player);
        EXPECT_EQ(panel->Money->GetText(), c.text) << BryBoardBox::BoxTypeName(c.type);
        EXPECT_EQ(panel->MoneyIconImage->GetSprite(), c.gainIcon ? panel->cashPlus : panel->cashMinus)
            << BryBoardBox::BoxTypeName(c.type);
    }
}

// Every box type's panel reads: its title in a shade of the type's colour on the paper, its amount
// on a pill of that colour, the badge keeping the colour itself (a plain box's pale grey too).
TEST_F(BoxResultTest, EveryBoxTypesTitleAndAmountRead) {
    // Walks the enum by number, which relies on the types running from 0 to kBoxTypeCount - 1
    // without gaps. A type added within that count is tested with no change here.
    for (int t = 0; t < BryBoardBox::kBoxTypeCount; ++t) {
        const auto type = static_cast<BoxTypes>(t);
        SCOPED_TRACE(BryBoardBox::BoxTypeName(type));
        panel->Show(Box(type, 5000), Record(), AddPlayer("Ana", 1000000.0f));
        const platform::Color colour = panel_kit::CatalogueColor(content.get(), type);
        // The badge must match the catalogue's colour exactly, while the title and the amount are
        // only held to a minimum contrast and may use another shade.
        EXPECT_EQ(panel->Back->GetColor(), colour);
        EXPECT_GE(style::Contrast(panel->Title->GetColor(), style::kPaper), style::kMinTextContrast);
        EXPECT_GE(style::Contrast(panel->Money->GetColor(), panel->MoneyBack->GetColor()),
                  style::kMinTextContrast);
        EXPECT_TRUE(panel->IconImage->GetSprite());
    }
}

// Which buttons a press reaches, and what the box's callback hears.
TEST_F(BoxResultTest, ClicksAndAnswers) {
    struct Case {
        const char* name;
        BoxTypes type;
        bool pressCancel;
        std::vector<int> heard;
    };
    // The whole list is compared, so a callback run twice for one press would give {1, 1} and
    // fail.
    const Case cases[] = {
        {"accepting a box", BoxTypes::Normal, false, {1}},
        {"accepting a rebuy", BoxTypes::HomeRebuy, false, {1}},
        {"declining a rebuy", BoxTypes::HomeRebuy, true, {-1}},
    };
    for (const Case& c : cases) {
        // The list outlives a case, so the answer from the last one has to be dropped first.
        answers.clear();
        panel->Show(Box(c.type, 1000), Record(), AddPlayer("Ana", 50000.0f));
        Settle();
        EXPECT_EQ(On(panel->Cancel), c.type == BoxTypes::HomeRebuy) << c.name;
        Tap(c.pressCancel ? panel->Cancel : panel->Accept);
        EXPECT_EQ(answers, c.heard) << c.name;
        // The answer was checked before this step: it comes with the press and does not wait for
        // the panel to finish going out.
        engine.StepSeconds(0.6f);
        EXPECT_FALSE(panel->GetGameObject()->IsActiveSelf()) << c.name << ": the panel went out";
    }
}

// Unlike a declined rebuy, which answers -1, a cancelled offer leaves the callback uncalled.
TEST_F(BoxResultTest, AnOfferCancelledCallsNothingAndAcceptedAnswersOne) {
    BryPlayer* ana = AddPlayer("Ana", 50000.0f);
    for (bool accept : {false, true}) {
        answers.clear();
        // This Show takes its title, text and price directly instead of a box. The price of 10.000
        // is within Ana's 50.000, so Accept is there, and it is shown without a minus sign.
        panel->Show(ana, Record(), nullptr, "Seguro", "Quer contratar?", 10000.0f, platform::Color::White());
        Settle();
        ASSERT_TRUE(On(panel->Cancel));
        ASSERT_TRUE(On(panel->Accept));
        EXPECT_EQ(panel->Money->GetText(), "R$ 10.000");
        Tap(accept ? panel->Accept : panel->Cancel);
        EXPECT_EQ(answers, accept ? std::vector<int>{1} : std::vector<int>{}) << accept;
        engine.StepSeconds(0.6f);
        EXPECT_FALSE(panel->GetGameObject()->IsActiveSelf());
    }
}

TEST_F(BoxResultTest, ACostThePlayerCannotPayOffersCreditUntilTheMoneyCoversIt) {
    BryPlayer* poor = AddPlayer("Bia", 4000.0f);
    // 4.000 in hand against a cost of 10.000: Accept gives way to the credit button until the
    // money is enough.
    panel->Show(Box(BoxTypes::Accident, -10000), Record(), poor);
    Settle();
    EXPECT_FALSE(On(panel->Accept));
    EXPECT_TRUE(On(panel->AskForCredit));
    EXPECT_TRUE(On(panel->AskForCreditText));
    // The panel is taller while it holds the loan note and button, and returns to 400 once the
    // loan is taken.
    EXPECT_EQ(panel->Panel->SizeDelta(), glm::vec2(560.0f, 580.0f));
    EXPECT_TRUE(answers.empty());

    // Taking the loan keeps the panel open and swaps the buttons back. The single answer at the
    // end shows that this press was not reported to the callback.
    Tap(panel->AskForCredit);
    EXPECT_GE(poor->Money, 10000.0f);
    EXPECT_GT(poor->Debt, 0.0f);
    EXPECT_TRUE(On(panel->Accept));
    EXPECT_FALSE(On(panel->AskForCredit));
    EXPECT_EQ(panel->Panel->SizeDelta(), glm::vec2(560.0f, 400.0f));
    Tap(panel->Accept);
    EXPECT_EQ(answers, std::vector<int>{1});
}

// The loan panel says what its button does, in figures, and the button does exactly that.
TEST_F(BoxResultTest, ACostThePlayerCannotPaySaysHowManyLoansAndWhatTheyAddToTheDebt) {
    struct Case {
        const char* name;
        float money;
        int boxMoney;
        const char* statement;
        float debtAfter;
    };
    // The loans are the missing money divided by 100.000, rounded up, and each adds 130.000 to the
    // debt. With 30.000 against 250.000, 220.000 is missing: 3 loans, 390.000 of debt. The last
    // row holds the boundary: exactly 100.000 missing takes one loan, not two. The escapes are
    // no-break spaces, which a plain space would not match.
    const Case cases[] = {
        {"one loan", 4000.0f, -10000,
         "Faltam R$\u00A06.000 para pagar. O banco empresta 1 × R$\u00A0100.000, e a sua dívida cresce "
         "R$\u00A0130.000.",
         130000.0f},
        {"three loans", 30000.0f, -250000,
         "Faltam R$\u00A0220.000 para pagar. O banco empresta 3 × R$\u00A0100.000, e a sua dívida cresce "
         "R$\u00A0390.000.",
         390000.0f},
        {"exactly a loan short", 0.0f, -100000,
         "Faltam R$\u00A0100.000 para pagar. O banco empresta 1 × R$\u00A0100.000, e a sua dívida cresce "
         "R$\u00A0130.000.",
         130000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player for each case, since the debt is compared as a total and an earlier loan
        // would add to it.
        BryPlayer* poor = AddPlayer("Bia", c.money);
        panel->Show(Box(BoxTypes::RandomBad, c.boxMoney), Record(), poor);
        Settle();
        ASSERT_TRUE(On(panel->AskForCreditText));
        EXPECT_EQ(panel->AskForCreditText->GetText(), c.statement);
        EXPECT_EQ(panel_kit::ButtonLabel(panel->AskForCredit)->GetText(), "Pegar o empréstimo");
        Tap(panel->AskForCredit);
        EXPECT_FLOAT_EQ(poor->Debt, c.debtAfter);
        EXPECT_TRUE(On(panel->Accept));
        Tap(panel->Accept);
        engine.StepSeconds(0.6f);
    }
}

// An insured player's accident charges nothing, and the panel says the insurance pays for it
// (no loan is offered for a payment that is never made).
TEST_F(BoxResultTest, AnInsuredAccidentShowsNoChargeAndSaysTheInsuranceCoversIt) {
    struct Case {
        bool insured;
        float money;
        const char* amount;
        bool credit;
    };
    // The two sums of money lie on either side of the 25.000 charge, so the insured rows show that
    // cover does not depend on being able to pay.
    for (const Case& c :
         {Case{true, 4000.0f, "R$ 0", false}, Case{true, 500000.0f, "R$ 0", false},
          Case{false, 500000.0f, "-R$ 25.000", false}, Case{false, 4000.0f, "-R$ 25.000", true}}) {
        SCOPED_TRACE(std::string(c.insured ? "insured" : "not insured") + " with " + std::to_string(c.money));
        BryPlayer* player = AddPlayer("Caio", c.money);
        player->HasInsurance = c.insured;
        auto box = Box(BoxTypes::Accident, -25000);
        box->Text = "AccidentBox1Desc";
        box->BoxActions = {BryBoardBox::TurnActionTypes::AccidentHappened};
        panel->Show(box, Record(), player);
        Settle();
        EXPECT_EQ(panel->Money->GetText(), c.amount);
        const std::string covers = "O seu seguro cobre este acidente de R$\u00A025.000: você não paga nada.";
        // One text serves both notes, the insurance's and the loan's, so it is hidden only for an
        // uninsured player who can pay.
        EXPECT_EQ(On(panel->AskForCreditText), c.insured || c.credit);
        if (c.insured) {
            EXPECT_EQ(panel->AskForCreditText->GetText(), covers);
        }
        EXPECT_EQ(On(panel->AskForCredit), c.credit);
        EXPECT_EQ(On(panel->Accept), !c.credit);
        // Showing the panel must not borrow by itself: even the row that offers credit ends
        // without debt, as nobody pressed the button.
        EXPECT_FLOAT_EQ(player->Debt, 0.0f);
    }
}

// A Turnaround card ("Virada") in play turns the next money box around: the panel shows what the
// box will really do to the money, says so, and offers a loan only for a payment that is made; the
// model then changes the money by exactly the amount shown. A card its target's shield will cancel
// changes nothing, and the panel shows the box's own amount.
TEST_F(BoxResultTest, ATurnaroundCardShowsTheBoxAsTheGainOrLossItBecomes) {
    struct Case {
        const char* name;
        int boxMoney;
        float money;
        bool withCard;
        bool shielded;
        const char* amount;
        bool gainIcon;
        bool loan;
        const char* note;  // the start of the note under the amount; empty: none
    };
    // Turning a box around flips the sign and keeps the size, and any shortage is worked out
    // afterwards: a gain of 20.000 becomes a loss of 20.000, and with 5.000 in hand 15.000 is
    // missing.
    const Case cases[] = {
        {"a loss turned into a gain", -10000, 4000.0f, true, false, "R$ 10.000", true, false,
         "A sua carta Virada vira esta perda de R$\u00A010.000 em um ganho."},
        {"a gain turned into a loss the money cannot pay", 20000, 5000.0f, true, false, "-R$ 20.000", false,
         true,
         "A sua carta Virada vira este ganho de R$\u00A020.000 em uma perda. Faltam R$\u00A015.000 para "
         "pagar."},
        {"a card the target's shield cancels", -10000, 4000.0f, true, true, "-R$ 10.000", false, true,
         "Faltam R$\u00A06.000 para pagar."},
        {"no card", -10000, 40000.0f, false, false, "-R$ 10.000", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BryPlayer* player = AddPlayer("Ana", c.money);
        BryPlayer* target = AddPlayer("Bia", 50000.0f);
        // The card lies among its owner's active cards and points at the target; the shield below
        // lies among the target's, as it is the target who is protected.
        if (c.withCard) {
            auto card = std::make_shared<BryCard>();
            card->Name = "CARD_TURN_AROUND_NAME";
            card->CardAction = BryCard::CardActions::MakeTargetPlayerPayPercentForYou;
            card->ProcessMoment = BryCard::ProcessMoments::OnPayment;
            card->Cancelable = true;
            card->FinalVal = 2;
            card->ownerPlayer = player;
            card->SetTarget(target);
            player->ActiveCards.push_back(card);
        }
        if (c.shielded) {
            auto shield = std::make_shared<BryCard>();
            shield->CardAction = BryCard::CardActions::CancelCardFromPlayer;
            shield->ownerPlayer = target;
            target->ActiveCards.push_back(shield);
        }
        auto box = Box(BoxTypes::RandomBad, c.boxMoney);
        panel->Show(box, Record(), player);
        Settle();
        EXPECT_EQ(panel->Money->GetText(), c.amount);
        EXPECT_EQ(panel->MoneyIconImage->GetSprite(), c.gainIcon ? panel->cashPlus : panel->cashMinus);
        EXPECT_EQ(On(panel->AskForCredit), c.loan);
        EXPECT_EQ(On(panel->Accept), !c.loan);
        EXPECT_EQ(On(panel->AskForCreditText), std::string(c.note) != "");
        if (std::string(c.note) != "") {
            // Only the start is compared, so the note may go on, as the loan offer does after the
            // missing amount.
            EXPECT_EQ(panel->AskForCreditText->GetText().rfind(c.note, 0), 0u)
                << panel->AskForCreditText->GetText();
        }
        // What the model does when the box is processed: the money changes by the amount shown.
        const float before = player->Money;
        // MoneyToPay carries a sign, negative for a loss, so it can be added to the money as it
        // is.
        const float shown = panel->MoneyToPay;
        // The model's call takes no arguments: it works on the game's current player and on the
        // box that player stands on, so both are set first.
        game.CurrentPlayer = player;
        player->CurrentBox = box;
        game.ProcessBoardBoxOnCurrentPlayer();
        // The loan button was not pressed here, so any debt comes from the processing. Debt over
        // DebtPerLoan is the number of loans, and times DebtMoneyAddition the cash they brought.
        // With 5.000 and a loss of 20.000, one loan of 100.000 would leave 85.000; without it that
        // is -15.000, which is 5.000 plus the -20.000 shown.
        const float lent = player->Debt / BryPlayer::DebtPerLoan * BryPlayer::DebtMoneyAddition;
        EXPECT_FLOAT_EQ(player->Money - lent, before + shown);
        // Leaves no current player behind, so the next case does not start in this one's turn.
        game.CurrentPlayer = nullptr;
        engine.StepSeconds(0.6f);
    }
}

TEST_F(BoxResultTest, ASecondTapWhileThePanelGoesOutIsNotHeard) {
    panel->Show(Box(BoxTypes::Normal, 1000), Record(), AddPlayer("Ana", 50000.0f));
    Settle();
    Tap(panel->Accept);
    // No time is stepped between the taps, so the second one comes before the 0.6 seconds given to
    // the panel to go out.
    Tap(panel->Accept);
    EXPECT_EQ(answers, std::vector<int>{1});
    engine.StepSeconds(0.6f);
    // Shown again, it answers again.
    panel->Show(Box(BoxTypes::Normal, 1000), Record(), nullptr);
    // This time no player was passed, so there is no money to compare with the box, and Accept
    // must still answer.
    Settle();
    Tap(panel->Accept);
    EXPECT_EQ(answers, (std::vector<int>{1, 1}));
}

TEST_F(BoxResultTest, TheAmountIsHiddenBeforeAWeddingAFamilySpinOrARevenge) {
    // The box is worth 1000 for every type, so a hidden amount is due to the type and not to a
    // zero. Normal is the counterpart that keeps it.
    for (BoxTypes type : {BoxTypes::Wedding, BoxTypes::FamilyGrow, BoxTypes::Vengeance, BoxTypes::Normal}) {
        panel->Show(Box(type, 1000), Record(), AddPlayer("Ana", 50000.0f));
        EXPECT_EQ(panel->MoneyBack->GetGameObject()->IsActiveSelf(), type == BoxTypes::Normal)
            << BryBoardBox::BoxTypeName(type);
    }
}

TEST_F(BoxResultTest, ThePreActionButtonSaysWhatComesNext) {
    // The last argument asks for the variant shown before the action. The fixture's own panel
    // stays unused in this test.
    PanelBoxResult* pre = BuildPanelBoxResult(root, content.get(), true);
    struct Case {
        BoxTypes type;
        const char* label;
    };
    for (const Case& c : {Case{BoxTypes::Wedding, "Casar"}, Case{BoxTypes::FamilyGrow, "Aceitar"},
                          Case{BoxTypes::Vengeance, "Escolher jogador"}}) {
        answers.clear();
        pre->Show(Box(c.type), Record(), AddPlayer("Ana", 50000.0f));
        Settle();
        EXPECT_EQ(panel_kit::ButtonLabel(pre->Accept)->GetText(), c.label);
        const platform::Color fill =
            pre->Accept->GetGameObject()->GetComponent<platform::Image>()->GetColor();
        // The button does not take the catalogue's colour raw, as the badge does: it passes
        // through ReadableFill, so that the label keeps its contrast on it.
        EXPECT_EQ(fill, style::ReadableFill(panel_kit::CatalogueColor(content.get(), c.type)));
        EXPECT_GE(style::Contrast(panel_kit::ButtonLabel(pre->Accept)->GetColor(), fill),
                  style::kMinTextContrast);
        Tap(pre->Accept);
        EXPECT_EQ(answers, std::vector<int>{1});
        engine.StepSeconds(0.6f);
    }
}

// A plain TEST without the fixture, so it points the global assets root at the texts itself and
// puts the old one back at the end.
TEST(DescriptionKeyTest, DrawnPrefixesGiveANumberedVariantOthersStayAsTheyAre) {
    const char* dir = std::getenv("CAMINHOS_ASSETS");
    const std::string previous = platform::Resources::AssetsRoot();
    platform::Resources::SetAssetsRoot(dir ? dir : "assets");
    // Drops texts loaded under the former root, so that the lookups below go by the one just set.
    Language::Unload();
    const int variants = Language::AmountKeysStartingAndEndingWith("BadBox", "Desc");
    // With a single variant the draw could not be told from a key returned unchanged.
    ASSERT_GE(variants, 3);
    std::set<std::string> seen;
    // Enough draws that a missing variant means a broken draw and not bad luck: with ten equally
    // likely variants, one given variant is missed about once in a billion runs.
    for (int i = 0; i < 200; ++i) {
        const std::string key = PanelBoxResult::DescriptionKey("BadBox1Desc");
        ASSERT_TRUE(Language::HasKey(key)) << key;
        ASSERT_EQ(key.rfind("BadBox", 0), 0u);
        seen.insert(key);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), variants) << "every variant is drawn";
    // This key starts with the drawn prefix but does not end in Desc, so it stays as it is; the
    // next one lacks both.
    EXPECT_EQ(PanelBoxResult::DescriptionKey("BadBoxText"), "BadBoxText");
    EXPECT_EQ(PanelBoxResult::DescriptionKey("BOX_FIRST_STEPS_TEXT"), "BOX_FIRST_STEPS_TEXT");
    // The root is global, and the texts are unloaded again so that later tests do not go on with
    // those read here.
    platform::Resources::SetAssetsRoot(previous);
    Language::Unload();
}

}  // namespace
}  // namespace panels_testing
