// The generic turn model: boxes and identifiers, turn order and swaps, and the rule that an
// action is processed before it is recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/core/board.h"
#include "model/core/game.h"
#include "model/core/interned_text.h"
#include "model/core/small_block_pool.h"
#include "platform/engine/log.h"

using namespace BoardGameModel;

namespace {

std::shared_ptr<BoardBox> MakeBox(int id) {
    auto box = std::make_shared<BoardBox>();
    box->ID = id;
    return box;
}

// Notes who made it and what the turn's last action was while it was being processed.
class ProbeAction : public TurnAction {
  public:
    explicit ProbeAction(Game* game, std::string tag = "") : TurnAction(game), tag(std::move(tag)) {}
    void ProccessAction(Player* player) override {
        madeBy = player;
        // A null here means either that the player has no turn yet or that the turn has recorded
        // nothing. The value is taken during processing because the action itself is recorded
        // straight afterwards.
        lastSeen = player->CurrentTurn ? player->CurrentTurn->GetLastAction() : nullptr;
    }
    std::string DebugToString() const override { return tag; }
    std::string tag;
    Player* madeBy = nullptr;
    TurnAction* lastSeen = nullptr;
};

// A, B and C sit at positions 0, 1 and 2. InitGame starts no turn, so there is no current player
// until a test makes the first action.
struct ThreePlayers : ::testing::Test {
    void SetUp() override {
        for (const char* name : {"A", "B", "C"}) {
            auto p = std::make_shared<Player>();
            p->Name = name;
            game.AddPlayer(p);
        }
        game.InitGame();
    }
    // Spells the list order as one word, so a swap shows up as a changed string such as "CBA".
    std::string Order() const {
        std::string order;
        for (const auto& p : game.Players)
            order += p->Name;
        return order;
    }
    Game game;
};

}  // namespace

TEST(BoardTest, NewIdentifierIsOneAboveTheLargest) {
    Board board;
    EXPECT_EQ(board.GiveMeNewIDForBox(), 1);
    for (int id : {1, 2, 7})
        board.AddBox(MakeBox(id));
    EXPECT_EQ(board.GiveMeNewIDForBox(), 8);
    // Takes out 7, leaving 1 and 2. After 5 is added the answer is 6: it comes from the boxes now
    // present, not from a counter that remembers 7.
    board.Boxes.erase(board.Boxes.begin() + 2);  // a gap below the largest is not reused
    board.AddBox(MakeBox(5));
    EXPECT_EQ(board.GiveMeNewIDForBox(), 6);
}

TEST(BoardTest, GetBoxGivesTheFirstMatchOrNull) {
    Board board;
    auto first = MakeBox(3);
    board.AddBox(first);
    // AddBox accepts a repeated identifier, so the lookup has to settle which box wins: the
    // earlier one in the list.
    board.AddBox(MakeBox(3));
    EXPECT_EQ(board.GetBox(3), first);
    EXPECT_EQ(board.GetBox(4), nullptr);
    // An empty entry of the public list is no box, not a crash.
    board.Boxes.insert(board.Boxes.begin(), nullptr);
    EXPECT_EQ(board.GetBox(3), first);
    // The search for the largest identifier must step over the empty entry too: 3 is the largest,
    // so 4 is next.
    EXPECT_EQ(board.GiveMeNewIDForBox(), 4);
}

TEST(BoardTest, NextIdentifiersHaveNoDuplicatesAndABranchNeedsTwoDifferentOnes) {
    BoardBox box;
    EXPECT_EQ(box.GetNextsCount(), 0);
    box.RemoveNextID(5);  // nothing to remove from
    EXPECT_EQ(box.GetNextsCount(), 0);
    box.AddNextID(5);
    box.AddNextID(5);
    EXPECT_EQ(box.NextIDs, std::vector<int>{5});
    // Two calls with the same identifier left one link, and one link is no choice.
    EXPECT_FALSE(box.IsThereABranchNext());
    box.AddNextID(9);
    EXPECT_TRUE(box.IsThereABranchNext());
    box.AddNextID(2);
    box.RemoveNextID(9);
    // Removal keeps the order of the rest. That matters because a fork decision is used as a
    // position in NextIDs, so reordering would send a piece down another way.
    EXPECT_EQ(box.NextIDs, (std::vector<int>{5, 2}));
    box.AddPrevID(1);
    box.AddPrevID(1);
    box.AddPrevID(4);
    box.RemovePrevID(1);
    EXPECT_EQ(box.PrevIDs, std::vector<int>{4});
}

TEST(BoardTest, GenericBoardHasNoTextForm) {
    // The capture must exist before the call whose messages it counts.
    platform::LogCapture capture;
    auto board = Board::LoadFrom("{\"Boxes\": []}");
    // The text is not read, yet the caller gets an empty board rather than null; the single logged
    // error is the only sign of it.
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->Boxes.empty());
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 1);
}

TEST_F(ThreePlayers, SetPlayerOrderSwapsAndIgnoresPositionsOutsideTheList) {
    Player* a = game.Players[0].get();
    Player* c = game.Players[2].get();
    // The two players trade places and nobody else moves: ABC becomes CBA. Shifting the others
    // along would have given CAB.
    game.SetPlayerOrder(c, 0);
    EXPECT_EQ(Order(), "CBA");
    // With three players the valid positions are 0 to 2, so 3 is the first one past the end.
    game.SetPlayerOrder(a, 3);
    EXPECT_EQ(Order(), "CBA");
    game.SetPlayerOrder(a, -1);
    EXPECT_EQ(Order(), "CBA");
}

TEST_F(ThreePlayers, SetPlayerOrderWithAStrangerLogsAndChangesNothing) {
    platform::LogCapture capture;
    Player stranger;
    // Position 1 is valid here, so the refusal can only come from the player not being in the
    // list.
    game.SetPlayerOrder(&stranger, 1);
    EXPECT_EQ(Order(), "ABC");
    EXPECT_TRUE(capture.ContainsError("not in this game"));
}

TEST_F(ThreePlayers, FirstActionStartsTheTurnOfTheFirstPlayer) {
    EXPECT_EQ(game.GetCurrentPlayer(), nullptr);
    auto action = std::make_unique<ProbeAction>(&game);
    // The plain pointer is taken before the move, which leaves the unique_ptr empty. It stays
    // usable afterwards because the turn keeps the action.
    ProbeAction* probe = action.get();
    game.PlayerMadeAction(std::move(action));
    EXPECT_EQ(game.PlayerPlayingIndex, 0);
    EXPECT_EQ(probe->madeBy, game.Players[0].get());
    // Must stop the test on failure, since the next line goes through this pointer.
    ASSERT_NE(game.Players[0]->CurrentTurn, nullptr);
    EXPECT_EQ(game.Players[0]->CurrentTurn->GetLastAction(), probe);
}

TEST_F(ThreePlayers, AnActionDoesNotSeeItselfWhileItIsProcessed) {
    auto firstAction = std::make_unique<ProbeAction>(&game, "first");
    ProbeAction* first = firstAction.get();
    game.PlayerMadeAction(std::move(firstAction));
    // Had the action been recorded before it was processed, it would have found itself here
    // instead of null.
    EXPECT_EQ(first->lastSeen, nullptr);
    auto secondAction = std::make_unique<ProbeAction>(&game, "second");
    ProbeAction* second = secondAction.get();
    game.PlayerMadeAction(std::move(secondAction));
    EXPECT_EQ(second->lastSeen, first);
    // The turn writes a comma after each action, the last one included.
    EXPECT_EQ(game.Players[0]->CurrentTurn->DebugToString(), "first,second,");
}

TEST_F(ThreePlayers, EndingAnEmptyTurnStillFilesOneTurn) {
    Player& a = *game.Players[0];
    EXPECT_EQ(a.GetTurnsCount(), 0);
    // No action was made, so there is no open turn to close; an empty one is filed all the same.
    // The number of filed turns therefore counts rounds, not rounds with actions.
    a.EndTurn();
    EXPECT_EQ(a.GetTurnsCount(), 1);
    EXPECT_EQ(a.CurrentTurn, nullptr);
    EXPECT_TRUE(a.Turns[0]->TurnActions.empty());
    // EndTurn left CurrentTurn null, so this action has to open a new turn, which is filed at
    // index 1 behind the empty one.
    a.MakeAction(std::make_unique<ProbeAction>(&game));
    a.EndTurn();
    EXPECT_EQ(a.GetTurnsCount(), 2);
    EXPECT_EQ(a.Turns[1]->TurnActions.size(), 1u);
}

TEST_F(ThreePlayers, TurnsGoRoundAndComeBackToTheStarter) {
    // Without this first action there would be no current player, and the loop would read a name
    // through null.
    game.PlayerMadeAction(std::make_unique<ProbeAction>(&game));
    std::string seen;
    for (int i = 0; i < 3; ++i) {
        seen += game.GetCurrentPlayer()->Name;
        // The index goes 0, 1, 2 and back to 0. B and C make no action, yet each still ends with
        // one filed turn.
        game.PlayerEndedTurn();
    }
    EXPECT_EQ(seen, "ABC");
    EXPECT_EQ(game.GetCurrentPlayer()->Name, "A");
    for (const auto& p : game.Players)
        EXPECT_EQ(p->GetTurnsCount(), 1);
}

TEST(GameTest, AnActionWithNoPlayerToMakeItIsDropped) {
    platform::LogCapture capture;
    Game game;
    game.InitGame();
    // With an empty player list there is nobody to start a turn for, so the action is logged and
    // discarded and the current player stays null.
    game.PlayerMadeAction(std::make_unique<ProbeAction>(&game));
    EXPECT_EQ(game.GetCurrentPlayer(), nullptr);
    EXPECT_TRUE(capture.ContainsError("no players"));
}

TEST(SmallBlockPoolTest, BlocksAreDistinctWhileHeldAndLargeOnesStillWork) {
    std::vector<void*> held;
    for (int i = 0; i < 1500; ++i) {  // more than one chunk
        void* block = SmallBlockPool::Allocate(48);
        // Filling the whole block with a byte taken from its index, which repeats after 256
        // blocks, leaves a pattern that a later overlapping write would spoil.
        std::memset(block, i & 0xFF, 48);
        held.push_back(block);
    }
    // The copy keeps the order of allocation, which the sort below destroys and the pattern check
    // needs to match block i with its byte.
    const std::vector<void*> inOrder = held;
    std::sort(held.begin(), held.end());
    // Sorting puts equal addresses side by side, so finding no equal neighbours means that no
    // block was handed out twice.
    EXPECT_EQ(std::adjacent_find(held.begin(), held.end()), held.end());
    // The second size: its blocks are as distinct and do not mix with the first size's.
    std::vector<void*> second;
    for (int i = 0; i < 700; ++i) {
        void* block = SmallBlockPool::Allocate(SmallBlockPool::kLargeBlockSize);
        std::memset(block, 0x5A, SmallBlockPool::kLargeBlockSize);
        second.push_back(block);
    }
    // Both sizes are checked in one list, since an address given out once for each size would go
    // unnoticed in the separate lists.
    std::vector<void*> all = held;
    all.insert(all.end(), second.begin(), second.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    for (std::size_t i = 0; i < inOrder.size(); ++i)  // the small blocks were not overwritten
        EXPECT_EQ(*static_cast<unsigned char*>(inOrder[i]), static_cast<unsigned char>(i & 0xFF)) << i;
    // Each block goes back with the size it was requested with, so the two loops must not be
    // merged under one size.
    for (void* block : held)
        SmallBlockPool::Release(block, 48);
    for (void* block : second)
        SmallBlockPool::Release(block, SmallBlockPool::kLargeBlockSize);
    void* large = SmallBlockPool::Allocate(SmallBlockPool::kBlockSize + 1000);
    // Writes to the full length asked for, so a block shorter than the request would be overrun
    // here.
    std::memset(large, 0, SmallBlockPool::kBlockSize + 1000);
    SmallBlockPool::Release(large, SmallBlockPool::kBlockSize + 1000);
    // Turns and actions come from the pool and are destroyed through their base class.
    Game game;
    game.AddPlayer(std::make_shared<Player>());
    for (int i = 0; i < 100; ++i) {
        // A tag of 40 characters is too long for the in-place storage of the common string
        // libraries, so the derived destructor has to run to free it. With a single player, every
        // ended turn comes back to the same one.
        game.PlayerMadeAction(std::make_unique<ProbeAction>(&game, std::string(40, 'x')));
        game.PlayerEndedTurn();
    }
    EXPECT_EQ(game.Players[0]->GetTurnsCount(), 100);
}

TEST(InternedTextTest, EqualTextsAreEqualHoweverTheyWereMadeAndCopiesKeepTheirValue) {
    using BoardGameModel::InternedText;
    // Joined at run time, so its characters lie elsewhere than the literal's and equality cannot
    // come from a shared literal.
    std::string built = "CARD_";
    built += "STEAL_BIG_NAME";
    const InternedText a("CARD_STEAL_BIG_NAME");
    const InternedText b(built);
    InternedText c = a;
    EXPECT_TRUE(a == b);
    // Compares addresses, not characters: str() must return a reference to the kept string, since
    // a returned copy would have no address to take.
    EXPECT_EQ(&a.str(), &b.str());  // one kept string for both
    EXPECT_TRUE(c == "CARD_STEAL_BIG_NAME");
    EXPECT_TRUE(std::string("CARD_STEAL_BIG_NAME") == c);
    EXPECT_FALSE(a == InternedText("CARD_STEAL_SMALL_NAME"));
    // Assignment points c at another kept text. Changing the shared string in place would have
    // altered a and b as well.
    c = "other";
    EXPECT_EQ(c.str(), "other");
    EXPECT_EQ(a.str(), "CARD_STEAL_BIG_NAME");  // assigning a copy leaves the others alone
    EXPECT_TRUE(InternedText() == InternedText(""));
    EXPECT_TRUE(InternedText().empty());
    EXPECT_EQ("card " + a + "!", "card CARD_STEAL_BIG_NAME!");
}
