// The checks behind --check-board and --check-content: the shipped content passes, and boards
// and catalogues that break a rule are reported with a line naming the fault.
#include <gtest/gtest.h>

#include <cstdlib>

#include "model/content_check.h"
#include "model_fixtures.h"

namespace {

using BoxTypes = BryBoardBox::BoxTypes;

// CAMINHOS_ASSETS wins whenever it is set, even to an empty text, because only a missing variable
// gives null. Without it the path is relative, so the tests must run from the directory that holds
// assets.
std::string Assets() {
    const char* dir = std::getenv("CAMINHOS_ASSETS");
    return dir ? dir : "assets";
}

// Start, career fork (way 0: 3 boxes to a must-stop Profession box; way 1: 4 branch boxes),
// a payday, and the end.
std::shared_ptr<BryBoard> SmallBoard() {
    auto board = std::make_shared<BryBoard>();
    // Hands back the stored box, so a call can go on to set fields that have no parameter here, as
    // box 5 does with its Events.
    auto add = [&](int id, BoxTypes type, std::vector<int> next, bool branch = false) {
        auto box = std::make_shared<BryBoardBox>();
        box->ID = id;
        box->BoxType = type;
        box->NextIDs = std::move(next);
        box->isPartOfABranch = branch;
        board->AddBox(box);
        return box;
    };
    add(1, BoxTypes::GameStart, {2});
    add(2, BoxTypes::EmployeeOrAcademic, {3, 10});
    add(3, BoxTypes::Normal, {4});
    add(4, BoxTypes::Normal, {5});
    // Way 0 runs 3, 4, 5 and way 1 runs 10, 11, 12. Both meet at payday 6, so nobody on way 0
    // reaches that payday without stopping at this box first.
    add(5, BoxTypes::Profession, {6})->Events = BryBoardBox::EventTypes::MustStop;
    add(10, BoxTypes::Payment, {11}, true);
    add(11, BoxTypes::Normal, {12}, true);
    add(12, BoxTypes::Normal, {6}, true);
    add(6, BoxTypes::Payment, {7});
    add(7, BoxTypes::GameOver, {});
    board->FirstBoxID = 1;
    return board;
}

}  // namespace

TEST(ContentCheckTest, ShippedBoardIsPlayableAndKeepsTheShippedRules) {
    BoardLoadReport report;
    auto board = BryBoard::LoadFromFile(Assets() + "/board/board.json", &report);
    ASSERT_NE(board, nullptr) << Joined(report.refusals);
    EXPECT_TRUE(report.repairs.empty()) << Joined(report.repairs);
    EXPECT_TRUE(board->CheckPlayable().empty()) << Joined(board->CheckPlayable());
    BoardFigures figures;
    // The second call runs only when the expectation fails, to print the problems. The figures are
    // filled by the first call, so the lines below depend on it.
    EXPECT_TRUE(CheckBoardContent(*board, &figures).empty()) << Joined(CheckBoardContent(*board));
    EXPECT_EQ(figures.boxes, static_cast<int>(board->Boxes.size()));
    EXPECT_GT(figures.forks, 0);
}

TEST(ContentCheckTest, CareerRulesOnASmallBoard) {
    auto board = SmallBoard();
    // Ten boxes: identifiers 1 to 7 on the main road and 10 to 12 on the side road.
    auto problems = CheckBoardContent(*board);
    // Size and variety rules fire for a board this small; the career and side-road rules hold.
    EXPECT_TRUE(Has(problems, "the board has 10 boxes")) << Joined(problems);
    EXPECT_FALSE(Has(problems, "before the player has a career")) << Joined(problems);
    EXPECT_FALSE(Has(problems, "side road")) << Joined(problems);

    // An empty flag set takes MustStop off the Profession box, so a piece could pass it without
    // stopping.
    board->GetBox(5)->Events = BryBoardBox::EventTypes{};
    // Box 3 lies between the fork and the Profession box, so a tax there is met without a career.
    // Payday 10 on the other way must stay unreported, which shows that the rule treats the two
    // ways differently.
    board->GetBox(3)->BoxType = BoxTypes::Taxes;
    problems = CheckBoardContent(*board);
    EXPECT_TRUE(Has(problems, "box 5 (Profession) is not a MustStop box")) << Joined(problems);
    EXPECT_TRUE(Has(problems, "box 3 (Taxes) can be reached before the player has a career"))
        << Joined(problems);
    EXPECT_FALSE(Has(problems, "box 10 (Payment) can be reached")) << Joined(problems);
}

TEST(ContentCheckTest, SideRoadsAndForkSpacing) {
    auto board = SmallBoard();
    // Counting from box 10, the side road stops at the first unmarked box, so its length is 1 and
    // box 11 becomes the place where it joins. The main road runs 3, 4, 5, 6, 7 and never meets
    // 11.
    board->GetBox(11)->isPartOfABranch = false;  // the side road now ends after one box
    auto problems = CheckBoardContent(*board);
    EXPECT_TRUE(Has(problems, "its side road has 1 boxes")) << Joined(problems);
    EXPECT_TRUE(Has(problems, "joins box 11, which its main road does not reach")) << Joined(problems);

    // A fresh board, so that the faults made above do not mix with the next ones.
    board = SmallBoard();
    board->GetBox(3)->BoxType = BoxTypes::DirectionChoose;  // a second fork right after the first
    // Way 1 now leads straight to box 6, which is not marked as part of a branch and so cannot
    // start a side road.
    board->GetBox(3)->NextIDs = {4, 6};
    problems = CheckBoardContent(*board);
    EXPECT_TRUE(Has(problems, "box 2 (EmployeeOrAcademic) is only 1 boxes before box 3 (DirectionChoose)"))
        << Joined(problems);
    EXPECT_TRUE(Has(problems, "box 3 (DirectionChoose): its way 1 (box 6) must start a side road"))
        << Joined(problems);
}

TEST(ContentCheckTest, CatalogueRulesAgainstTheBoard) {
    auto board = BryBoard::LoadFromFile(Assets() + "/board/board.json");
    auto content = GameScriptedContent::LoadFromFile(Assets() + "/catalogue.json");
    ASSERT_NE(board, nullptr);
    ASSERT_NE(content, nullptr);
    // The untouched catalogue must pass first; otherwise the problems found below could not be put
    // down to the edits.
    EXPECT_TRUE(CheckCatalogue(*content, board.get()).empty());

    std::swap(content->Professions[0], content->Professions[1]);
    // One swap breaks both halves of the card rule: positions 0 to 9 must hold PayOnRouletteValue
    // cards and later positions must not.
    std::swap(content->Cards[3], content->Cards[12]);
    // Equal bounds leave the house no price range, and that is enough to be reported.
    content->Houses[2]->CostMax = content->Houses[2]->CostMin;
    content->Bifurcations.pop_back();
    content->GameColors.erase(content->GameColors.begin() + 2);
    const auto problems = CheckCatalogue(*content, board.get());
    EXPECT_TRUE(Has(problems, "the profession at position 0 must be \"Employee\"")) << Joined(problems);
    EXPECT_TRUE(Has(problems, "card 3 (\"CARD_STEAL_BIG_NAME\") is not a PayOnRouletteValue card"))
        << Joined(problems);
    EXPECT_TRUE(
        Has(problems, "card 12 (\"CARD_ROULETTE_4_NAME\") is a PayOnRouletteValue card after the first ten"))
        << Joined(problems);
    EXPECT_TRUE(Has(problems, "house 2 (\"Chalet\")")) << Joined(problems);
    EXPECT_TRUE(Has(problems, "shows the fork texts 5, which the catalogue does not have"))
        << Joined(problems);
    EXPECT_TRUE(Has(problems, "no colour named Payment for its box type")) << Joined(problems);

    // Only the title key of box 1 is known, so its text key must be reported while the title key
    // must not.
    std::set<std::string> keys = {"BOX_START_TITLE"};
    const auto missing = CheckLanguageKeys(*board, *content, keys);
    EXPECT_TRUE(Has(missing, "box 1 \"Text\" uses the language key BOX_START_TEXT")) << Joined(missing);
    EXPECT_FALSE(Has(missing, "BOX_START_TITLE,")) << Joined(missing);
}
