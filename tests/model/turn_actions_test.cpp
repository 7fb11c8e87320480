// Every turn action, made through the game for its current player, and the table from
// TurnActionTypes to the actions a box's list may name.
#include <gtest/gtest.h>

#include <typeinfo>

#include "model/turn_actions.h"
#include "model_fixtures.h"
#include "platform/engine/log.h"

namespace {

struct FamilyCase {
    const char* name;
    int players;
    int spin;
    float eachPays;
};

class FamilyGrowTest : public ::testing::TestWithParam<FamilyCase> {};

}  // namespace

TEST_P(FamilyGrowTest, EveryOtherPlayerPaysBySpin) {
    const FamilyCase& c = GetParam();
    std::vector<std::string> names;
    for (int i = 0; i < c.players; ++i)
        names.push_back(std::string(1, static_cast<char>('A' + i)));
    Table t(names);
    t.P(c.players - 1).EndedGame = true;  // players who have ended pay too
    t.Make<TurnActionDiceRoulette>(c.spin);
    t.Make<TurnActionFamilyGrow>();
    EXPECT_TRUE(t.P(0).Married);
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
    t.board->GetBox(1)->Money = -50000;
    t.Make<TurnActionAccidentHappened>();
    EXPECT_FLOAT_EQ(t.P(0).Money, 100000);
    t.Make<TurnActionInsuranceBuy>();
    t.Make<TurnActionInsuranceBuy>();
    EXPECT_TRUE(t.P(0).HasInsurance);
    EXPECT_FLOAT_EQ(t.P(0).Money, 90000);
    t.Make<TurnActionAccidentHappened>();
    EXPECT_FLOAT_EQ(t.P(0).Money, 90000);
}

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
    t.P(1).Profession = nullptr;
    t.Make<TurnActionVengeance>(&t.P(1));
    EXPECT_FLOAT_EQ(t.P(0).Money, 220000);
}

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
    card->Cancelable = true;
    card->targetPlayer = &t.P(1);
    t.P(0).ActiveCards.push_back(card);
    t.Make<TurnActionMoneyChange>();
    EXPECT_FLOAT_EQ(t.P(0).Money, 130000);
    EXPECT_TRUE(t.P(0).ActiveCards.empty());
    EXPECT_TRUE(t.P(1).ActiveCards.empty());
}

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
    t.Make<TurnActionAskForCredit>(-400000.0f);
    EXPECT_FLOAT_EQ(t.P(0).Money, 482500);
    EXPECT_FLOAT_EQ(t.P(0).Debt, 390000);
    platform::LogCapture capture;
    t.P(0).Profession = nullptr;
    t.Make<TurnActionTaxes>();
    EXPECT_FLOAT_EQ(t.P(0).Money, 482500);
    EXPECT_TRUE(capture.ContainsError("has no profession"));
}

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
            continue;
        }
        ASSERT_NE(action, nullptr) << BryBoardBox::TurnActionTypeName(c.type);
        const BoardGameModel::TurnAction& made = *action;
        EXPECT_TRUE(typeid(made) == *c.made) << BryBoardBox::TurnActionTypeName(c.type);
        EXPECT_EQ(action->GetGame(), &t.game);
    }
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 5);
    auto win = MakeTurnActionFromType(T::WinSucess, &t.game);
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
    for (const int position : {-1, 2, 1000}) {
        SCOPED_TRACE(position);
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
    t.Make<TurnActionHome>(content, 1);
    EXPECT_EQ(t.P(0).House, content.Houses[1]);
    EXPECT_FLOAT_EQ(t.P(0).Money, 30000);
}
