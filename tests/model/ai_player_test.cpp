// The computer player's decisions: the card it plays at the start of a turn, its answer at each
// kind of box, and the target it picks. Answers are drawn, so each case is asked many times and
// the set of answers seen (and, where it matters, how often) is checked.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/ai_player.h"
#include "model_fixtures.h"
#include "platform/engine/random.h"

namespace {

using BoxTypes = BryBoardBox::BoxTypes;
using Actions = BryCard::CardActions;

constexpr int kAsks = 3000;

// Fills a catalogue with the given number of professions (the first the employee's) and two houses.
void Catalogue(GameScriptedContent& content, int professions) {
    for (int i = 0; i < professions; ++i)
        content.Professions.push_back(MakeProfession(i == 0 ? "Employee" : "P" + std::to_string(i), 50000));
    content.Houses = {MakeHouse("A", 80000, 110000), MakeHouse("B", 120000, 170000)};
}

// Copies of authored cards in a player's hand, by action; the copy's name is the action's.
void GiveHand(BryPlayer& p, const std::vector<Actions>& hand) {
    for (const Actions action : hand) {
        auto card = MakeCard(BryCard::CardActionName(action), action, {15000})->GetDuplicate(&p, false);
        p.AddCard(card);
    }
}

// How often each answer came, over kAsks asks.
template <class Ask>
std::map<int, int> Tally(Ask ask) {
    std::map<int, int> seen;
    for (int i = 0; i < kAsks; ++i)
        ++seen[ask()];
    return seen;
}

std::set<int> Keys(const std::map<int, int>& seen) {
    std::set<int> keys;
    for (const auto& [k, n] : seen)
        keys.insert(k);
    return keys;
}

}  // namespace

TEST(AiPlayer, AnswersEachKindOfBox) {
    Table t({"A", "B", "C"});
    GameScriptedContent content;
    Catalogue(content, 5);
    struct Case {
        BoxTypes type;
        std::set<int> answers;
    };
    const std::vector<Case> cases = {
        {BoxTypes::Profession, {1, 2, 3, 4}},  // never the employee's, at position 0
        {BoxTypes::Wedding, {0}},
        {BoxTypes::FamilyGrow, {0}},
        {BoxTypes::GameOver, {0}},
        {BoxTypes::DirectionChoose, {0, 1}},
        {BoxTypes::EmployeeOrAcademic, {0, 1}},
        {BoxTypes::FamilyOrNot, {0, 1}},
        {BoxTypes::OtherBifurcation, {0, 1}},
        {BoxTypes::YetAnotherBifurcation, {0, 1}},
        {BoxTypes::FinalBifurcation, {0, 1}},
        {BoxTypes::Home, {0, 1}},       // the first or the second house
        {BoxTypes::HomeRebuy, {0, 1}},  // OK sells and buys again, 0 stays
        {BoxTypes::Vengeance, {1, 2}},  // anyone but the player itself, at position 0
        {BoxTypes::Normal, {AiDecisions::CANCEL}},
        {BoxTypes::Payment, {AiDecisions::CANCEL}},  // so no decision is recorded before the payday
        {BoxTypes::Accident, {AiDecisions::CANCEL}},
        {BoxTypes::Taxes, {AiDecisions::CANCEL}},
        {BoxTypes::RandomGood, {AiDecisions::CANCEL}},
        {BoxTypes::RandomSuccess, {AiDecisions::CANCEL}},
        {BoxTypes::TotalRandom, {AiDecisions::CANCEL}},
        {BoxTypes::GameOverExtended, {AiDecisions::CANCEL}},
        {BoxTypes::RelativeToChildrenBad, {AiDecisions::CANCEL}},
    };
    for (const Case& c : cases) {
        BryBoardBox box;
        box.BoxType = c.type;
        const auto seen = Tally([&] { return AiDecisions::HandleBoardBox(t.game, t.P(0), box, content); });
        EXPECT_EQ(Keys(seen), c.answers) << BryBoardBox::BoxTypeName(c.type);
        // Drawn answers come with even odds.
        for (const auto& [answer, count] : seen)
            EXPECT_NEAR(count, kAsks / static_cast<int>(c.answers.size()), kAsks / 10)
                << BryBoardBox::BoxTypeName(c.type) << " answer " << answer;
    }
}

TEST(AiPlayer, PicksATargetOtherThanItself) {
    Table t({"A", "B", "C", "D"});
    // Asked for the third player: every other position, evenly, and never its own.
    const auto seen = Tally([&] { return AiDecisions::GetRandomTargetIndex(t.game, t.P(2)); });
    EXPECT_EQ(Keys(seen), (std::set<int>{0, 1, 3}));
    for (const auto& [index, count] : seen)
        EXPECT_NEAR(count, kAsks / 3, kAsks / 10) << index;

    // Players who have ended can still be drawn, as long as two are in the game.
    t.P(0).EndedGame = true;
    t.P(1).EndedGame = true;
    EXPECT_EQ(Keys(Tally([&] { return AiDecisions::GetRandomTargetIndex(t.game, t.P(2)); })),
              (std::set<int>{0, 1, 3}));
    // With fewer than two players still in the game there is no target.
    t.P(3).EndedGame = true;
    EXPECT_EQ(Keys(Tally([&] { return AiDecisions::GetRandomTargetIndex(t.game, t.P(2)); })),
              (std::set<int>{-1}));
}

TEST(AiPlayer, ChoosesAtMostOneCardAtTheStartOfATurn) {
    SetPool({});
    struct Case {
        const char* name;
        std::vector<Actions> hand;
        // Share of the asks (in thirds) in which the card at each hand position is played; the rest
        // of the asks play none.
        std::map<int, int> thirdsPlayed;
    };
    const std::vector<Case> cases = {
        {"empty hand", {}, {}},
        {"jump card only: never played", {Actions::JumpToNextWantedBoardBox}, {}},
        {"roulette card: always played", {Actions::PayOnRouletteValue}, {{0, 3}}},
        {"other card: one turn in three", {Actions::WinSuccessBasedOnFamily}, {{0, 1}}},
        {"the earliest ordinary card first",
         {Actions::StoleFromTargetPlayer, Actions::WinSuccessBasedOnFamily},
         {{0, 1}}},
        {"jump skipped; a steal one in three, else the roulette card",
         {Actions::JumpToNextWantedBoardBox, Actions::StoleFromTargetPlayer, Actions::PayOnRouletteValue},
         {{1, 1}, {2, 2}}},
        {"an ordinary card before a roulette card when the draw allows, else the roulette card",
         {Actions::CancelCardFromPlayer, Actions::PayOnRouletteValue},
         {{0, 1}, {1, 2}}},
    };
    for (const Case& c : cases) {
        Table t({"A", "B", "C", "D"});
        BryPlayer& self = t.P(1);
        GiveHand(self, c.hand);
        std::map<int, int> playedAt;  // hand position (-1: none) -> times
        std::set<int> targets;
        for (int i = 0; i < kAsks; ++i) {
            const AiDecisions::CardChoice choice = AiDecisions::CheckIfWantToUseCards(t.game, self);
            int position = -1;
            for (std::size_t k = 0; k < self.Cards.size(); ++k) {
                if (self.Cards[k]->ID == choice.cardID)
                    position = static_cast<int>(k);
            }
            EXPECT_EQ(position >= 0, choice.WantsCard()) << c.name;
            ++playedAt[position];
            if (position >= 0) {
                if (self.Cards[static_cast<std::size_t>(position)]->DoesItNeedsTarget())
                    targets.insert(choice.targetIndex);
                else
                    EXPECT_EQ(choice.targetIndex, -1) << c.name;
            }
        }
        int expectedNone = kAsks;
        for (const auto& [position, thirds] : c.thirdsPlayed) {
            EXPECT_NEAR(playedAt[position], kAsks * thirds / 3, kAsks / 10)
                << c.name << " position " << position;
            expectedNone -= kAsks * thirds / 3;
        }
        EXPECT_NEAR(playedAt[-1], expectedNone, kAsks / 10) << c.name;
        for (const auto& [position, times] : playedAt)
            EXPECT_TRUE(position == -1 || c.thirdsPlayed.count(position)) << c.name << " played " << position;
        // A card against a player goes against one of the others, never the player itself.
        for (const int target : targets)
            EXPECT_TRUE(target == 0 || target == 2 || target == 3) << c.name << " target " << target;
    }
}

// The walk as the rule reads, card by card, on its own stream: a target drawn for each card that
// needs one (again while it is self's position, at most 100 draws), the roulette card always
// played, any other card when the turn's draw is 0.
AiDecisions::CardChoice CardByCardWalk(const BryGame& game, const BryPlayer& self,
                                       platform::RandomStream& random) {
    const int draw = random.Range(0, 3);
    const int count = static_cast<int>(game.Players.size());
    int own = -1, available = 0;
    for (int i = 0; i < count; ++i) {
        available += game.Players[static_cast<std::size_t>(i)]->EndedGame ? 0 : 1;
        if (game.Players[static_cast<std::size_t>(i)].get() == &self && own < 0)
            own = i;
    }
    for (const auto& card : self.Cards) {
        if (!card || card->CardAction == Actions::JumpToNextWantedBoardBox)
            continue;
        int target = -1;
        if (card->DoesItNeedsTarget() && available >= 2) {
            target = own;
            for (int d = 0; d < 100 && target == own; ++d)
                target = random.Range(0, count);
        }
        if (card->CardAction == Actions::PayOnRouletteValue || draw == 0)
            return {card->ID, target};
    }
    return {};
}

// The walk reads the hand's list of kinds and counts rather than the cards: whatever was done to
// the hand (cards drawn, played from the middle, stolen, put back in the middle, the hand
// replaced or emptied, empty entries), it plays the card the card-by-card walk plays, against the
// same target, and leaves the stream where that walk leaves it.
TEST(AiPlayer, TheWalkOfTheHandIsTheCardByCardWalk) {
    SetPool({});
    const Actions kinds[] = {Actions::PayOnRouletteValue,
                             Actions::StoleFromTargetPlayer,
                             Actions::WinSuccessBasedOnFamily,
                             Actions::JumpToNextWantedBoardBox,
                             Actions::CancelCardFromPlayer,
                             Actions::MakeTargetPlayerPayPercentForYou,
                             Actions::TakeFromPlayerTargetLastIncomePercent,
                             Actions::MoveTargetPlayerXBoxes};
    platform::RandomStream script(11);
    for (const int players : {2, 3, 4}) {
        Table t({"A", "B", "C", "D"});
        t.game.Players.resize(static_cast<std::size_t>(players));
        t.game.SeedRules(static_cast<std::uint64_t>(players));
        BryPlayer& self = t.P(players - 1);
        int compared = 0;
        for (int step = 0; step < 4000; ++step) {
            auto card = [&] {
                return MakeCard("C", kinds[script.Range(0, static_cast<int>(std::size(kinds)))], {15000})
                    ->GetDuplicate(&self, false);
            };
            switch (script.Range(0, 12)) {
                case 0:
                case 1:
                case 2:
                case 3:
                case 4:
                case 5:
                    self.Cards.push_back(card());
                    break;
                case 10:
                    if (!self.Cards.empty())
                        self.Cards.erase(self.Cards.begin() +
                                         script.Range(0, static_cast<int>(self.Cards.size())));
                    break;
                case 6:
                    self.Cards.insert(
                        self.Cards.begin() + script.Range(0, static_cast<int>(self.Cards.size()) + 1),
                        script.Range(0, 8) == 0 ? nullptr : card());
                    break;
                case 7:
                    if (self.Cards.size() > 3)
                        self.Cards.erase(self.Cards.begin() + 1, self.Cards.begin() + 3);
                    break;
                case 8:
                    if (script.Range(0, 20) == 0)
                        self.Cards.clear();
                    else if (script.Range(0, 10) == 0)
                        self.Cards = {card(), card(), card()};
                    else if (!self.Cards.empty())
                        self.Cards.pop_back();
                    break;
                case 9:
                    // A card stolen, a card played as the turn flow plays it.
                    if (self.RemoveRandomCard())
                        break;
                    [[fallthrough]];
                default:
                    if (!self.Cards.empty()) {
                        const auto& held = self.Cards[static_cast<std::size_t>(
                            script.Range(0, static_cast<int>(self.Cards.size())))];
                        if (held)
                            self.UseCard(held->ID);
                    }
                    break;
            }
            // Now and then a player ends its road (it can still be a target while two play).
            if (script.Range(0, 500) == 0)
                t.P(script.Range(0, players)).EndedGame ^= true;
            platform::RandomStream reference = t.game.RulesRandom();
            const AiDecisions::CardChoice expected = CardByCardWalk(t.game, self, reference);
            const AiDecisions::CardChoice choice = AiDecisions::CheckIfWantToUseCards(t.game, self);
            ASSERT_EQ(choice.cardID, expected.cardID) << players << " players, step " << step;
            ASSERT_EQ(choice.targetIndex, expected.targetIndex) << players << " players, step " << step;
            ASSERT_EQ(t.game.RulesRandom().Next(), reference.Next()) << players << " players, step " << step;
            compared += self.Cards.size() > 20 ? 1 : 0;
        }
        // The hands grew long enough to matter (more than twenty cards in a tenth of the steps).
        EXPECT_GT(compared, 400) << players << " players";
    }
}

TEST(AiPlayer, PlaysATargetCardWithoutTargetWhenAloneInTheGame) {
    SetPool({});
    Table t({"A", "B"});
    t.P(1).EndedGame = true;
    GiveHand(t.P(0), {Actions::StoleFromTargetPlayer});
    std::set<int> targets;
    int played = 0;
    for (int i = 0; i < kAsks; ++i) {
        const auto choice = AiDecisions::CheckIfWantToUseCards(t.game, t.P(0));
        if (choice.WantsCard()) {
            ++played;
            targets.insert(choice.targetIndex);
        }
    }
    EXPECT_NEAR(played, kAsks / 3, kAsks / 10);
    EXPECT_EQ(targets, (std::set<int>{-1}));
}
