// Cards: copies, countering, and what each card with an effect does at its moment.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/turn_actions.h"
#include "model_fixtures.h"
#include "platform/engine/log.h"

namespace {

using Actions = BryCard::CardActions;
using Moments = BryCard::ProcessMoments;

// A copy of an authored card in the hand of `owner`, played (active), against `target`.
std::shared_ptr<BryCard> Played(BryPlayer& owner, std::shared_ptr<BryCard> authored,
                                BryPlayer* target = nullptr) {
    // Passing true keeps the authored FinalVal, so a value a test sets on the authored card is the
    // one that gets played. With false the copy would draw its value from the variations instead.
    auto card = authored->GetDuplicate(&owner, true);
    // The copy must be in the hand before UseCard, which finds it by identifier and moves it from
    // Cards to ActiveCards.
    owner.AddCard(card);
    owner.UseCard(card->ID);
    // The target goes on the copy only, so a test can play the same authored card again against
    // somebody else, or against nobody.
    card->SetTarget(target);
    return card;
}

}  // namespace

TEST(CardTest, CopiesCarryTheRulesButNotTheAuthoringFields) {
    auto authored = MakeCard("A", Actions::StoleFromTargetPlayer, {10000, 20000, 30000});
    // 5 is not among the variations, so the value alone tells a kept FinalVal from a drawn one.
    // The fields below are likewise set away from what a dropped field reads as.
    authored->FinalVal = 5;
    authored->PlayerCanOnlyHaveOne = true;
    authored->setFichaOnRoulette = true;
    authored->Cancelable = true;
    authored->UsesAvailable = 2;
    BryPlayer owner;
    auto first = authored->GetDuplicate(&owner, false);
    auto second = authored->GetDuplicate(&owner, true);
    // Identifiers are handed out one after another as copies are made, so no other copy may be
    // made between these two.
    EXPECT_EQ(second->ID, first->ID + 1);
    // The draw is random, so each of the three variations is a right answer here.
    EXPECT_TRUE(first->FinalVal == 10000 || first->FinalVal == 20000 || first->FinalVal == 30000);
    EXPECT_EQ(second->FinalVal, 5);
    for (const auto& copy : {first, second}) {
        EXPECT_EQ(copy->ownerPlayer, &owner);
        EXPECT_EQ(copy->Name, "A");
        EXPECT_TRUE(copy->Cancelable);
        EXPECT_EQ(copy->UsesAvailable, 2);
        EXPECT_FALSE(copy->PlayerCanOnlyHaveOne);
        EXPECT_FALSE(copy->setFichaOnRoulette);
        EXPECT_TRUE(copy->ValueVariations.empty());
        EXPECT_EQ(copy->CanceledWith, nullptr);
    }
    // With no variations to draw from the value is 0, and a copy can be made without an owner.
    EXPECT_EQ(MakeCard("B", Actions::Bet)->GetDuplicate(nullptr, false)->FinalVal, 0);
    EXPECT_TRUE(authored->DoesItNeedsTarget());
    EXPECT_FALSE(MakeCard("C", Actions::CancelCardFromPlayer)->DoesItNeedsTarget());
    EXPECT_TRUE(MakeCard("C", Actions::CancelCardFromPlayer)->IsCounterCard());
}

TEST(CardTest, ACounterCardCancelsOnePlayAgainstItsHolder) {
    Table t({"A", "B"});
    // The shield works from B's ActiveCards, so it has to be played and not merely held.
    auto counter = Played(t.P(1), MakeCard("SHIELD", Actions::CancelCardFromPlayer));
    auto steal = MakeCard("STEAL", Actions::StoleFromTargetPlayer);
    steal->Cancelable = true;
    steal->FinalVal = 15000;
    EventLog log;
    auto first = Played(t.P(0), steal, &t.P(1));
    // A countered play returns false and moves no money. The steal remembers the very card that
    // stopped it, and that card leaves B's active cards.
    EXPECT_FALSE(first->Process(&t.game, &t.P(0), Moments::InstantUse));
    EXPECT_EQ(first->CanceledWith, counter);
    EXPECT_TRUE(t.P(1).ActiveCards.empty());
    EXPECT_FLOAT_EQ(t.P(1).Money, 150000);
    EXPECT_EQ(log.lines.back(), "countered A STEAL by SHIELD");
    // The counter is used up: the next play goes through.
    auto second = Played(t.P(0), steal, &t.P(1));
    // This copy starts with no CanceledWith of its own, and B has no shield left, so 15000 moves:
    // 150000 becomes 135000 for B and 165000 for A.
    EXPECT_TRUE(second->Process(&t.game, &t.P(0), Moments::InstantUse));
    EXPECT_FLOAT_EQ(t.P(1).Money, 135000);
    EXPECT_FLOAT_EQ(t.P(0).Money, 165000);
}

TEST(CardTest, ANonCancelableCardIsNeverCountered) {
    Table t({"A", "B"});
    Played(t.P(1), MakeCard("SHIELD", Actions::CancelCardFromPlayer));
    auto steal = MakeCard("STEAL", Actions::StoleFromTargetPlayer);
    // Cancelable is left unset, which is the only thing that keeps the shield out: it stays active
    // and B pays the 1000.
    steal->FinalVal = 1000;
    auto card = Played(t.P(0), steal, &t.P(1));
    EXPECT_TRUE(card->Process(&t.game, &t.P(0), Moments::InstantUse));
    EXPECT_EQ(t.P(1).ActiveCards.size(), 1u);
    EXPECT_FLOAT_EQ(t.P(1).Money, 149000);
}

TEST(CardTest, StealCodesPickSuccessCardOrMoney) {
    Table t({"A", "B"});
    t.P(1).Successes = {40000};
    t.P(1).AddCard(MakeCard("HELD", Actions::Bet));
    auto steal = MakeCard("STEAL", Actions::StoleFromTargetPlayer);
    // For a steal, FinalVal is either an amount of money or one of these codes, which name what is
    // taken instead.
    steal->FinalVal = BryCard::SUCCESS_TOKEN;
    Played(t.P(0), steal, &t.P(1))->Process(&t.game, &t.P(0), Moments::InstantUse);
    EXPECT_TRUE(t.P(1).Successes.empty());
    EXPECT_EQ(t.P(0).Successes.size(), 1u);
    // Changing the authored card affects only copies made afterwards, so the steal already played
    // keeps its own code.
    steal->FinalVal = BryCard::CARD;
    Played(t.P(0), steal, &t.P(1))->Process(&t.game, &t.P(0), Moments::InstantUse);
    EXPECT_TRUE(t.P(1).Cards.empty());
    // The two played steals have left A's hand, so the stolen card is the only one in it.
    ASSERT_EQ(t.P(0).Cards.size(), 1u);
    EXPECT_EQ(t.P(0).Cards[0]->Name, "HELD");
    EXPECT_FLOAT_EQ(t.P(0).Money, 150000);
}

TEST(CardTest, TakesHalfOfTheTargetsLastIncome) {
    Table t({"A", "B"});
    // This brings B to 180000 and makes 30000 the last income. Half of it, 15000, then moves,
    // which leaves both players at 165000.
    t.P(1).MoneyChange(30000, false);
    auto take = MakeCard("HALF", Actions::TakeFromPlayerTargetLastIncomePercent);
    EXPECT_TRUE(Played(t.P(0), take, &t.P(1))->Process(&t.game, &t.P(0), Moments::InstantUse));
    EXPECT_FLOAT_EQ(t.P(0).Money, 165000);
    EXPECT_FLOAT_EQ(t.P(1).Money, 165000);
    platform::LogCapture capture;
    // Without a target the card moves no money and logs a warning, not an error.
    Played(t.P(0), take)->Process(&t.game, &t.P(0), Moments::InstantUse);
    EXPECT_FLOAT_EQ(t.P(0).Money, 165000);
    EXPECT_TRUE(capture.ContainsWarning("needs a target player"));
    EXPECT_FALSE(capture.ContainsError("target"));
}

TEST(CardTest, FamilySuccessCardCountsByItsValue) {
    struct Case {
        int value;
        bool married;
        int children;
        std::size_t tokens;
    };
    // Value 1 gives one token whatever the family. Value 2 gives two to a married player and none
    // to a single one, even with three children. Value 3 gives one per child, so none to a married
    // player without children. A value outside these, such as 7, gives one.
    for (const Case& c : {Case{1, false, 0, 1}, Case{2, false, 3, 0}, Case{2, true, 0, 2},
                          Case{3, true, 2, 2}, Case{3, true, 0, 0}, Case{7, false, 1, 1}}) {
        Table t({"A"});
        t.P(0).Married = c.married;
        t.P(0).Childs.assign(static_cast<std::size_t>(c.children), true);
        auto family = MakeCard("FAMILY", Actions::WinSuccessBasedOnFamily);
        family->FinalVal = c.value;
        EXPECT_TRUE(Played(t.P(0), family)->Process(&t.game, &t.P(0), Moments::InstantUse));
        EXPECT_EQ(t.P(0).Successes.size(), c.tokens) << "value " << c.value << " children " << c.children;
    }
}

TEST(CardTest, RouletteCardPaysItsOwnerWhenAnotherPlayerSpinsItsNumber) {
    Table t({"A", "B"});
    auto roulette = MakeCard("R7", Actions::PayOnRouletteValue, {}, Moments::AfterRoulette);
    roulette->ActivateOnRouletteResult = 7;
    roulette->FinalVal = 20000;
    // Without this the card would not stay active after paying, which the last check relies on.
    roulette->DoesntWearOut = true;
    auto card = Played(t.P(0), roulette);
    EXPECT_FALSE(card->Process(&t.game, &t.P(0), Moments::InstantUse));
    EXPECT_FALSE(card->setFichaOnRoulette);  // the wrong moment changes nothing
    // A's own spin of 7 does not trigger it.
    t.Make<TurnActionDiceRoulette>(7);
    // It is still A's turn, and this check looks only at the cards of the players who are not
    // spinning.
    t.game.CheckOtherPlayerCardsAfterCurrentPlayerDicedRoulette();
    EXPECT_FLOAT_EQ(t.P(0).Money, 150000);
    t.game.PlayerEndedTurn();
    t.Make<TurnActionDiceRoulette>(6);
    t.game.CheckOtherPlayerCardsAfterCurrentPlayerDicedRoulette();
    EXPECT_FLOAT_EQ(t.P(0).Money, 150000);
    // The 6 pays nothing, but the flag that the wrong moment left alone is set by now.
    EXPECT_TRUE(card->setFichaOnRoulette);
    t.Make<TurnActionDiceRoulette>(7);
    t.game.CheckOtherPlayerCardsAfterCurrentPlayerDicedRoulette();
    // B spins the 7, so B pays the 20000 to A, the card's owner.
    EXPECT_FLOAT_EQ(t.P(0).Money, 170000);
    EXPECT_FLOAT_EQ(t.P(1).Money, 130000);
    EXPECT_EQ(t.P(0).ActiveCards.size(), 1u);
}

TEST(CardTest, JumpCardSpinsAFixedFiveAndMoves) {
    Table t({"A", "B"});
    auto jump = Played(t.P(0), MakeCard("JUMP", Actions::JumpToNextWantedBoardBox));
    EXPECT_TRUE(jump->Process(&t.game, &t.P(0), Moments::InstantUse));
    // The piece starts on box 1, so five steps end on box 6. The card records the spin and the
    // move in the turn as ordinary actions.
    EXPECT_EQ(t.P(0).CurrentBox->ID, 6);
    EXPECT_EQ(t.P(0).LastRouletteVal, 5);
    EXPECT_EQ(t.P(0).CurrentTurn->DebugToString(), "DiceRoulette 5,MoveLastDiceResult,");
}

TEST(CardTest, WrittenCardReadsBackTheSame) {
    auto card = MakeCard("N", Actions::MakeTargetPlayerPayPercentForYou, {1, 2}, Moments::OnPayment);
    card->ID = 9;
    card->Description = "D";
    card->FinalVal = 2;
    card->BackImage = "Cards/n";
    card->CanceledWith = MakeCard("SHIELD", Actions::CancelCardFromPlayer);
    const platform::Json written = *card;
    const BryCard back = written.get<BryCard>();
    // Two writings are compared, not two cards, so the check covers exactly the fields that are
    // written.
    EXPECT_EQ(platform::Json(back), written);
    // The action is written as its number, so putting a new action before this one would change
    // what existing data means.
    EXPECT_EQ(written["CardAction"], 11);
    EXPECT_EQ(written["CanceledWith"]["Name"], "SHIELD");
}

// Every action and moment has its own name, and each name reads back as its value; the name
// tables do not compile with an entry missing.
TEST(CardTest, EveryActionAndMomentConvertsToItsNameAndBack) {
    std::set<std::string> actionNames;
    // The loop relies on the values running from 0 to the count without gaps.
    for (int value = 0; value < BryCard::kCardActionCount; ++value) {
        const auto action = static_cast<Actions>(value);
        const std::string name = BryCard::CardActionName(action);
        EXPECT_NE(name, "?") << value;
        EXPECT_TRUE(actionNames.insert(name).second) << name << " names two actions";
        // When the action is Bet itself, this starting value already matches, so there only the
        // returned true shows that the name was found.
        Actions back = Actions::Bet;
        ASSERT_TRUE(BryCard::CardActionFromName(name, back)) << name;
        EXPECT_EQ(back, action) << name;
    }
    // The round trip would also pass with two names swapped, so one name is checked against its
    // literal text, and one moment likewise below.
    EXPECT_EQ(BryCard::CardActionName(Actions::WinSuccessBasedOnFamily),
              std::string("WinSuccessBasedOnFamily"));
    std::set<std::string> momentNames;
    for (int value = 0; value < BryCard::kProcessMomentCount; ++value) {
        const auto moment = static_cast<Moments>(value);
        const std::string name = BryCard::ProcessMomentName(moment);
        EXPECT_NE(name, "?") << value;
        EXPECT_TRUE(momentNames.insert(name).second) << name << " names two moments";
        Moments back = Moments::OnNegativePayment;
        ASSERT_TRUE(BryCard::ProcessMomentFromName(name, back)) << name;
        EXPECT_EQ(back, moment) << name;
    }
    EXPECT_EQ(BryCard::ProcessMomentName(Moments::OnNegativePayment), std::string("OnNegativePayment"));
    // Outside the enumerations: no name, and no value for an unknown name.
    EXPECT_STREQ(BryCard::CardActionName(static_cast<Actions>(BryCard::kCardActionCount)), "?");
    // The count is the first value past the end and -1 lies before the start, so both edges are
    // covered.
    EXPECT_STREQ(BryCard::ProcessMomentName(static_cast<Moments>(-1)), "?");
    // A failed lookup returns false and must leave the caller's value as it was.
    Actions untouched = Actions::Bet;
    EXPECT_FALSE(BryCard::CardActionFromName("Steal", untouched));
    EXPECT_FALSE(BryCard::CardActionFromName("", untouched));
    EXPECT_EQ(untouched, Actions::Bet);
}
