// The experienced computer player: on small boards where the better answer is plain, it gives it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/ai_player.h"
#include "model_fixtures.h"

namespace {

using BoxTypes = BryBoardBox::BoxTypes;
using Actions = BryCard::CardActions;
using A = BryBoardBox::TurnActionTypes;

// A box of a road: its type, amount and actions.
struct Spec {
    BoxTypes type = BoxTypes::Normal;
    // Signed amount: the bills and accidents in these tests are negative and the gains positive.
    // Paydays, tokens and forks leave it at 0, so there only the type tells the player what the
    // box is worth.
    int money = 0;
};

// The box actions that go with a type, as the shipped board gives them.
std::vector<A> ActionsOf(const Spec& s) {
    switch (s.type) {
        case BoxTypes::Payment:
            return {A::Payment};
        case BoxTypes::Accident:
            return {A::AccidentHappened};
        case BoxTypes::Taxes:
            return {A::Taxes};
        case BoxTypes::RandomSuccess:
            return {A::WinSucess};
        // A normal money box and the two random kinds run the same action. Only BoxType tells a
        // RandomGood box of amount 0 from a RandomBad one, and the shares test rests on that
        // difference.
        case BoxTypes::Normal:
        case BoxTypes::RandomGood:
        case BoxTypes::RandomBad:
            return {A::MoneyChange};
        // Forks and career boxes end up here with an empty list, so a test that uses one depends
        // on its BoxType, and for a career box on the event that Add() sets.
        default:
            return {};
    }
}

// Box 1 (start), then `before` in a row; then a fork whose way 0 is `main` and way 1 `side`,
// each ending in its own game-over box. Identifiers: 1, 2.. for the road, then the fork, then
// main from 100, side from 200.
struct ForkRoad {
    ForkRoad(const std::vector<Spec>& before, const std::vector<Spec>& main, const std::vector<Spec>& side,
             BoxTypes forkType = BoxTypes::DirectionChoose)
        : board(std::make_shared<BryBoard>()) {
        int id = 1;
        Add(id, {}, BoxTypes::GameStart, 0);
        for (const Spec& s : before) {
            // The link is only noted here; Build() writes it into the boxes. A road used without
            // Build() would have no way from the start to the fork. With three boxes in `before`
            // the notes are 1 to 2, 2 to 3, 3 to 4 and, after the loop, 4 to 5, where 5 is the
            // fork.
            Link(id, id + 1);
            ++id;
            Add(id, s);
        }
        forkID = id + 1;
        Link(id, forkID);
        Add(forkID, {forkType, 0});
        // The identifiers leave room for 99 boxes on the main way: 100 to 198, with the game-over
        // box at 199. One box more would put that game-over box on 200, where the side way starts.
        // In the same way `before` must stay short enough for the fork to come below 100.
        Way(100, main);
        Way(200, side);
        // The position in this list is the way number that the tests compare with, so the order
        // must stay main, then side. It is set directly because Link() notes a single successor,
        // and Build() would replace the pair with it.
        board->GetBox(forkID)->NextIDs = {100, 200};
        board->FirstBoxID = 1;
    }
    void Add(int id, const Spec& s) { Add(id, ActionsOf(s), s.type, s.money); }
    void Add(int id, std::vector<A> actions, BoxTypes type, int money) {
        auto box = std::make_shared<BryBoardBox>();
        box->ID = id;
        box->BoxType = type;
        box->Money = money;
        box->BoxActions = std::move(actions);
        // The stop flag follows from the type, so a Spec needs no field for it. The career box on
        // the studies road gets its MustStop here.
        if (type == BoxTypes::Home || type == BoxTypes::Profession || type == BoxTypes::Wedding)
            box->Events = BryBoardBox::EventTypes::MustStop;
        board->AddBox(box);
    }
    void Link(int from, int to) { pending.push_back({from, to}); }
    void Way(int first, const std::vector<Spec>& specs) {
        int id = first;
        for (const Spec& s : specs) {
            Add(id, s);
            // Each box points to the next identifier even when that box does not exist yet. The
            // last link is completed by the game-over box added after the loop. With no specs the
            // loop does nothing and the fork leads straight to game over at `first`.
            board->GetBox(id)->NextIDs = {id + 1};
            ++id;
        }
        Add(id, {}, BoxTypes::GameOver, 0);
    }
    std::shared_ptr<BryBoard> Build() {
        // Assigning, rather than appending, gives each linked box exactly one successor. The notes
        // are cleared afterwards, so a second call returns the same board and changes nothing.
        for (const auto& [from, to] : pending)
            board->GetBox(from)->NextIDs = {to};
        pending.clear();
        return board;
    }
    std::shared_ptr<BryBoard> board;
    std::vector<std::pair<int, int>> pending;
    int forkID = 0;
};

// A game of the named players on the board, the first one's turn, each with the salary given.
struct Game {
    Game(std::shared_ptr<BryBoard> b, int players = 2) : board(std::move(b)) {
        for (int i = 0; i < players; ++i) {
            auto p = MakePlayer(std::string(1, static_cast<char>('A' + i)), i);
            // Every player starts with a career, salary 50000 and taxes 20000. A test about
            // choosing a career has to reset Profession to null first.
            p->Profession = MakeProfession("P" + std::to_string(i), 50000, 20000);
            game.AddPlayer(p);
        }
        // From here on the member `board` must be used, because `b` has been moved from. The board
        // is set before the players are put on its first box, and the turn is given last, when
        // players and board are in place.
        game.SetBoard(board);
        game.SetAllPlayersToFirstBox();
        game.InitGame();
        game.SetTurnToNextPlayer();
        content.Professions = {MakeProfession("Employee", 40000, 16000)};
        // The two numbers are the price and the resale value: Small gains 30000 and Big 160000.
        // The house test relies on these margins and on the positions 0 and 1.
        content.Houses = {MakeHouse("Small", 75000, 105000), MakeHouse("Big", 500000, 660000)};
    }
    BryPlayer& P(int i) { return *game.Players[static_cast<std::size_t>(i)]; }
    // Only the current box is replaced: no spin is made and no steps are counted. A test that
    // wants the piece waiting at a fork in mid-move must also set RemainingBoxesToMove itself.
    void StandOn(int i, int boxID) { P(i).CurrentBox = board->GetBox(boxID); }
    std::shared_ptr<BryBoard> board;
    BryGame game;
    GameScriptedContent content;
};

std::vector<Spec> Repeat(Spec s, int n) {
    return std::vector<Spec>(static_cast<std::size_t>(n), s);
}

}  // namespace

TEST(StrongAi, TakesTheWayWorthMoreAtAFork) {
    const Spec plain{BoxTypes::Normal, 0};
    const Spec payday{BoxTypes::Payment, 0};
    const Spec loss{BoxTypes::Normal, -30000};
    const Spec gain{BoxTypes::Normal, 30000};
    const Spec token{BoxTypes::RandomSuccess, 0};
    struct Case {
        const char* name;
        std::vector<Spec> main, side;
        int way;
    };
    // Each case changes one thing between the two ways, and the better way is number 0 in some
    // cases and 1 in others, so a player that always gave the same number would fail. The bills
    // add up to -300000 over ten boxes, against 0 on the plain way.
    const std::vector<Case> cases = {
        {"more paydays on the side road",
         Repeat(plain, 12),
         {plain, payday, plain, payday, plain, payday, plain, plain},
         1},
        {"more paydays on the main road",
         {payday, plain, payday, plain, payday, plain},
         Repeat(plain, 12),
         0},
        {"bills on the side road", Repeat(plain, 10), Repeat(loss, 10), 0},
        {"gains on the side road", Repeat(plain, 10), Repeat(gain, 10), 1},
        {"tokens on the main road", Repeat(token, 10), Repeat(plain, 10), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForkRoad road(Repeat(plain, 3), c.main, c.side);
        Game g(road.Build());
        g.StandOn(0, road.forkID);
        g.P(0).RemainingBoxesToMove = 4;
        // The question goes through the general entry point with the Strong level, not straight to
        // StrongAi, so this also covers the hand-over between the two. The answer at a fork is the
        // position in NextIDs.
        EXPECT_EQ(AiDecisions::HandleBoardBox(AiDecisions::AiLevel::Strong, g.game, g.P(0),
                                              *g.board->GetBox(road.forkID), g.content),
                  c.way);
    }
}

// With the piece waiting at the fork with 3 steps, the third box of each way is where it stops:
// a token there outweighs a small bill on the way.
TEST(StrongAi, AtAForkWeighsTheBoxTheStepsLeftReach) {
    const Spec plain{BoxTypes::Normal, 0};
    // Counting from the fork, three steps end on box 102, a bill of 20000, or on 202, the token.
    // Four steps end on 103, which is plain, or on 203, a bill of 5000. Only the step count
    // changes between the two questions, yet the answer must turn from 1 to 0.
    ForkRoad road(Repeat(plain, 3), {plain, plain, {BoxTypes::Normal, -20000}, plain},
                  {plain, plain, {BoxTypes::RandomSuccess, 0}, {BoxTypes::Normal, -5000}});
    Game g(road.Build());
    g.StandOn(0, road.forkID);
    g.P(0).RemainingBoxesToMove = 3;
    EXPECT_EQ(StrongAi::ChooseWay(g.game, g.P(0), *g.board->GetBox(road.forkID), g.content), 1);
    // One step later the token is behind: the way without the bill is better.
    g.P(0).RemainingBoxesToMove = 4;
    EXPECT_EQ(StrongAi::ChooseWay(g.game, g.P(0), *g.board->GetBox(road.forkID), g.content), 0);
}

// At the career fork way 1 gives the employee's salary at once, way 0 costs the studies and leads
// to a career box with better salaries: many paydays ahead pay the studies back, few do not.
TEST(StrongAi, StudiesWhenTheRoadAheadPaysThemBack) {
    const Spec plain{BoxTypes::Normal, 0};
    const Spec payday{BoxTypes::Payment, 0};
    for (const int paydays : {2, 30}) {
        SCOPED_TRACE(paydays);
        std::vector<Spec> study = {plain, plain, plain, {BoxTypes::Profession, 0}};
        // Four plain boxes match the four that open the studies road, so both ways have the same
        // length and their paydays fall on the same steps. What is left to compare is the cost of
        // the studies against the better salary.
        std::vector<Spec> job = {plain, plain, plain, plain};
        for (int i = 0; i < paydays; ++i) {
            study.push_back(plain);
            study.push_back(payday);
            job.push_back(plain);
            job.push_back(payday);
        }
        ForkRoad road(Repeat(plain, 2), study, job, BoxTypes::EmployeeOrAcademic);
        Game g(road.Build());
        // Replaces the catalogue that Game filled with one career. Doctor earns 30000 more than
        // Employee at a payday, before taxes: 60000 over two paydays, 900000 over thirty.
        g.content.Professions = {MakeProfession("Employee", 40000, 16000),
                                 MakeProfession("Doctor", 70000, 28000),
                                 MakeProfession("Lawyer", 68000, 27200)};
        g.P(0).Profession = nullptr;
        g.StandOn(0, road.forkID);
        // Two steps end on a plain box on either way, short of the career box, which is the
        // fourth. The landing box therefore cannot decide the answer.
        g.P(0).RemainingBoxesToMove = 2;
        EXPECT_EQ(StrongAi::ChooseWay(g.game, g.P(0), *g.board->GetBox(road.forkID), g.content),
                  paydays > 10 ? 0 : 1);
    }
}

TEST(StrongAi, ChoosesTheOfferedProfessionWithTheHigherSalary) {
    ForkRoad road(Repeat({BoxTypes::Payment, 0}, 10), {}, {});
    Game g(road.Build());
    g.content.Professions = {MakeProfession("Employee", 40000, 16000),
                             MakeProfession("Teacher", 52000, 20800), MakeProfession("Doctor", 66000, 26400)};
    g.P(0).Profession = nullptr;
    EXPECT_EQ(StrongAi::ChooseProfession(g.game, g.P(0), g.content, {1, 2}), 2);
    // The better career comes first in this pair and second in the others, so taking a fixed place
    // in the offer would fail. The answers are catalogue positions, not places in the offer: 2 is
    // Doctor.
    EXPECT_EQ(StrongAi::ChooseProfession(g.game, g.P(0), g.content, {2, 0}), 2);
    EXPECT_EQ(StrongAi::ChooseProfession(g.game, g.P(0), g.content, {0, 1}), 1);
    // The answer at the box is one of the two a person would be offered.
    for (int i = 0; i < 50; ++i) {
        // The pair may differ from one call to the next, so the answer is checked against the pair
        // itself. The three salaries differ, which leaves one right answer for a pair: Employee
        // and Teacher must give 52000.
        const auto offered = StrongAi::OfferedProfessions(g.P(0), g.content);
        ASSERT_EQ(offered.size(), 2u);
        EXPECT_NE(offered[0], offered[1]);
        const int answer = StrongAi::ChooseProfession(g.game, g.P(0), g.content, offered);
        EXPECT_TRUE(answer == offered[0] || answer == offered[1]);
        EXPECT_EQ(g.content.Professions[answer]->Salary, std::max(g.content.Professions[offered[0]]->Salary,
                                                                  g.content.Professions[offered[1]]->Salary));
    }
}

TEST(StrongAi, BuysInsuranceBeforeARoadOfAccidents) {
    const Spec plain{BoxTypes::Normal, 0};
    struct Case {
        const char* name;
        std::vector<Spec> road;
        bool insured;
        bool buys;
    };
    // The small accident costs 10000, the same as the insurance in the turn action tests, so
    // buying gains nothing there. The last case repeats the dangerous road of the first with
    // HasInsurance set, which alone must turn the answer to no.
    const std::vector<Case> cases = {
        {"accidents ahead", Repeat({BoxTypes::Accident, -40000}, 12), false, true},
        {"no accident ahead", Repeat(plain, 12), false, false},
        {"one small accident", {plain, {BoxTypes::Accident, -10000}, plain}, false, false},
        {"already insured", Repeat({BoxTypes::Accident, -40000}, 12), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForkRoad road(c.road, {}, {});
        Game g(road.Build());
        g.P(0).HasInsurance = c.insured;
        EXPECT_EQ(StrongAi::WantsInsurance(g.game, g.P(0), g.content), c.buys);
        // The decision at the start of the turn must agree with the direct answer, so a change to
        // one that leaves the other behind shows up here.
        EXPECT_EQ(AiDecisions::DecideTurnStart(AiDecisions::AiLevel::Strong, g.game, g.P(0), g.content)
                      .buyInsurance,
                  c.buys);
    }
}

// Shares are held while the next spin is more likely to end on a good box than on a bad one.
TEST(StrongAi, HoldsSharesWhileTheNextMoveLooksGood) {
    struct Case {
        const char* name;
        BoxTypes ahead;
        bool holds;
        float value;
        // Trading is a switch: true means buying when none are held and selling when some are. The
        // expected value is thus true exactly when `holds` disagrees with what the road ahead
        // advises.
        bool trades;
    };
    const std::vector<Case> cases = {
        {"good boxes ahead, none held: buys", BoxTypes::RandomGood, false, 10000, true},
        {"good boxes ahead, held: keeps", BoxTypes::RandomGood, true, 10000, false},
        {"bad boxes ahead, held: sells", BoxTypes::RandomBad, true, 10000, true},
        {"bad boxes ahead, none held: stays out", BoxTypes::RandomBad, false, 10000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Twelve equal boxes cover a whole spin of 1 to 10: from box 1 the piece ends on one of
        // boxes 2 to 11, all of the tested type.
        ForkRoad road(Repeat({c.ahead, 0}, 12), {}, {});
        Game g(road.Build());
        g.P(0).HasShares = c.holds;
        g.P(0).SharesValue = c.value;
        EXPECT_EQ(StrongAi::WantsToTradeShares(g.game, g.P(0), g.content), c.trades);
    }
}

TEST(StrongAi, BuysTheHouseWorthMostAndNoneThatCostsMoreThanItGives) {
    ForkRoad road(Repeat({BoxTypes::Normal, 0}, 4), {}, {});
    Game g(road.Build());
    BryPlayer& p = g.P(0);
    // Rich: the big house gains 160,000.
    p.Money = 700000;
    EXPECT_EQ(StrongAi::ChooseHouse(p, g.content, {0, 1}), 1);
    // Poor: the big house takes five loans (150,000 of interest), the small one none.
    p.Money = 130000;
    // The small house can be paid from cash: 130000 less 75000 leaves 55000, and its margin of
    // 30000 stays whole.
    EXPECT_EQ(StrongAi::ChooseHouse(p, g.content, {0, 1}), 0);
    // A house held is replaced without payment: a smaller one is not worth it.
    p.House = g.content.Houses[1];
    p.Money = 700000;
    EXPECT_EQ(StrongAi::ChooseHouse(p, g.content, {0}), AiDecisions::CANCEL);
    // A rebuy sells at the resale price first, so the house offered after it gains its margin.
    EXPECT_TRUE(StrongAi::WantsRebuy(p, g.content));
    p.House = nullptr;
    p.Money = 0;
    // The margin is 10000, while the interest on a single loan is already 30000. With no money and
    // no house to sell, the purchase can only lose.
    g.content.Houses = {MakeHouse("Dear", 300000, 310000)};
    EXPECT_FALSE(StrongAi::WantsRebuy(p, g.content));
}

// The target with the most to take, and never one whose counter card would cancel the card.
TEST(StrongAi, AimsAtTheTargetWithTheMostToTake) {
    ForkRoad road(Repeat({BoxTypes::Normal, 0}, 30), {}, {});
    Game g(road.Build(), 4);
    BryPlayer& self = g.P(0);
    g.P(1).Profession = MakeProfession("Low", 40000);
    g.P(2).Profession = MakeProfession("High", 70000);
    g.P(3).Profession = MakeProfession("Mid", 55000);
    EXPECT_EQ(StrongAi::ChooseVengeanceTarget(g.game, self), 2);
    g.P(2).EndedGame = true;  // a person cannot choose a player who has ended
    EXPECT_EQ(StrongAi::ChooseVengeanceTarget(g.game, self), 3);
    // Player 2 comes back into play because the card cases below share this game and expect 2 as a
    // target.
    g.P(2).EndedGame = false;

    // Leaves the player with exactly one card, so the choice can only be this card or none. The
    // identifier is read from the duplicate, which is the card in the hand. Cancelable is set so
    // that a counter card on the table matters.
    auto give = [&](Actions action, int value) {
        self.Cards.clear();
        auto card = MakeCard("C", action, {value})->GetDuplicate(&self, false);
        card->Cancelable = true;
        self.AddCard(card);
        return card->ID;
    };
    struct Case {
        const char* name;
        Actions action;
        int value;
        std::function<void()> table;
        int target;
    };
    // For StoleFromTargetPlayer the value selects what is taken: the SUCCESS_TOKEN and CARD
    // constants stand for a token or a card, and another number, such as 30000, is an amount of
    // money.
    const std::vector<Case> cases = {
        {"a token from the only player who has some", Actions::StoleFromTargetPlayer, BryCard::SUCCESS_TOKEN,
         [&] {
             g.P(3).Successes = {50000, 70000};
         },
         3},
        {"a card from the one who holds the most", Actions::StoleFromTargetPlayer, BryCard::CARD,
         [&] {
             g.P(1).AddCard(MakeCard("X", Actions::Bet));
             g.P(2).AddCard(MakeCard("X", Actions::Bet));
             g.P(2).AddCard(MakeCard("Y", Actions::Bet));
         },
         2},
        {"half of the largest last income", Actions::TakeFromPlayerTargetLastIncomePercent, 0,
         [&] {
             g.P(1).LastMoneyAdded = 40000;
             g.P(2).LastMoneyAdded = 90000;
             g.P(3).LastMoneyAdded = 60000;
         },
         2},
        {"the largest, but guarded: the next", Actions::TakeFromPlayerTargetLastIncomePercent, 0,
         [&] {
             g.P(1).LastMoneyAdded = 40000;
             g.P(2).LastMoneyAdded = 90000;
             g.P(3).LastMoneyAdded = 60000;
             // Same incomes as in the case before, plus a counter card on player 2. The 90000 is
             // now out of reach and the next largest, 60000 at player 3, must be chosen.
             g.P(2).ActiveCards.push_back(MakeCard("Shield", Actions::CancelCardFromPlayer));
         },
         3},
        {"money from the richest", Actions::StoleFromTargetPlayer, 30000, [&] { g.P(1).Money = 900000; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one game, so what an earlier one left behind is wiped before `table`
        // sets up its own. The loop starts at 1 because player 0 is the one choosing; give()
        // empties that hand.
        for (int i = 1; i < 4; ++i) {
            BryPlayer& t = g.P(i);
            t.Successes.clear();
            t.Cards.clear();
            t.ActiveCards.clear();
            t.LastMoneyAdded = 0;
            t.Money = 150000;
        }
        const int id = give(c.action, c.value);
        c.table();
        const auto choice = StrongAi::ChooseCard(g.game, self, g.content);
        EXPECT_EQ(choice.cardID, id);
        EXPECT_EQ(choice.targetIndex, c.target);
    }
}

// Cards that wait for their moment, and the roulette card that never waits.
TEST(StrongAi, PlaysACardWhenItIsWorthIt) {
    const Spec plain{BoxTypes::Normal, 0};
    struct Case {
        const char* name;
        std::vector<Spec> road;
        Actions action;
        int value;
        bool plays;
    };
    const std::vector<Case> cases = {
        {"a jump onto a token",
         {plain, plain, plain, plain, {BoxTypes::RandomSuccess, 0}, plain},
         Actions::JumpToNextWantedBoardBox,
         0,
         true},
        {"no jump onto a bill",
         {plain, plain, plain, plain, {BoxTypes::Normal, -40000}, plain},
         Actions::JumpToNextWantedBoardBox,
         0,
         false},
        {"the next money boxes are bills: turned around", Repeat({BoxTypes::Normal, -30000}, 20),
         Actions::MakeTargetPlayerPayPercentForYou, 2, true},
        {"the next money boxes are gains: kept", Repeat({BoxTypes::Normal, 30000}, 20),
         Actions::MakeTargetPlayerPayPercentForYou, 2, false},
        {"a roulette card at once", Repeat(plain, 20), Actions::PayOnRouletteValue, 5000, true},
        {"a half income too small to take", Repeat(plain, 40), Actions::TakeFromPlayerTargetLastIncomePercent,
         0, false},
        {"a token for the married, unmarried", Repeat(plain, 40), Actions::WinSuccessBasedOnFamily, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForkRoad road(c.road, {}, {});
        Game g(road.Build());
        // Gives the last-income card something to take, but only 10000, where the target test used
        // 40000 and more. That case must keep the card because of the amount, not for lack of a
        // target.
        g.P(1).LastMoneyAdded = 10000;
        auto card = MakeCard("C", c.action, {c.value})->GetDuplicate(&g.P(0), false);
        g.P(0).AddCard(card);
        const auto choice = StrongAi::ChooseCard(g.game, g.P(0), g.content);
        EXPECT_EQ(choice.WantsCard(), c.plays);
        // The identifier is compared only when a card is expected, since a choice without a card
        // has none to match.
        if (c.plays) {
            EXPECT_EQ(choice.cardID, card->ID);
        }
    }
}

TEST(StrongAi, LevelsAreReadByName) {
    std::vector<AiDecisions::AiLevel> levels;
    std::string error;
    ASSERT_TRUE(AiDecisions::ParseAiLevels("strong,random", levels, error));
    EXPECT_EQ(levels, (std::vector<AiDecisions::AiLevel>{AiDecisions::AiLevel::Strong,
                                                         AiDecisions::AiLevel::Random}));
    ASSERT_TRUE(AiDecisions::ParseAiLevels("random", levels, error));
    // The same vector held two levels before this call, so a size of 1 shows that parsing replaces
    // the old content instead of adding to it.
    EXPECT_EQ(levels.size(), 1u);
    // Every entry between commas must be a known name, so a trailing or doubled comma fails the
    // whole text. Case counts too: "Strong" is refused although "strong" is accepted.
    for (const char* bad : {"", "strong,", "clever", "strong,,random", "Strong"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(AiDecisions::ParseAiLevels(bad, levels, error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_STREQ(AiDecisions::AiLevelName(AiDecisions::AiLevel::Strong), "strong");
}
