// Every turn action, made through the game for its current player, and the table from
// TurnActionTypes to the actions a box's list may name.
#include <gtest/gtest.h>

#include <typeinfo>

#include "model/turn_actions.h"
#include "model_fixtures.h"
#include "platform/engine/log.h"

namespace {

// Makes turn actions on a small table of players through the game and checks the money,
// belongings, recorded turn and log lines they leave. A Table seats the named players, each with
// 150000, and Make has the first one, whose turn it is, make an action. The game records each
// action in the current turn, and some actions read the one recorded just before, so the order of
// the Make calls is part of a test. The last test makes actions in two forms, as an object and as
// a kind with a number, on twin tables and compares the results.
struct FamilyCase {
    const char* name;
    int players;
    int spin;
    // What each other player hands over, not the total the current player receives.
    float eachPays;
};

class FamilyGrowTest : public ::testing::TestWithParam<FamilyCase> {};

}  // namespace

// The amount goes up with the spin, from 2000 at 1 to 5000 at 10. With three players and a spin of
// 7, two players pay 4000 each, so the first ends at 158000 and the others at 146000.
TEST_P(FamilyGrowTest, EveryOtherPlayerPaysBySpin) {
    const FamilyCase& c = GetParam();
    std::vector<std::string> names;
    for (int i = 0; i < c.players; ++i)
        names.push_back(std::string(1, static_cast<char>('A' + i)));
    Table t(names);
    t.P(c.players - 1).EndedGame = true;  // players who have ended pay too
    // The spin has to be the action right before FamilyGrow, which takes the amount from it.
    t.Make<TurnActionDiceRoulette>(c.spin);
    t.Make<TurnActionFamilyGrow>();
    EXPECT_TRUE(t.P(0).Married);
    // The first growth of the family is the marriage; a child comes when the player is already
    // married.
    EXPECT_EQ(t.P(0).GetChildCount(), 0);
    EXPECT_FLOAT_EQ(t.P(0).Money, 150000 + c.eachPays * static_cast<float>(c.players - 1));
    for (int i = 1; i < c.players; ++i)
        EXPECT_FLOAT_EQ(t.P(i).Money, 150000 - c.eachPays);
}

INSTANTIATE_TEST_SUITE_P(Spins, FamilyGrowTest,
                         ::testing::Values(FamilyCase{"ThreePlayersSpin7", 3, 7, 4000},
                                           FamilyCase{"FourPlayersSpin10", 4, 10, 5000},
                                           FamilyCase{"Spin1", 2, 1, 2000}, FamilyCase{"Spin6", 2, 6, 3000},
                                           FamilyCase{"ZeroIsClampedTo1", 3, 0, 2000},
                                           FamilyCase{"TwelveIsClampedTo10", 3, 12, 5000}),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) { return info.param.name; });

// A spin of 4 makes B pay 3000, leaving 147000. The choice made next stands between the spin and
// the second FamilyGrow, which then logs an error and brings neither a child nor money.
TEST(TurnActionsTest, FamilyGrowGivesAMarriedPlayerAChildAndNeedsASpinBefore) {
    Table t({"A", "B"});
    t.P(0).Married = true;
    t.Make<TurnActionDiceRoulette>(4);
    t.Make<TurnActionFamilyGrow>();
    EXPECT_EQ(t.P(0).GetChildCount(), 1);
    platform::LogCapture capture;
    t.Make<TurnActionSelectSomething>(1);
    t.Make<TurnActionFamilyGrow>();
    EXPECT_EQ(t.P(0).GetChildCount(), 1);
    EXPECT_FLOAT_EQ(t.P(1).Money, 147000);
    EXPECT_TRUE(capture.ContainsError("not a spin"));
}

// From box 1 a spin of 4 leads to box 5. The second move follows a choice instead of a spin, so
// the player stays there even though a spin was made earlier in the turn.
TEST(TurnActionsTest, MoveFollowsOnlyASpinMadeJustBefore) {
    Table t({"A", "B"});
    t.Make<TurnActionDiceRoulette>(4);
    EXPECT_EQ(t.P(0).LastRouletteVal, 4);
    t.Make<TurnActionMoveLastDiceResult>();
    EXPECT_EQ(t.P(0).CurrentBox->ID, 5);
    EXPECT_EQ(t.P(0).RemainingBoxesToMove, 0);
    t.Make<TurnActionSelectSomething>(0);
    EXPECT_EQ(t.P(0).Decision, 0);
    t.Make<TurnActionMoveLastDiceResult>();
    EXPECT_EQ(t.P(0).CurrentBox->ID, 5);
}

// Buying costs the price, 160000 - 150000 = 10000, and selling pays the value, 10000 + 200000 =
// 210000. A null house asks for the sale; with no house to sell it logs an error and pays nothing.
TEST(TurnActionsTest, HouseIsBoughtAtItsPriceAndSoldAtItsValue) {
    Table t({"A"});
    auto house = MakeHouse("casa", 150000, 200000);
    t.P(0).Money = 160000;
    t.Make<TurnActionHome>(house);
    EXPECT_EQ(t.P(0).House, house);
    EXPECT_FLOAT_EQ(t.P(0).Money, 10000);
    t.Make<TurnActionHome>(nullptr);
    EXPECT_EQ(t.P(0).House, nullptr);
    EXPECT_FLOAT_EQ(t.P(0).Money, 210000);
    platform::LogCapture capture;
    t.Make<TurnActionHome>(nullptr);
    EXPECT_FLOAT_EQ(t.P(0).Money, 210000);
    EXPECT_TRUE(capture.ContainsError("owns no house to sell"));
}

// One action does both, depending on whether the player holds shares. Buying costs 10000 and
// leaves 140000; after a rise of 5000 the sale pays 15000, which gives 155000.
TEST(TurnActionsTest, SharesAreBoughtAndSoldAtTheirCurrentValue) {
    Table t({"A"});
    t.Make<TurnActionSharesBuyOrSell>();
    EXPECT_TRUE(t.P(0).HasShares);
    EXPECT_FLOAT_EQ(t.P(0).Money, 140000);
    t.P(0).ChangeSharesValue(true);
    t.Make<TurnActionSharesBuyOrSell>();
    EXPECT_FALSE(t.P(0).HasShares);
    EXPECT_FLOAT_EQ(t.P(0).Money, 155000);
}

TEST(TurnActionsTest, InsuranceIsBoughtOnceAndCoversAccidents) {
    Table t({"A"});
    // The accident takes its amount from the box the player stands on, so the loss is set there.
    t.board->GetBox(1)->Money = -50000;
    t.Make<TurnActionAccidentHappened>();
    EXPECT_FLOAT_EQ(t.P(0).Money, 100000);
    t.Make<TurnActionInsuranceBuy>();
    // Buying again changes nothing: 10000 is paid once, 100000 - 10000 = 90000.
    t.Make<TurnActionInsuranceBuy>();
    EXPECT_TRUE(t.P(0).HasInsurance);
    EXPECT_FLOAT_EQ(t.P(0).Money, 90000);
    t.Make<TurnActionAccidentHappened>();
    EXPECT_FLOAT_EQ(t.P(0).Money, 90000);
}

// The target pays its whole salary even when it can't afford it: 20000 - 60000 = -40000, so a loan
// brings B to 60000 with a debt of 130000, while A gets the full 60000.
TEST(TurnActionsTest, VengeanceTakesTheTargetsSalary) {
    Table t({"A", "B"});
    t.P(1).Profession = MakeProfession("Job", 60000);
    t.P(1).Money = 20000;
    EventLog log;
    t.Make<TurnActionVengeance>(&t.P(1));
    EXPECT_FLOAT_EQ(t.P(0).Money, 210000);
    EXPECT_FLOAT_EQ(t.P(1).Money, 60000);
    EXPECT_FLOAT_EQ(t.P(1).Debt, 130000);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"money A 60000", "money B -60000", "debt B 130000"}));
    // A target without a career still pays, a flat 10000: 210000 becomes 220000.
    t.P(1).Profession = nullptr;
    t.Make<TurnActionVengeance>(&t.P(1));
    EXPECT_FLOAT_EQ(t.P(0).Money, 220000);
}

// With the card in play the box's loss of 20000 becomes a gain, 150000 to 170000. The card is
// spent by that one box, so the next visit takes the 20000 as written.
TEST(TurnActionsTest, MoneyBoxIsTurnedAroundByAnActivePercentCard) {
    Table t({"A", "B"});
    t.board->GetBox(1)->Money = -20000;
    auto card = MakeCard("PCT", BryCard::CardActions::MakeTargetPlayerPayPercentForYou, {},
                         BryCard::ProcessMoments::OnPayment);
    card->FinalVal = 2;
    t.P(0).ActiveCards.push_back(card);
    t.Make<TurnActionMoneyChange>();
    EXPECT_FLOAT_EQ(t.P(0).Money, 170000);
    EXPECT_TRUE(t.P(0).ActiveCards.empty());
    t.Make<TurnActionMoneyChange>();
    EXPECT_FLOAT_EQ(t.P(0).Money, 150000);
    // Countered: the box applies as written, and the card is spent all the same.
    auto counter = MakeCard("NO", BryCard::CardActions::CancelCardFromPlayer);
    t.P(1).ActiveCards.push_back(counter);
    // The counter works when the percent card is cancelable and its target has a cancel card in
    // play; both cards are then used up.
    card->Cancelable = true;
    card->targetPlayer = &t.P(1);
    t.P(0).ActiveCards.push_back(card);
    t.Make<TurnActionMoneyChange>();
    EXPECT_FLOAT_EQ(t.P(0).Money, 130000);
    EXPECT_TRUE(t.P(0).ActiveCards.empty());
    EXPECT_TRUE(t.P(1).ActiveCards.empty());
}

// Taxes take the 20000 of the career, 150000 to 130000. The payday pays the salary with 5% added,
// 52500, and leaves its salary and card notices waiting.
TEST(TurnActionsTest, TaxesAndPaydayNeedACareer) {
    SetPool({MakeCard("X", BryCard::CardActions::Bet)});
    Table t({"A"});
    t.P(0).Profession = MakeProfession("Job", 50000, 20000);
    t.Make<TurnActionTaxes>();
    EXPECT_FLOAT_EQ(t.P(0).Money, 130000);
    t.Make<TurnActionPayment>();
    EXPECT_FLOAT_EQ(t.P(0).Money, 182500);
    EXPECT_FLOAT_EQ(t.P(0).CachedSalaryToShow, 52500);
    EXPECT_EQ(t.P(0).CachedCardsToShow.size(), 1u);
    // 400000 - 182500 = 217500 is missing, so three loans are taken: 182500 + 300000 = 482500,
    // with a debt of 390000.
    t.Make<TurnActionAskForCredit>(-400000.0f);
    EXPECT_FLOAT_EQ(t.P(0).Money, 482500);
    EXPECT_FLOAT_EQ(t.P(0).Debt, 390000);
    platform::LogCapture capture;
    // Without a career there is no tax to read, so the action logs an error and takes nothing.
    t.P(0).Profession = nullptr;
    t.Make<TurnActionTaxes>();
    EXPECT_FLOAT_EQ(t.P(0).Money, 482500);
    EXPECT_TRUE(capture.ContainsError("has no profession"));
}

// Three tokens bring three notices, unlike a single AddSuccess(3), which draws one value and sends
// one notice.
TEST(TurnActionsTest, WinSucessDrawsEachTokenSeparately) {
    Table t({"A"});
    EventLog log;
    t.Make<TurnActionWinSucess>(3);
    EXPECT_EQ(t.P(0).Successes.size(), 3u);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"success A", "success A", "success A"}));
}

TEST(TurnActionsTest, StealingMoneyCardsAndSuccesses) {
    Table t({"A", "B"});
    t.Make<TurnActionStoleMoneyFromPlayer>(&t.P(1), 15000.0f);
    EXPECT_FLOAT_EQ(t.P(0).Money, 165000);
    EXPECT_FLOAT_EQ(t.P(1).Money, 135000);
    // With no target nothing is taken and nothing is given, so the thief still has 165000.
    t.Make<TurnActionStoleMoneyFromPlayer>(nullptr, 15000.0f);
    EXPECT_FLOAT_EQ(t.P(0).Money, 165000);

    auto card = MakeCard("C", BryCard::CardActions::Bet);
    card->ownerPlayer = &t.P(1);
    t.P(1).AddCard(card);
    t.Make<TurnActionStoleCardFromPlayer>(&t.P(1));
    ASSERT_EQ(t.P(0).Cards.size(), 1u);
    EXPECT_EQ(t.P(0).Cards[0], card);
    EXPECT_EQ(card->ownerPlayer, &t.P(1));  // the card keeps its owner record
    EXPECT_TRUE(t.P(1).Cards.empty());

    t.P(1).Successes = {90000};
    t.Make<TurnActionStoleSuccessFromPlayer>(&t.P(1));
    EXPECT_TRUE(t.P(1).Successes.empty());
    EXPECT_EQ(t.P(0).Successes.size(), 1u);
    // A null target works differently here than for money: the current player gains a token
    // although nobody loses one.
    t.Make<TurnActionStoleSuccessFromPlayer>(nullptr);
    EXPECT_EQ(t.P(0).Successes.size(), 2u);

    platform::LogCapture capture;
    t.Make<TurnActionStoleCardFromPlayer>(&t.P(1));
    t.Make<TurnActionStoleSuccessFromPlayer>(&t.P(1));
    EXPECT_EQ(t.P(0).Cards.size(), 1u);
    EXPECT_EQ(t.P(0).Successes.size(), 2u);
    // Nothing to take is a warning: an error line is a fault of the program.
    EXPECT_TRUE(capture.ContainsWarning("holds no card to steal"));
    EXPECT_TRUE(capture.ContainsWarning("has no success to steal"));
    EXPECT_FALSE(capture.ContainsError("steal"));
}

// The turn's text lists the actions in the order made, each followed by a comma. UseCard is
// recorded with its identifier though the player holds no card 17.
TEST(TurnActionsTest, RecordsCareerCardAndEnd) {
    Table t({"A"});
    auto job = MakeProfession("Employee", 30000);
    t.Make<TurnActionSelectProfession>(job);
    EXPECT_EQ(t.P(0).Profession, job);
    t.Make<TurnActionUseCard>(17);
    t.Make<TurnActionEndGame>();
    EXPECT_TRUE(t.P(0).EndedGame);
    EXPECT_EQ(t.P(0).CurrentTurn->DebugToString(), "SelectProfession Employee,UseCard 17,EndGame,");
}

// A null entry in the table marks a type that can't be made from the type alone, such as a choice
// or a house. Asking for one gives a null action and an error line.
TEST(TurnActionsTest, BoxActionTableBuildsTheBuildableOnes) {
    Table t({"A"});
    using T = BryBoardBox::TurnActionTypes;
    const struct {
        T type;
        const std::type_info* made;
    } cases[] = {
        {T::DiceRoulette, nullptr},
        {T::MoveLastDiceResult, &typeid(TurnActionMoveLastDiceResult)},
        {T::SelectSomething, nullptr},
        {T::UseCard, nullptr},
        {T::MoneyChange, &typeid(TurnActionMoneyChange)},
        {T::WinSucess, &typeid(TurnActionWinSucess)},
        {T::AccidentHappened, &typeid(TurnActionAccidentHappened)},
        {T::Home, nullptr},
        {T::Vengeance, nullptr},
        {T::Taxes, &typeid(TurnActionTaxes)},
        {T::FamilyGrow, &typeid(TurnActionFamilyGrow)},
        {T::Payment, &typeid(TurnActionPayment)},
    };
    platform::LogCapture capture;
    for (const auto& c : cases) {
        auto action = MakeTurnActionFromType(c.type, &t.game);
        if (!c.made) {
            EXPECT_EQ(action, nullptr) << BryBoardBox::TurnActionTypeName(c.type);
            // There is no object to look at for these types, so the checks below are skipped.
            continue;
        }
        ASSERT_NE(action, nullptr) << BryBoardBox::TurnActionTypeName(c.type);
        // Through a reference to the base, typeid gives the type of the object really made.
        const BoardGameModel::TurnAction& made = *action;
        EXPECT_TRUE(typeid(made) == *c.made) << BryBoardBox::TurnActionTypeName(c.type);
        EXPECT_EQ(action->GetGame(), &t.game);
    }
    // One error for each null entry: DiceRoulette, SelectSomething, UseCard, Home and Vengeance.
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 5);
    auto win = MakeTurnActionFromType(T::WinSucess, &t.game);
    // Built from the type alone, the action adds one token.
    EXPECT_EQ(static_cast<TurnActionWinSucess*>(win.get())->coutToAdd, 1);
}

// The house chooser answers a catalogue position; -1 (no choice) or a position past the list
// must neither buy nor sell: a house lookup that gives nothing is not the rebuy's sale.
TEST(TurnActionsTest, AHouseChoiceThatIsNoPositionChangesNothing) {
    Table t({"A"});
    GameScriptedContent content;
    content.Houses = {MakeHouse("A", 80000, 110000), MakeHouse("B", 120000, 170000)};
    const auto owned = MakeHouse("owned", 150000, 200000);
    t.P(0).House = owned;
    // The list has two houses, so 2 is the first position past its end.
    for (const int position : {-1, 2, 1000}) {
        SCOPED_TRACE(position);
        // A new capture for each position keeps the error of one from being counted for the next.
        platform::LogCapture capture;
        t.Make<TurnActionHome>(content, position);
        EXPECT_EQ(t.P(0).House, owned);
        EXPECT_FLOAT_EQ(t.P(0).Money, 150000);
        // No choice is an answer a player may give; a position past the list is a fault.
        if (position == -1) {
            EXPECT_TRUE(capture.Contains(platform::LogLevel::Info, "no house was chosen"));
            EXPECT_EQ(capture.Count(platform::LogLevel::Error), 0);
        } else {
            EXPECT_TRUE(capture.ContainsError("there is no house at position"));
        }
    }
    // A valid position buys at the price, 150000 - 120000 = 30000. The house owned before is
    // replaced without its value of 200000 being paid out.
    t.Make<TurnActionHome>(content, 1);
    EXPECT_EQ(t.P(0).House, content.Houses[1]);
    EXPECT_FLOAT_EQ(t.P(0).Money, 30000);
}

// The frequent actions are made by the game as values: each must do what its object does, leave
// the same turn behind (the same text, which the saved game writes) and read back as that object.
TEST(TurnActionsTest, AnActionMadeAsAValueIsTheActionItsObjectIs) {
    using Object = std::unique_ptr<BoardGameModel::TurnAction>;
    const struct Case {
        const char* name;
        // A reference, not a copy: the recorded action is later compared with this kind by
        // address.
        const BryActionKind& kind;
        // Handed to both forms; the kinds that need no number get 0, and their object makers
        // ignore it.
        int number;
        // A plain function pointer, so the lambdas given for it can't capture and get the game and
        // number as arguments.
        Object (*object)(BryGame* game, int number);
        // What comes before the action in the same turn.
        void (*before)(BryGame& game);
    } cases[] = {
        {"spin", ActionKinds::DiceRoulette, 7,
         [](BryGame* g, int n) -> Object { return std::make_unique<TurnActionDiceRoulette>(g, n); },
         [](BryGame&) {}},
        {"move after a spin", ActionKinds::MoveLastDiceResult, 0,
         [](BryGame* g, int) -> Object { return std::make_unique<TurnActionMoveLastDiceResult>(g); },
         [](BryGame& g) { g.PlayerMadeAction(std::make_unique<TurnActionDiceRoulette>(&g, 6)); }},
        {"move after a spin kept as a value", ActionKinds::MoveLastDiceResult, 0,
         [](BryGame* g, int) -> Object { return std::make_unique<TurnActionMoveLastDiceResult>(g); },
         [](BryGame& g) { g.PlayerMadeAction(ActionKinds::DiceRoulette, 3); }},
        {"move after no spin", ActionKinds::MoveLastDiceResult, 0,
         [](BryGame* g, int) -> Object { return std::make_unique<TurnActionMoveLastDiceResult>(g); },
         [](BryGame& g) { g.PlayerMadeAction(ActionKinds::SelectSomething, 1); }},
        {"choice", ActionKinds::SelectSomething, 1,
         [](BryGame* g, int n) -> Object { return std::make_unique<TurnActionSelectSomething>(g, n); },
         [](BryGame&) {}},
        {"card played", ActionKinds::UseCard, 17,
         [](BryGame* g, int n) -> Object { return std::make_unique<TurnActionUseCard>(g, n); },
         [](BryGame&) {}},
        {"box money turned by a card", ActionKinds::MoneyChange, 0,
         [](BryGame* g, int) -> Object { return std::make_unique<TurnActionMoneyChange>(g); },
         [](BryGame& g) {
             // The card has to be in play before the money action, so that both forms take the
             // path where a card turns the box's amount around and is spent.
             auto card = MakeCard("Turn", BryCard::CardActions::MakeTargetPlayerPayPercentForYou);
             card->ProcessMoment = BryCard::ProcessMoments::OnPayment;
             card->FinalVal = 2;
             g.Players[0]->ActiveCards.push_back(card);
         }},
        {"accident", ActionKinds::AccidentHappened, 0,
         [](BryGame* g, int) -> Object { return std::make_unique<TurnActionAccidentHappened>(g); },
         [](BryGame&) {}},
        {"taxes", ActionKinds::Taxes, 0,
         [](BryGame* g, int) -> Object { return std::make_unique<TurnActionTaxes>(g); }, [](BryGame&) {}},
        {"payday", ActionKinds::Payment, 0,
         [](BryGame* g, int) -> Object { return std::make_unique<TurnActionPayment>(g); }, [](BryGame&) {}},
        {"tokens", ActionKinds::WinSucess, 3,
         [](BryGame* g, int n) -> Object { return std::make_unique<TurnActionWinSucess>(g, n); },
         [](BryGame&) {}},
        {"birth", ActionKinds::FamilyGrow, 0,
         [](BryGame* g, int) -> Object { return std::make_unique<TurnActionFamilyGrow>(g); },
         [](BryGame& g) {
             // Married beforehand, so the birth adds a child, and the spin of 8 is the action
             // right before it, which FamilyGrow needs.
             g.Players[0]->Married = true;
             g.PlayerMadeAction(ActionKinds::DiceRoulette, 8);
         }},
        {"insurance", ActionKinds::InsuranceBuy, 0,
         [](BryGame* g, int) -> Object { return std::make_unique<TurnActionInsuranceBuy>(g); },
         [](BryGame&) {}},
        {"shares", ActionKinds::SharesBuyOrSell, 0,
         [](BryGame* g, int) -> Object { return std::make_unique<TurnActionSharesBuyOrSell>(g); },
         [](BryGame&) {}},
    };
    // The payday case draws a card, so there must be cards to draw.
    SetPool({MakeCard("X", BryCard::CardActions::Bet), MakeCard("Y", BryCard::CardActions::DontPay)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same table twice, the same stream: one makes the object, the other the value.
        Table byObject({"A", "B", "C"}), byValue({"A", "B", "C"});
        for (Table* t : {&byObject, &byValue}) {
            // Both tables get the same seed before anything is drawn, so the payday's card and the
            // tokens' values can be compared.
            t->game.SeedRules(11);
            t->P(0).Profession = MakeProfession("Job", 50000, 20000);
            t->P(0).CurrentBox = t->board->GetBox(4);
            // The accident and the money box read this amount, so it must be the same loss on both
            // tables.
            t->P(0).CurrentBox->Money = -30000;
            // Runs after the setup and before the action, so that what it records comes directly
            // before the action under test.
            c.before(t->game);
        }
        byObject.game.PlayerMadeAction(c.object(&byObject.game, c.number));
        byValue.game.PlayerMadeAction(c.kind, c.number);
        for (int i = 0; i < 3; ++i) {
            const BryPlayer& a = byObject.P(i);
            const BryPlayer& b = byValue.P(i);
            EXPECT_EQ(a.DebugToString(), b.DebugToString()) << i;
            EXPECT_EQ(a.Decision, b.Decision);
            EXPECT_EQ(a.LastRouletteVal, b.LastRouletteVal);
            EXPECT_EQ(a.RemainingBoxesToMove, b.RemainingBoxesToMove);
            EXPECT_EQ(a.Successes, b.Successes);
            EXPECT_EQ(a.Married, b.Married);
            EXPECT_EQ(a.Childs, b.Childs);
            EXPECT_EQ(a.HasInsurance, b.HasInsurance);
            EXPECT_EQ(a.HasShares, b.HasShares);
            EXPECT_EQ(a.Cards.size(), b.Cards.size());
            EXPECT_EQ(a.ActiveCards.size(), b.ActiveCards.size());
        }
        // Equal next numbers show that both forms took the same number of draws from the stream;
        // one draw more or less would shift it.
        EXPECT_EQ(byObject.game.RulesRandom().Next(), byValue.game.RulesRandom().Next());
        const BoardGameModel::Turn& objects = *byObject.P(0).CurrentTurn;
        const BoardGameModel::Turn& values = *byValue.P(0).CurrentTurn;
        EXPECT_EQ(objects.DebugToString(), values.DebugToString());
        // The action under test is the last one recorded, as some cases put a spin or a choice
        // before it.
        const BoardGameModel::RecordedAction& made = values.TurnActions.back();
        EXPECT_EQ(made.Kind(), &c.kind);
        // An action recorded as a value must still give an object when asked; the check stops the
        // test here, because the next lines use that object.
        ASSERT_NE(made.get(), nullptr);
        const BoardGameModel::TurnAction& asObject = *made;
        const BoardGameModel::TurnAction& original = *objects.TurnActions.back();
        EXPECT_TRUE(typeid(asObject) == typeid(original));
        EXPECT_EQ(made->DebugToString(), objects.TurnActions.back()->DebugToString());
    }
}
