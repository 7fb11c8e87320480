// The player economy: loans and credit, salary and paydays, successes and shares, card draws
// that skip the roulette cards, playing cards, and the final fortune.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <set>

#include "model_fixtures.h"
#include "platform/engine/log.h"

namespace {

// Checks a player's money, tokens, shares and cards by calling the player directly and comparing
// fields, notices and log lines with values worked out by hand. Money changes run from a table of
// cases, while the other tests build a player and follow it step by step. Card tests first fill
// the pool that PoolGame() returns, or give a match a pool of its own. An EventLog collects the
// notices sent while it exists, so it is made after the setup and cleared between steps.
struct MoneyCase {
    const char* name;
    float money;
    float amount;
    // Asks for the money notice; a debt notice comes even when this is false, as OneUnitShort
    // shows.
    bool warn;
    float moneyAfter;
    float debtAfter;
    std::vector<std::string> events;
};

class MoneyChangeTest : public ::testing::TestWithParam<MoneyCase> {};

}  // namespace

// A balance below zero is covered by whole loans, each adding 100000 to the money and 130000 to
// the debt. ThreeLoans: 30000 - 250000 = -220000, so three loans leave 80000 and a debt of 390000.
TEST_P(MoneyChangeTest, CoversANegativeBalanceWithLoans) {
    const MoneyCase& c = GetParam();
    auto p = MakePlayer("A", 0, c.money);
    // A marker that no case's amount equals: it shows that a loss or a zero leaves the field
    // alone.
    p->LastMoneyAdded = 777;
    EventLog log;
    p->MoneyChange(c.amount, c.warn);
    EXPECT_FLOAT_EQ(p->Money, c.moneyAfter);
    EXPECT_FLOAT_EQ(p->Debt, c.debtAfter);
    EXPECT_FLOAT_EQ(p->MoneyBeforeChange, c.money);
    EXPECT_EQ(p->DebtAcquired, c.debtAfter > 0);
    EXPECT_FLOAT_EQ(p->LastMoneyAdded, c.amount > 0 ? c.amount : 777);
    EXPECT_EQ(log.lines, c.events);
}

// The first two cases mark the edge: 10000 - 10000 = 0 takes no loan, while 10000 - 10001 = -1
// takes a whole one and ends at 99999.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyChangeTest,
    ::testing::Values(
        MoneyCase{"ExactlyToZero", 10000, -10000, true, 0, 0, {"money A -10000"}},
        MoneyCase{"OneUnitShort", 10000, -10001, false, 99999, 130000, {"debt A 130000"}},
        MoneyCase{"ThreeLoans", 30000, -250000, true, 80000, 390000, {"money A -250000", "debt A 390000"}},
        MoneyCase{"Nothing", 5000, 0, true, 5000, 0, {"money A 0"}},
        MoneyCase{"Gain", 5000, 2500, false, 7500, 0, {}}),
    [](const ::testing::TestParamInfo<MoneyCase>& info) { return info.param.name; });

// Not-a-number, an infinity and a huge finite loss are each refused with one error line, and money
// and debt stay as they were.
TEST(PlayerTest, UnusableAmountsChangeNothing) {
    platform::LogCapture capture;
    auto p = MakePlayer("A", 0, 1000);
    p->MoneyChange(std::numeric_limits<float>::quiet_NaN(), true);
    p->MoneyChange(-std::numeric_limits<float>::infinity(), true);
    p->MoneyChange(-3.0e38f, true);
    EXPECT_FLOAT_EQ(p->Money, 1000);
    EXPECT_FLOAT_EQ(p->Debt, 0);
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 3);
}

// The argument is the coming payment as a negative amount, and the loans cover what is missing for
// it. With 50000 in hand and 120000 to pay, 70000 is missing, so one loan is taken; the payment
// itself isn't made here.
TEST(PlayerTest, CreditCoversThePaymentAboutToBeMade) {
    auto p = MakePlayer("A", 0, 50000);
    EventLog log;
    p->AskForCredit(-120000);
    EXPECT_FLOAT_EQ(p->Money, 150000);
    EXPECT_FLOAT_EQ(p->Debt, 130000);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"debt A 130000", "money A 100000"}));
    // Enough money already: no loan, but both notices still come.
    log.Clear();
    // Holding exactly the amount needed counts as enough.
    p->AskForCredit(-150000);
    EXPECT_FLOAT_EQ(p->Money, 150000);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"debt A 0", "money A 0"}));
}

// The first argument says whether to show the change at once, the second whether the player
// stopped on the payday, which adds 5%: 40000 becomes 42000. When showing is put off, money and
// card are still given right away.
TEST(PlayerTest, SalaryOnAPaydayStopHasABonusAndIsAnnouncedLater) {
    SetPool({MakeCard("X", BryCard::CardActions::Bet)});
    auto p = MakePlayer("A", 0, 0);
    p->Profession = MakeProfession("Job", 40000);
    EventLog log;
    p->AddSalaryAndCard(false, true);
    EXPECT_FLOAT_EQ(p->Money, 42000);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(p->Cards.size(), 1u);
    p->AddSalaryAndCard(false, false);
    EXPECT_FLOAT_EQ(p->Money, 82000);
    EXPECT_TRUE(log.lines.empty());
    p->CheckIfMustWarnMoneyChange();
    p->CheckIfMustWarnAddRandomCard();
    // One money notice, then one for each of the two cards drawn.
    ASSERT_EQ(log.lines.size(), 3u);
    // The notice keeps just the latest salary, not the 82000 of both paydays.
    EXPECT_EQ(log.lines[0], "money A 40000");
    EXPECT_EQ(p->CachedCardsToShow.size(), 0u);
    // Announced once only.
    log.Clear();
    p->CheckIfMustWarnMoneyChange();
    p->CheckIfMustWarnAddRandomCard();
    EXPECT_TRUE(log.lines.empty());
    // Shown at once: the money notice comes with the change and nothing is left for later.
    p->AddSalaryAndCard(true, false);
    EXPECT_EQ(log.lines.front(), "money A 40000");
    EXPECT_FLOAT_EQ(p->CachedSalaryToShow, -1);
}

// -1 asks for one token; a positive count adds that many, with one value drawn for them all. Each
// call sends a single notice, whether it adds one token or three.
TEST(PlayerTest, SuccessTokensShareOneDrawnValue) {
    auto p = MakePlayer("A", 0);
    EventLog log;
    p->AddSuccess(-1);
    ASSERT_EQ(p->Successes.size(), 1u);
    EXPECT_EQ(p->Successes[0] % 10000, 0);
    EXPECT_GE(p->Successes[0], 10000);
    EXPECT_LE(p->Successes[0], 100000);
    p->AddSuccess(3);
    ASSERT_EQ(p->Successes.size(), 4u);
    EXPECT_EQ(p->Successes[1], p->Successes[2]);
    EXPECT_EQ(p->Successes[2], p->Successes[3]);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"success A", "success A"}));
    std::set<int> values;
    for (int i = 0; i < 300; ++i) {
        p->AddSuccess(-1);
        values.insert(p->Successes.back());
    }
    // Values go from 10000 to 100000 in steps of 10000, which makes ten. With even odds, 300 draws
    // miss a given one with a chance of 0.9 to the power 300, far below one in a billion.
    EXPECT_EQ(values.size(), 10u);
    const int total = p->GetSuccessesTotalMoney();
    const int popped = p->PopRandomSuccess();
    EXPECT_EQ(p->GetSuccessesTotalMoney(), total - popped);
    p->Successes.clear();
    EXPECT_EQ(p->PopRandomSuccess(), -1);
}

// A fall of 5000 from 3000 stops at 0, so the next rise gives 5000, not 3000. Value and counters
// move although this player holds no shares.
TEST(PlayerTest, SharesValueMovesBy5000AndNeverGoesBelowZero) {
    auto p = MakePlayer("A", 0);
    p->SharesValue = 3000;
    p->ChangeSharesValue(false);
    EXPECT_FLOAT_EQ(p->SharesValue, 0);
    EXPECT_EQ(p->SharesBadChangesCount, 1);
    EXPECT_FALSE(p->LastSharesChangeIsPositive);
    p->ChangeSharesValue(true);
    EXPECT_FLOAT_EQ(p->SharesValue, 5000);
    EXPECT_EQ(p->SharesGoodChangesCount, 1);
    EXPECT_TRUE(p->LastSharesChangeIsPositive);
    EXPECT_FALSE(p->HasShares);
}

// The pool has these two cards plus ten roulette cards. Drawing a roulette card sets
// hadPayOnRouletteValueCard, and later draws by that player skip the kind.
TEST(PlayerTest, AtMostOneRouletteCardPerPlayer) {
    SetPool({MakeCard("X", BryCard::CardActions::Bet), MakeCard("Y", BryCard::CardActions::DontPay)});
    std::vector<std::shared_ptr<BryPlayer>> players;
    for (int i = 0; i < 4; ++i)
        players.push_back(MakePlayer("P" + std::to_string(i), i));
    for (int round = 0; round < 60; ++round) {
        for (auto& p : players)
            p->AddRandomCard(false);
    }
    int drawnRoulette = 0;
    for (auto& p : players) {
        int mine = 0;
        for (auto& c : p->Cards)
            mine += c->CardAction == BryCard::CardActions::PayOnRouletteValue;
        EXPECT_LE(mine, 1) << p->Name;
        EXPECT_EQ(p->hadPayOnRouletteValueCard, mine == 1);
        drawnRoulette += mine;
    }
    // Each one drawn left the pool for everybody.
    EXPECT_EQ(static_cast<int>(PoolGame().CardsPool.size()), 12 - drawnRoulette);
    // Without this the test would pass even if no roulette card were ever drawn.
    EXPECT_GT(drawnRoulette, 0);
}

// On the second call the one card left to draw is one the player already holds, so the draw has to
// give up instead of trying for ever.
TEST(PlayerTest, OneOfAKindCardIsRedrawnAndFinallyGivesNothing) {
    auto unique = MakeCard("UNIQUE", BryCard::CardActions::CancelCardFromPlayer);
    unique->PlayerCanOnlyHaveOne = true;
    SetPool({unique});
    auto p = MakePlayer("A", 0);
    p->hadPayOnRouletteValueCard = true;  // only the one-of-a-kind card may be drawn now
    EventLog log;
    p->AddRandomCard(false);
    ASSERT_EQ(p->Cards.size(), 1u);
    EXPECT_EQ(p->CachedCardsToShow.size(), 1u);
    p->AddRandomCard(false);
    EXPECT_EQ(p->Cards.size(), 1u);
    EXPECT_EQ(p->antiShowstopperSafeValue, 0);
    EXPECT_TRUE(log.lines.empty());
}

// A drawn card is a copy with the next identifier, its owner, and one value picked from the
// variations, whose list is then emptied.
TEST(PlayerTest, CopiesAreFreshWithTheirOwnIdentifiers) {
    SetPool({MakeCard("X", BryCard::CardActions::StoleFromTargetPlayer, {10000, 20000, 30000})});
    auto p = MakePlayer("A", 0);
    p->hadPayOnRouletteValueCard = true;
    p->AddRandomCard(true);
    p->AddRandomCard(true);
    ASSERT_EQ(p->Cards.size(), 2u);
    EXPECT_EQ(p->Cards[1]->ID, p->Cards[0]->ID + 1);
    // The ten roulette cards take positions 0 to 9, so X stands at 10.
    EXPECT_NE(p->Cards[0], PoolGame().CardsPool[10]);
    for (auto& c : p->Cards) {
        EXPECT_EQ(c->ownerPlayer, p.get());
        EXPECT_EQ(c->RouletteResult, -1);
        EXPECT_TRUE(c->FinalVal == 10000 || c->FinalVal == 20000 || c->FinalVal == 30000) << c->FinalVal;
        EXPECT_TRUE(c->ValueVariations.empty());
    }
}

TEST(PlayerTest, DrawingFromAnEmptyPoolIsLogged) {
    PoolGame().CardsPool.clear();
    platform::LogCapture capture;
    auto p = MakePlayer("A", 0);
    p->AddRandomCard(true);
    EXPECT_TRUE(p->Cards.empty());
    EXPECT_TRUE(capture.ContainsError("NO SOURCE CARDS POOL"));
}

// MULTI loses one use, stays in the hand and is also put in play, so both lists hold the same
// object. SINGLE leaves the hand when played.
TEST(PlayerTest, PlayingACardMakesItActive) {
    auto p = MakePlayer("A", 0);
    auto multi = MakeCard("MULTI", BryCard::CardActions::Bet);
    multi->ID = 41;
    multi->UsesAvailable = 3;
    auto single = MakeCard("SINGLE", BryCard::CardActions::Bet);
    single->ID = 42;
    p->AddCard(multi);
    p->AddCard(single);
    EventLog log;
    p->UseCard(41);
    EXPECT_EQ(multi->UsesAvailable, 2);
    EXPECT_EQ(p->GetCard(41), multi);
    EXPECT_EQ(p->GetActiveCard(41), multi);
    p->UseCard(42);
    EXPECT_EQ(p->GetCard(42), nullptr);
    EXPECT_EQ(p->GetActiveCard(42), single);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"used A MULTI", "used A SINGLE"}));
    // Both active cards are Bet cards: the one played first is returned, and removing it uncovers
    // the other.
    EXPECT_EQ(p->HasCardActiveWith(BryCard::CardActions::Bet), multi);
    p->RemoveActiveCard(multi.get());
    EXPECT_EQ(p->HasCardActiveWith(BryCard::CardActions::Bet), single);

    platform::LogCapture capture;
    p->UseCard(99);
    EXPECT_TRUE(capture.ContainsError("Trying to use a card that player doesn't have (CardID 99)"));
    EXPECT_EQ(p->ActiveCards.size(), 1u);
}

// The final result is money - debt + house value + tokens + shares: 80000 - 130000 + 200000 +
// 80000 + 15000 = 245000. The monetary value leaves out tokens and shares, giving 150000. The
// house counts at its value, not at its price of 150000.
TEST(PlayerTest, FortuneFormulas) {
    auto p = MakePlayer("A", 0, 80000);
    p->Debt = 130000;
    p->House = MakeHouse("h", 150000, 200000);
    p->Successes = {30000, 50000};
    p->HasShares = true;
    p->SharesValue = 15000;
    EXPECT_FLOAT_EQ(p->GetFinalMoneyResult(), 245000);
    p->CalculatePlayerMonetaryValue();
    EXPECT_FLOAT_EQ(p->MonetaryValue, 150000);
    p->House = nullptr;
    // SharesValue is still 15000 but counts just for a holder: 80000 - 130000 + 80000 = 30000.
    p->HasShares = false;
    EXPECT_FLOAT_EQ(p->GetFinalMoneyResult(), 30000);
}

TEST(PlayerTest, EndingATurnClearsTheDebtFlagAndTheDecision) {
    auto p = MakePlayer("A", 0, 0);
    // One unit below zero forces a loan, which sets DebtAcquired.
    p->MoneyChange(-1, false);
    p->Decision = 1;
    ASSERT_TRUE(p->DebtAcquired);
    p->EndTurn();
    EXPECT_FALSE(p->DebtAcquired);
    EXPECT_FALSE(p->HasDecision());
    EXPECT_EQ(p->GetTurnsCount(), 1);
}

// Each match deals from the whole pool: the roulette cards drawn in one match are back for the
// next, except those a resumed match's players still hold.
TEST(PlayerTest, ANewMatchGetsTheRouletteCardsOfTheLastOneBack) {
    GameScriptedContent content;
    SetPool({MakeCard("X", BryCard::CardActions::Bet), MakeCard("Y", BryCard::CardActions::DontPay)});
    content.Cards = PoolGame().CardsPool;
    for (auto& card : content.Cards)
        card->IsProgrammedByTheProgrammer = true;
    auto namesInPool = [](const BryGame& game) {
        std::set<std::string> names;
        for (const auto& c : game.CardsPool)
            names.insert(c->Name);
        return names;
    };

    // The first match: four players draw until each holds a roulette card.
    BryGame first;
    first.FillCardsPool(content);
    const std::set<std::string> all = namesInPool(first);
    ASSERT_EQ(all.size(), 12u);
    for (int i = 0; i < 4; ++i) {
        auto p = MakePlayer("P" + std::to_string(i), i);
        // The player joins before drawing, so that the cards come off this match's pool.
        first.AddPlayer(p);
        for (int draw = 0; draw < 200 && !p->hadPayOnRouletteValueCard; ++draw)
            p->AddRandomCard(false);
    }
    // Each player took one roulette card, 12 - 4 = 8; the plain cards stay in the pool after being
    // drawn.
    ASSERT_EQ(first.CardsPool.size(), 8u);

    // A new match: every roulette number can be drawn again.
    BryGame next;
    next.FillCardsPool(content);
    EXPECT_EQ(namesInPool(next), all);
    EXPECT_EQ(next.lengthStartPoolCards, 12);

    // A resumed match: the roulette card a player holds (in play here) stays out, and that
    // player still draws none of the others.
    BryGame resumed;
    auto holder = MakePlayer("H", 0);
    resumed.AddPlayer(holder);
    auto held = content.Cards[2]->GetDuplicate(holder.get(), false);
    // The card is put in play by hand, so the flag is set by hand too. This must come before
    // FillCardsPool, which leaves out what the players hold: 12 - 1 = 11.
    holder->ActiveCards.push_back(held);
    holder->hadPayOnRouletteValueCard = true;
    resumed.FillCardsPool(content);
    EXPECT_EQ(resumed.CardsPool.size(), 11u);
    EXPECT_EQ(namesInPool(resumed).count(held->Name), 0u);
    for (int i = 0; i < 100; ++i)
        holder->AddRandomCard(false);
    for (const auto& c : holder->Cards)
        EXPECT_NE(c->CardAction, BryCard::CardActions::PayOnRouletteValue);
}

// A sum's text is the one "%.0f" writes, whether it is a whole number (written as an integer) or
// not: fractions round as the formatting rounds them, minus zero keeps its sign, and the numbers
// too large to be whole in a double, infinities and not-a-number come out as the formatting says.
TEST(PlayerTest, AmountsAreWrittenAsTheFormattingWritesThem) {
    // The list sits on the edges: halves that round to the even neighbour (0.5 to 0, 1.5 and 2.5
    // to 2), the float just below 0.5, 2^24 where floats stop holding every integer, sums near the
    // bounds of an int, and sums on both sides of 2^53.
    const float amounts[] = {0.0f,
                             -0.0f,
                             1.0f,
                             -1.0f,
                             12500.0f,
                             -12500.0f,
                             1343750.f,
                             0.5f,
                             1.5f,
                             2.5f,
                             -2.5f,
                             -0.4f,
                             0.49999997f,
                             16777216.f,
                             16777218.f,
                             2.0e9f,
                             -2.0e9f,
                             1.0e15f,
                             1.0e16f,
                             -3.0e17f,
                             3.4e38f,
                             -3.4e38f,
                             1.0e-30f,
                             -1.0e-30f,
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
    for (const float amount : amounts) {
        // The longest text here, for -3.4e38, needs a sign, 39 digits and the ending zero: 41
        // characters.
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.0f", static_cast<double>(amount));
        EXPECT_EQ(FormatAmount(amount), expected) << "amount " << static_cast<double>(amount);
    }
    EXPECT_EQ(FormatAmount(-12500.0f), "-12500");
    EXPECT_EQ(FormatAmount(-0.0f), "-0");
}

// The tokens' total is counted in groups: every count of tokens around a group's size sums every
// token once, and a total beyond what an int holds, or below nothing, is held at its bound.
TEST(PlayerTest, TheSuccessTotalCountsEveryTokenOnce) {
    auto p = MakePlayer("A", 0);
    for (std::size_t count = 0; count <= 9; ++count) {
        p->Successes.clear();
        int expected = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // The values differ, so a token skipped or counted twice changes the sum; nine tokens
            // give 450000.
            p->Successes.push_back(10000 * static_cast<int>(i + 1));
            expected += 10000 * static_cast<int>(i + 1);
        }
        EXPECT_EQ(p->GetSuccessesTotalMoney(), expected) << count << " tokens";
    }
    p->Successes.assign(5, std::numeric_limits<int>::max());
    EXPECT_EQ(p->GetSuccessesTotalMoney(), std::numeric_limits<int>::max());
    // These add up to -120000, which is held at 0.
    p->Successes = {-50000, 10000, -10000, 20000, -90000};
    EXPECT_EQ(p->GetSuccessesTotalMoney(), 0);
}
