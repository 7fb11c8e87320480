// The loader and the checks on a board of thousands of forks whose identifiers lie far apart:
// everything is read and found, and a game can be played on it. (How long it takes is the
// model benchmark's question, not this test's.)
#include <gtest/gtest.h>

#include "large_board.h"
#include "model/bry_board.h"
#include "model/content_check.h"

TEST(LargeBoard, IsLoadedWholeAndCheckedWithSparseIdentifiers) {
    constexpr int kForks = 2000;
    constexpr int kStride = 1000;
    const LargeBoard generated = MakeLargeBoard(kForks, kStride);
    BoardLoadReport report;
    const auto board = BryBoard::LoadFrom(generated.text, "large", &report);
    ASSERT_NE(board, nullptr) << (report.refusals.empty() ? "" : report.refusals.front());
    EXPECT_TRUE(report.repairs.empty()) << report.repairs.front();
    ASSERT_EQ(static_cast<int>(board->Boxes.size()), generated.boxes);
    EXPECT_EQ(board->FirstBoxID, 1);
    EXPECT_EQ(board->GiveMeNewIDForBox(), generated.lastID + 1);

    // Every box is found by its identifier, and nothing between two identifiers.
    for (const auto& box : board->Boxes)
        ASSERT_EQ(board->GetBox(box->ID), box);
    EXPECT_EQ(board->GetBox(1 + kStride / 2), nullptr);
    EXPECT_EQ(board->GetBox(generated.lastID + 1), nullptr);
    // The join of the last fork is reached from the ends of both its roads.
    const auto& join = board->Boxes[board->Boxes.size() - 2];
    EXPECT_EQ(join->BoxType, BryBoardBox::BoxTypes::Payment);
    EXPECT_EQ(join->PrevIDs, (std::vector<int>{join->ID - 3 * kStride, join->ID - kStride}));

    EXPECT_TRUE(board->CheckPlayable().empty()) << board->CheckPlayable().front();
    BoardFigures figures;
    const auto problems = CheckBoardContent(*board, &figures);
    EXPECT_EQ(figures.forks, kForks);
    EXPECT_EQ(figures.paydays, kForks);
    EXPECT_EQ(figures.shortestRoad, 2 + kForks * 4);
    EXPECT_EQ(figures.longestRoad, 2 + kForks * 4);
    for (const auto& line : problems)
        ASSERT_EQ(line.find("side road"), std::string::npos) << line;
}
