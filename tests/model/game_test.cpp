// The game session: moving pieces through forks, must-stop boxes and paydays, applying a box's
// actions, passing turns past players who have left, ranking, and the winner.
#include <gtest/gtest.h>

#include "model/turn_actions.h"
#include "model_fixtures.h"
#include "platform/engine/log.h"

namespace {

using BoxTypes = BryBoardBox::BoxTypes;

// 1 -> 2 (fork: main 3.., side 10..) ; main 3..9 and side 10..16 both end in GameOver boxes.
std::shared_ptr<BryBoard> ForkBoard() {
    auto board = std::make_shared<BryBoard>();
    auto add = [&](int id, std::vector<int> next, BoxTypes type = BoxTypes::Normal) {
        auto box = std::make_shared<BryBoardBox>();
        box->ID = id;
        box->NextIDs = std::move(next);
        box->BoxType = type;
        board->AddBox(box);
    };
    add(1, {2});
    add(2, {3, 10}, BoxTypes::DirectionChoose);
    for (int id = 3; id < 9; ++id)
        add(id, {id + 1});
    add(9, {}, BoxTypes::GameOver);
    for (int id = 10; id < 16; ++id)
        add(id, {id + 1});
    add(16, {}, BoxTypes::GameOverExtended);
    board->FirstBoxID = 1;
    return board;
}

struct OnePlayer : ::testing::Test {
    void Use(std::shared_ptr<BryBoard> b) {
        board = std::move(b);
        // The game deals from the pool SetPool made.
        game.CardsPool = PoolGame().CardsPool;
        game.lengthStartPoolCards = PoolGame().lengthStartPoolCards;
        game.SetBoard(board);
        game.AddPlayer(player);
        game.InitGame();
        game.SetTurnToNextPlayer();
    }
    std::shared_ptr<BryBoard> board;
    BryGame game;
    std::shared_ptr<BryPlayer> player = MakePlayer("A", 0);
};

}  // namespace

TEST_F(OnePlayer, StraightMove) {
    Use(StraightBoard(5));
    EXPECT_EQ(player->CurrentBox->ID, 1);  // a board set before joining puts the piece on its first box
    EXPECT_EQ(game.MovePlayer(player.get(), 3), 0);
    EXPECT_EQ(player->CurrentBox->ID, 4);
    EXPECT_EQ(player->LastMovementCount, 3);
    EXPECT_EQ(player->NextBox->ID, 5);
    EXPECT_EQ(player->Decision, -1);
}

TEST_F(OnePlayer, WaitsAtAForkAndGoesOnTheChosenWay) {
    Use(ForkBoard());
    EXPECT_EQ(game.MovePlayer(player.get(), 5), 5);
    EXPECT_EQ(player->CurrentBox->ID, 2);
    EXPECT_EQ(player->LastMovementCount, 0);
    player->Decision = 1;
    player->RemainingBoxesToMove = 5;
    EXPECT_EQ(game.ContinueMovingCurrentPlayer(), 0);
    EXPECT_EQ(player->CurrentBox->ID, 14);
    EXPECT_EQ(player->LastMovementCount, 5);
    EXPECT_EQ(player->Decision, -1);
}

TEST_F(OnePlayer, AWayThatDoesNotExistTakesTheMainRoad) {
    Use(ForkBoard());
    game.MovePlayer(player.get(), 1);
    player->Decision = 3;
    EXPECT_EQ(game.MovePlayer(player.get(), 2), 0);
    EXPECT_EQ(player->CurrentBox->ID, 4);
}

TEST_F(OnePlayer, MustStopBoxEndsTheMoveAndTheRestIsLost) {
    auto board = StraightBoard(10);
    board->GetBox(3)->Events = BryBoardBox::EventTypes::MustStop;
    Use(board);
    EXPECT_EQ(game.MovePlayer(player.get(), 6), 4);
    EXPECT_EQ(player->CurrentBox->ID, 3);
    EXPECT_EQ(player->LastMovementCount, 2);
}

TEST_F(OnePlayer, TheEndOfTheRoadKeepsTheDecision) {
    Use(StraightBoard(5));
    game.MovePlayer(player.get(), 4);
    EXPECT_EQ(player->CurrentBox->ID, 5);
    player->Decision = 1;
    EXPECT_EQ(game.MovePlayer(player.get(), 4), 0);
    EXPECT_EQ(player->CurrentBox->ID, 5);
    EXPECT_EQ(player->Decision, 1);
}

TEST_F(OnePlayer, APaydayPassedPaysButOneStoppedOnDoesNotDuringTheMove) {
    SetPool({MakeCard("X", BryCard::CardActions::Bet)});
    auto board = StraightBoard(10);
    board->GetBox(3)->BoxType = BoxTypes::Payment;
    Use(board);
    player->Profession = MakeProfession("Job", 40000);
    player->Money = 0;
    game.MovePlayer(player.get(), 3);  // over box 3 to box 4
    EXPECT_FLOAT_EQ(player->Money, 40000);
    EXPECT_EQ(player->Cards.size(), 1u);
    player->SetCurrentBox(board->GetBox(1));
    game.MovePlayer(player.get(), 2);  // onto box 3 with the last step
    EXPECT_FLOAT_EQ(player->Money, 40000);
    EXPECT_EQ(player->Cards.size(), 1u);
}

TEST_F(OnePlayer, BoxActionsRunInOrderAndAnnounceWhatWasHeldBack) {
    SetPool({MakeCard("X", BryCard::CardActions::Bet)});
    auto board = StraightBoard(5);
    auto box = board->GetBox(2);
    box->BoxType = BoxTypes::Payment;
    box->Money = -1000;
    box->BoxActions = {BryBoardBox::TurnActionTypes::Payment, BryBoardBox::TurnActionTypes::MoneyChange};
    Use(board);
    player->Profession = MakeProfession("Job", 40000);
    player->SetCurrentBox(box);
    player->hadPayOnRouletteValueCard = true;
    EventLog log;
    game.ProcessBoardBoxOnCurrentPlayer();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"money A 42000", "card A X", "money A -1000"}));
    ASSERT_NE(player->CurrentTurn, nullptr);
    EXPECT_EQ(player->CurrentTurn->DebugToString(), "Payment,MoneyChange,");
}

TEST(GameTest, TurnsSkipPlayersWhoHaveEnded) {
    Table t({"A", "B", "C"});
    t.P(1).EndedGame = true;
    EXPECT_EQ(t.Current().Name, "A");
    t.game.PlayerEndedTurn();
    EXPECT_EQ(t.Current().Name, "C");
    t.game.PlayerEndedTurn();
    EXPECT_EQ(t.Current().Name, "A");
    // Everybody ended: ten advances from index 0 land on index 1.
    t.P(0).EndedGame = t.P(2).EndedGame = true;
    t.game.PlayerPlayingIndex = 0;
    t.game.SetTurnToNextPlayer();
    EXPECT_EQ(t.game.PlayerPlayingIndex, 1);
    EXPECT_EQ(t.Current().Name, "B");
}

TEST(GameTest, EndOfTurnRanksThePlayerByMonetaryValue) {
    Table t({"A", "B", "C"});
    t.P(1).MonetaryValue = 400000;
    t.P(2).MonetaryValue = 150000;  // equal to A's after the turn, but later in turn order
    t.P(0).Money = 200000;
    t.P(0).Debt = 130000;
    t.P(0).House = MakeHouse("h", 10, 80000);
    t.game.PlayerEndedTurn();
    EXPECT_FLOAT_EQ(t.P(0).MonetaryValue, 150000);
    EXPECT_EQ(t.P(0).PositionInCurrentGame, 2);
    EXPECT_EQ(t.P(0).GetTurnsCount(), 1);
    EXPECT_EQ(t.Current().Name, "B");
    t.P(1).Money = 1;
    t.game.PlayerEndedTurn();
    EXPECT_EQ(t.P(1).PositionInCurrentGame, 3);
    // C ends level with A, who comes earlier in turn order and so ranks ahead.
    t.game.PlayerEndedTurn();
    EXPECT_FLOAT_EQ(t.P(2).MonetaryValue, 150000);
    EXPECT_EQ(t.P(2).PositionInCurrentGame, 2);
}

TEST(GameTest, TheWinnerIsTheHighestFinalFortune) {
    // Successes and shares count: the player the end of the game counts out highest is the winner.
    Table t({"A", "B", "C"});
    t.P(0).Money = 50000;
    t.P(0).Debt = 130000;
    t.P(0).House = MakeHouse("h", 10, 100000);
    t.P(0).Childs = {true, false};
    EXPECT_FLOAT_EQ(t.P(0).GetFinalMoneyResult(), 20000);
    t.P(1).Money = 10000;
    t.P(1).HasShares = true;
    t.P(1).SharesValue = 15000;
    t.P(2).Money = 1000;
    EXPECT_EQ(t.game.GetWinner(), &t.P(1));
    EXPECT_FLOAT_EQ(t.game.GetWinner()->GetFinalMoneyResult(), 25000);
}

TEST(GameTest, AWinnerTieGoesToTheEarlierPlayerAndStays) {
    Table t({"A", "B", "C"});
    t.P(0).Money = 22000;
    t.P(1).Money = 22000;
    t.P(2).Money = 1000;
    EXPECT_EQ(t.game.GetWinner(), &t.P(0));
    t.P(2).Money = 1e6;  // the winner is settled once
    EXPECT_EQ(t.game.GetWinner(), &t.P(0));
}

TEST(GameTest, ATableDeepInDebtStillHasAWinner) {
    Table t({"A", "B"});
    t.P(0).Debt = 3000000;
    t.P(1).Debt = 2000000;
    EXPECT_EQ(t.game.GetWinner(), &t.P(1));
}

TEST(GameTest, ActionsWithoutPlayersAreDropped) {
    platform::LogCapture capture;
    BryGame game;
    game.PlayerMadeAction(std::make_unique<TurnActionEndGame>(&game));
    EXPECT_TRUE(capture.ContainsError("CurrentPlayer non existant"));
}

TEST(GameTest, OrderAvailabilityAndIdentity) {
    Table t({"A", "B", "C", "D"});
    // The who-starts order for a first player drawn with identifier 2: 2, 3, 0, 1.
    const int firstId = 2;
    for (int id = 0; id < 4; ++id)
        t.game.SetPlayerOrder(t.game.GetPlayerWithID(id), ((id - firstId) % 4 + 4) % 4);
    std::string order;
    for (auto& p : t.game.Players)
        order += p->Name;
    EXPECT_EQ(order, "CDAB");
    EXPECT_EQ(t.game.GetPlayerWithID(0)->Name, "A");
    EXPECT_EQ(t.game.GetPlayerIndex(t.game.GetPlayerWithID(0)), 2);
    t.game.GetPlayerWithID(3)->EndedGame = true;
    const auto available = t.game.GetAvailablePlayers();
    ASSERT_EQ(available.size(), 3u);
    EXPECT_EQ(available[0]->Name, "C");
    EXPECT_EQ(available[1]->Name, "A");
}

TEST(GameTest, RestoredPlayersAreRelinkedToTheBoardsBoxes) {
    Table t({"A", "B"});
    auto copy = std::make_shared<BryBoardBox>(*t.board->GetBox(7));
    t.P(0).CurrentBox = copy;
    auto stray = std::make_shared<BryBoardBox>();
    stray->ID = 999;
    t.P(1).CurrentBox = stray;
    platform::LogCapture capture;
    t.game.ValidateAllPlayers();
    EXPECT_EQ(t.P(0).CurrentBox, t.board->GetBox(7));
    EXPECT_EQ(t.P(1).CurrentBox, t.board->GetFirstBox());
    EXPECT_TRUE(capture.ContainsError("box 999, which is not on the board"));
    t.game.SetAllPlayersToFirstBox();
    EXPECT_EQ(t.P(0).CurrentBox->ID, 1);
}

// The generic game and this one share one list of players, one board and one current player:
// code that knows only the generic game sees this game's table.
TEST(GameTest, TheGenericGameSeesThePlayersBoardAndTurnOfThisGame) {
    Table t({"A", "B", "C"});
    BryGame::GenericGame& generic = t.game;
    ASSERT_EQ(generic.Players.size(), 3u);
    ASSERT_EQ(generic.GetPlayers().size(), 3u);
    EXPECT_EQ(generic.Players[1].get(), &t.P(1));
    EXPECT_EQ(generic.CurrentBoard, t.board);
    EXPECT_EQ(generic.CurrentPlayer, &t.P(0));
    // Passing the turn through the generic game moves this game's turn, and the other way round.
    generic.PlayerEndedTurn();
    EXPECT_EQ(t.game.CurrentPlayer, &t.P(1));
    EXPECT_EQ(generic.CurrentPlayer, &t.P(1));
    t.game.PlayerEndedTurn();
    EXPECT_EQ(generic.GetCurrentPlayer(), &t.P(2));
    EXPECT_EQ(generic.PlayerPlayingIndex, 2);
    // A player added through the generic game starts on this game's first box.
    generic.AddPlayer(MakePlayer("D", 3));
    ASSERT_EQ(t.game.Players.size(), 4u);
    EXPECT_EQ(t.P(3).CurrentBox, t.board->GetFirstBox());
}

// 1 -> 2 (fork: main 3.., side 10..); the side road forks again at 14 (main 15.., side 30..).
TEST_F(OnePlayer, AContinuedMoveEndingOnASecondForkWaitsThereWithItsLastStep) {
    auto board = ForkBoard();
    board->GetBox(14)->BoxType = BoxTypes::OtherBifurcation;
    board->GetBox(14)->NextIDs = {15, 30};
    for (int id = 30; id < 33; ++id) {
        auto box = std::make_shared<BryBoardBox>();
        box->ID = id;
        box->NextIDs = {id + 1};
        board->AddBox(box);
    }
    auto end = std::make_shared<BryBoardBox>();
    end->ID = 33;
    end->BoxType = BoxTypes::GameOver;
    board->AddBox(end);
    Use(board);
    auto make = [&](auto action) { game.PlayerMadeAction(std::move(action)); };
    make(std::make_unique<TurnActionDiceRoulette>(&game, 5));
    make(std::make_unique<TurnActionMoveLastDiceResult>(&game));
    ASSERT_EQ(player->CurrentBox->ID, 2);
    ASSERT_EQ(player->RemainingBoxesToMove, 5);
    make(std::make_unique<TurnActionSelectSomething>(&game, 1));
    // 10, 11, 12, 13, and the fifth step onto the second fork does not count: the piece waits
    // there with one step, and the steps it remembers are those, not the five of the spin.
    EXPECT_EQ(game.ContinueMovingCurrentPlayer(), 1);
    EXPECT_EQ(player->CurrentBox->ID, 14);
    EXPECT_EQ(player->RemainingBoxesToMove, 1);
    EXPECT_EQ(player->LastMovementCount, 4);
    make(std::make_unique<TurnActionSelectSomething>(&game, 1));
    EXPECT_EQ(game.ContinueMovingCurrentPlayer(), 0);
    EXPECT_EQ(player->CurrentBox->ID, 30);
    EXPECT_EQ(player->RemainingBoxesToMove, 0);
}

// A fork passed in the middle of a continued move still takes the main road without asking.
TEST_F(OnePlayer, AContinuedMovePassingASecondForkTakesItsMainRoad) {
    auto board = ForkBoard();
    board->GetBox(12)->BoxType = BoxTypes::OtherBifurcation;
    board->GetBox(12)->NextIDs = {13, 30};
    auto side = std::make_shared<BryBoardBox>();
    side->ID = 30;
    side->BoxType = BoxTypes::GameOver;
    board->AddBox(side);
    Use(board);
    game.MovePlayer(player.get(), 5);
    player->Decision = 1;
    player->RemainingBoxesToMove = 5;
    EXPECT_EQ(game.ContinueMovingCurrentPlayer(), 0);
    EXPECT_EQ(player->CurrentBox->ID, 14);
    EXPECT_EQ(player->RemainingBoxesToMove, 0);
}

// A piece follows the board as it is now: each case moves once (so every lookup is ready), then
// changes the road between the piece and where it goes, and moves again from box 1.
TEST_F(OnePlayer, AMoveFollowsTheBoardAsItIsNowAfterChangesInPlace) {
    const struct {
        const char* name;
        void (*change)(BryBoard& board);
        int reached;
    } cases[] = {
        {"nothing changed", [](BryBoard&) {}, 5},
        {"a link changed", [](BryBoard& b) { b.GetBox(3)->NextIDs = {8}; }, 9},
        {"a box renumbered", [](BryBoard& b) { b.GetBox(4)->ID = 40; }, 3},
        {"a box replaced by another with its identifier",
         [](BryBoard& b) {
             auto other = std::make_shared<BryBoardBox>();
             other->ID = 4;
             other->NextIDs = {11};
             b.Boxes[3] = other;
         },
         11},
        {"a box given a stop", [](BryBoard& b) { b.GetBox(3)->Events = BryBoardBox::EventTypes::MustStop; },
         3},
        {"a box given a second way",
         [](BryBoard& b) {
             b.GetBox(2)->NextIDs = {3, 12};
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(StraightBoard(15));
        game.MovePlayer(player.get(), 4);
        player->CurrentBox = board->GetBox(1);
        c.change(*board);
        game.MovePlayer(player.get(), 4);
        ASSERT_NE(player->CurrentBox, nullptr);
        EXPECT_EQ(player->CurrentBox->ID, c.reached);
        EXPECT_EQ(player->CurrentBox, board->GetBox(c.reached));
        game.Players.clear();
    }
}
