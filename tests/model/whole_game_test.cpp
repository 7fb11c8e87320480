// Whole games through the model on the shipped board and catalogue, with the computer player's
// decisions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/turn_actions.h"
#include "model/whole_game.h"
#include "platform/engine/log.h"

namespace {

std::string Assets() {
    const char* dir = std::getenv("CAMINHOS_ASSETS");
    return dir ? dir : "assets";
}

struct ShippedContent : ::testing::Test {
    void SetUp() override {
        board = BryBoard::LoadFromFile(Assets() + "/board/board.json");
        content = GameScriptedContent::LoadFromFile(Assets() + "/catalogue.json");
        ASSERT_NE(board, nullptr);
        ASSERT_NE(content, nullptr);
        content->FixProfessionTaxes();
    }
    std::shared_ptr<BryBoard> board;
    std::shared_ptr<GameScriptedContent> content;
};

}  // namespace

TEST_F(ShippedContent, FourPlayersPlayToTheEndAndOneWins) {
    platform::LogCapture capture;
    for (const bool offers : {false, true}) {
        for (int game = 0; game < 25; ++game) {
            PlayThroughOptions options;
            options.index = game;
            options.playOffers = offers;
            PlayThroughResult result = PlayRandomGame(*content, board, options);
            ASSERT_TRUE(result.finished) << "game " << game;
            ASSERT_NE(result.game, nullptr);
            BryPlayer* winner = result.game->GetWinner();
            ASSERT_NE(winner, nullptr);
            EXPECT_EQ(result.game->GetPlayerIndex(winner), result.winnerIndex);
            ASSERT_EQ(result.game->Players.size(), 4u);
            for (const auto& p : result.game->Players) {
                EXPECT_TRUE(p->EndedGame);
                EXPECT_TRUE(BryBoardBox::IsGameOverType(p->CurrentBox->BoxType)) << p->DebugToString();
                EXPECT_GE(p->Money, 0.0f);
                ASSERT_NE(p->Profession, nullptr) << p->DebugToString();
                EXPECT_GE(p->PositionInCurrentGame, 1);
                EXPECT_LE(p->PositionInCurrentGame, 4);
                // The board's length keeps a game between 15 and 60 turns a player.
                EXPECT_GE(p->GetTurnsCount(), 15);
                EXPECT_LE(p->GetTurnsCount(), 60);
                // The crowned winner has the highest final fortune, the total the end of the game shows.
                EXPECT_LE(p->GetFinalMoneyResult(), winner->GetFinalMoneyResult());
                EXPECT_EQ(p->CurrentTurn, nullptr);
            }
            // Every piece waited at each of the board's six forks once, and the way it took is known.
            ASSERT_EQ(result.forkChoices.size(), 4u);
            for (const auto& choices : result.forkChoices) {
                EXPECT_EQ(choices.size(), 6u);
                for (const ForkChoice& choice : choices) {
                    EXPECT_TRUE(BryBoardBox::IsDirectionType(board->GetBox(choice.forkBoxID)->BoxType));
                    EXPECT_TRUE(choice.way == 0 || choice.way == 1);
                }
            }
        }
    }
    // A played game logs no error (a card played against a player with nothing to take, which
    // the computer player does without looking, is a warning).
    for (const auto& line : capture.Lines())
        EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
}

TEST_F(ShippedContent, NoHouseIsReplacedWithoutBeingSold) {
    // Buying a house while owning one replaces it for nothing: the board may offer a house only
    // to a player who has none, or together with the sale of the one it has (a rebuy box).
    platform::LogCapture capture;
    for (int game = 0; game < 50; ++game) {
        PlayThroughOptions options;
        options.index = game;
        PlayThroughResult result = PlayRandomGame(*content, board, options);
        ASSERT_TRUE(result.finished);
        for (const auto& p : result.game->Players) {
            bool owns = false;
            int bought = 0;
            for (const auto& turn : p->Turns) {
                for (const auto& action : turn->TurnActions) {
                    const auto* home = dynamic_cast<const TurnActionHome*>(action.get());
                    if (!home)
                        continue;
                    if (home->House) {
                        EXPECT_FALSE(owns)
                            << p->Name << " bought " << home->House->ID << " while owning a house";
                        ++bought;
                    }
                    if (!home->NoHouseChosen)
                        owns = home->House != nullptr;
                }
            }
            EXPECT_GE(bought, 1) << p->Name;
        }
    }
}

// The computer player of each seat plays it: the strong one at a table of its own makes no
// move the model refuses (no card against a player with nothing to take, no house it cannot
// name), and at a mixed table the seats cycle through the levels given.
TEST_F(ShippedContent, EachSeatPlaysWithItsOwnComputerPlayer) {
    using AiDecisions::AiLevel;
    {
        platform::LogCapture capture;
        for (int game = 0; game < 20; ++game) {
            PlayThroughOptions options;
            options.index = game;
            options.levels = {AiLevel::Strong};
            PlayThroughResult result = PlayRandomGame(*content, board, options);
            ASSERT_TRUE(result.finished) << "game " << game;
            EXPECT_EQ(result.levels, std::vector<AiLevel>(4, AiLevel::Strong));
            for (const auto& p : result.game->Players) {
                ASSERT_NE(p->Profession, nullptr) << p->DebugToString();
                // The accidents of the road cost far more than the insurance.
                EXPECT_TRUE(p->HasInsurance) << p->DebugToString();
            }
        }
        EXPECT_EQ(capture.Count(platform::LogLevel::Error), 0);
        for (const auto& line : capture.Lines())
            EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
    }
    PlayThroughOptions options;
    options.players = 3;
    options.levels = {AiLevel::Strong, AiLevel::Random};
    PlayThroughResult result = PlayRandomGame(*content, board, options);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.levels, (std::vector<AiLevel>{AiLevel::Strong, AiLevel::Random, AiLevel::Strong}));
    // The random player never buys insurance.
    EXPECT_FALSE(result.game->Players[1]->HasInsurance);
}

// A board that loads but on which no game can be played (a fork of plain boxes, an end that is
// no GameOver box) starts no game.
TEST_F(ShippedContent, NoGameOnABoardThatCannotBePlayed) {
    platform::LogCapture capture;
    const auto unplayable = BryBoard::LoadFrom(
        R"({"Boxes": [{"ID": 1, "NextIDs": [2, 3]}, {"ID": 2, "NextIDs": [4]}, {"ID": 3, "NextIDs": [4]}, {"ID": 4}]})");
    ASSERT_NE(unplayable, nullptr);
    const PlayThroughResult result = PlayRandomGame(*content, unplayable);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(result.turns, 0);
    EXPECT_EQ(result.game, nullptr);
    EXPECT_TRUE(capture.ContainsError("a game cannot be played on the board: box 1 (Normal) has 2 ways on"));
}
