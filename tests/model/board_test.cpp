// The board's text form: the box type replacement, event flags, predecessors and first box, and
// the refusal of texts that cannot be played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/bry_board.h"
#include "platform/engine/log.h"

namespace {

using BoxTypes = BryBoardBox::BoxTypes;

// A board text from box objects written without their braces.
std::string BoardText(const std::vector<std::string>& boxes, const std::string& head = "") {
    std::string text = "{" + head + "\"Boxes\": [";
    for (std::size_t i = 0; i < boxes.size(); ++i)
        text += (i ? ", {" : "{") + boxes[i] + "}";
    return text + "]}";
}

// Three boxes in a row ending in a GameOver box, with box 1 written as given.
std::string WithFirstBox(const std::string& first) {
    return BoardText({first, R"("ID": 2, "NextIDs": [3])", R"("ID": 3, "BoxType": "GameOver")"});
}

std::shared_ptr<BryBoard> LoadQuietly(const std::string& text, std::vector<std::string>* problems = nullptr) {
    platform::LogCapture capture;
    return BryBoard::LoadFrom(text, "test-board", problems);
}

}  // namespace

TEST(BryBoardTest, BoxTypesAreReadByWholeQuotedName) {
    auto board = LoadQuietly(BoardText({R"("ID": 1, "NextIDs": [2], "BoxType": "HomeRebuy")",
                                        R"("ID": 2, "NextIDs": [3], "BoxType": "Home")",
                                        R"("ID": 3, "NextIDs": [4], "BoxType": 11)",
                                        R"("ID": 4, "BoxType": "GameOverExtended")"}));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetBox(1)->BoxType, BoxTypes::HomeRebuy);
    EXPECT_EQ(board->GetBox(2)->BoxType, BoxTypes::Home);
    EXPECT_EQ(board->GetBox(3)->BoxType, BoxTypes::Taxes);
    EXPECT_EQ(board->GetBox(4)->BoxType, BoxTypes::GameOverExtended);
}

TEST(BryBoardTest, EventsAreRebuiltFromTheirNames) {
    auto board =
        LoadQuietly(BoardText({R"("ID": 1, "NextIDs": [2], "EventsList": ["MustStop", "ThrowAgain"])",
                               R"("ID": 2, "NextIDs": [3], "EventsList": ["MustStop", "Unheard"])",
                               R"("ID": 3, "BoxType": "GameOver", "Events": 8, "EventsList": [])"}));
    ASSERT_NE(board, nullptr);
    const auto& one = *board->GetBox(1);
    EXPECT_EQ(static_cast<int>(one.Events), 24);
    EXPECT_TRUE(one.HasEvent(BryBoardBox::EventTypes::MustStop));
    EXPECT_FALSE(one.HasEvent(BryBoardBox::EventTypes::MustStop | BryBoardBox::EventTypes::SkipNextTurn));
    EXPECT_EQ(static_cast<int>(board->GetBox(2)->Events), 8);
    EXPECT_EQ(static_cast<int>(board->GetBox(3)->Events), 0);
}

TEST(BryBoardTest, PredecessorsAreCompletedAndTheFirstBoxIsTheFirstListed) {
    auto board =
        LoadQuietly(BoardText({R"("ID": 1, "NextIDs": [2, 3], "BoxType": "DirectionChoose")",
                               R"("ID": 2, "NextIDs": [4], "PrevIDs": [1])", R"("ID": 3, "NextIDs": [4])",
                               R"("ID": 4, "BoxType": "GameOver", "LastBoxID": 4)"},
                              R"("FirstBoxID": 99, "LastBoxID": 77, )"));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetBox(4)->PrevIDs, (std::vector<int>{2, 3}));
    EXPECT_EQ(board->GetBox(2)->PrevIDs, std::vector<int>{1});
    EXPECT_EQ(board->GetBox(3)->PrevIDs, std::vector<int>{1});
    EXPECT_TRUE(board->GetBox(1)->PrevIDs.empty());
    EXPECT_EQ(board->FirstBoxID, 1);
    EXPECT_EQ(board->GetFirstBox(), board->Boxes.front());
    EXPECT_EQ(board->LastBoxID, 77);
}

TEST(BryBoardTest, AbsentMembersKeepTheirDefaults) {
    BryBoardBox fresh;
    EXPECT_EQ(fresh.BezierPointIndex, -1);
    auto board = LoadQuietly(
        WithFirstBox(R"("ID": 1, "NextIDs": [2], "Money": -2500, "Title": "T", "BoxActions": [4])"));
    ASSERT_NE(board, nullptr);
    const auto& box = *board->GetBox(2);
    EXPECT_EQ(box.BezierPointIndex, -1);
    EXPECT_EQ(box.BoxType, BoxTypes::Normal);
    EXPECT_EQ(box.Money, 0);
    EXPECT_TRUE(box.BoxActions.empty());
    EXPECT_EQ(board->GetBox(1)->Money, -2500);
    EXPECT_EQ(board->GetBox(1)->BoxActions,
              std::vector<BryBoardBox::TurnActionTypes>{BryBoardBox::TurnActionTypes::MoneyChange});
}

TEST(BryBoardTest, WrittenBoxReadsBackTheSame) {
    BryBoardBox box;
    box.ID = 12;
    box.NextIDs = {13, 40};
    box.PrevIDs = {11};
    box.isPartOfABranch = true;
    box.BoxType = BoxTypes::FamilyOrNot;
    box.MoneyMin = 3;
    box.Money = -7000;
    box.EventsList = {"MustStop"};
    box.Events = BryBoardBox::EventTypes::MustStop;
    box.Title = "t";
    box.Text = "x";
    box.BezierPointIndex = 88;
    box.BoxActions = {BryBoardBox::TurnActionTypes::Payment};
    const platform::Json written = box;
    const BryBoardBox back = written.get<BryBoardBox>();
    EXPECT_EQ(platform::Json(back), written);
}

// Each text breaks one rule; the loader refuses it with a line that names the fault.
struct Refusal {
    const char* name;
    std::string text;
    const char* expected;
};

class BryBoardRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(BryBoardRefusalTest, IsRefusedWithALineNamingTheFault) {
    const Refusal& refusal = GetParam();
    platform::LogCapture capture;
    std::vector<std::string> problems;
    auto board = BryBoard::LoadFrom(refusal.text, "test-board", &problems);
    EXPECT_EQ(board, nullptr);
    ASSERT_FALSE(problems.empty());
    bool found = false;
    for (const auto& line : problems)
        found = found || line.find(refusal.expected) != std::string::npos;
    EXPECT_TRUE(found) << "first problem: " << problems.front();
    // The caller took the problems; without a list they go to the log, named by the source.
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 0);
    EXPECT_EQ(BryBoard::LoadFrom(refusal.text, "test-board", nullptr), nullptr);
    EXPECT_TRUE(capture.ContainsError(std::string("test-board: ") + problems.front()));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BryBoardRefusalTest,
    ::testing::Values(
        Refusal{"NotJson", "{\"Boxes\": [", "not valid JSON"},
        Refusal{"NotAnObject", "[1, 2]", "must be a JSON object"},
        Refusal{"NoBoxList", "{\"FirstBoxID\": 1}", "no \"Boxes\" list"},
        Refusal{"EmptyBoxList", "{\"Boxes\": []}", "no boxes"},
        Refusal{"DanglingNext", WithFirstBox(R"("ID": 1, "NextIDs": [9])"), "box 1 (Normal) leads to box 9"},
        Refusal{"DuplicateIdentifier",
                BoardText({R"("ID": 1, "NextIDs": [2])", R"("ID": 2, "NextIDs": [3])",
                           R"("ID": 2, "NextIDs": [3])", R"("ID": 3, "BoxType": "GameOver")"}),
                "box 2 appears twice"},
        Refusal{"IdentifierZero", WithFirstBox(R"("ID": 0, "NextIDs": [2])"), "identifiers start at 1"},
        Refusal{"DeadEndThatIsNotAnEnd",
                BoardText({R"("ID": 1, "NextIDs": [2])", R"("ID": 2, "BoxType": "Payment")"}),
                "box 2 (Payment) ends the road but is not a GameOver"},
        Refusal{"ForkThatIsNotADirectionBox",
                BoardText({R"("ID": 1, "NextIDs": [2, 3])", R"("ID": 2, "NextIDs": [3])",
                           R"("ID": 3, "BoxType": "GameOver")"}),
                "box 1 (Normal) has 2 ways on"},
        Refusal{"LoopWithoutAnEnd",
                BoardText({R"("ID": 1, "NextIDs": [2])", R"("ID": 2, "NextIDs": [3])",
                           R"("ID": 3, "NextIDs": [2])", R"("ID": 4, "BoxType": "GameOver")"}),
                "box 1 has no way on that reaches a GameOver box"},
        Refusal{"TitleThatIsABoxTypeName", WithFirstBox(R"("ID": 1, "NextIDs": [2], "Title": "Payment")"),
                "box 1 \"Title\" is \"Payment\", a box type name"},
        Refusal{"EventNameThatIsABoxTypeName",
                WithFirstBox(R"("ID": 1, "NextIDs": [2], "EventsList": ["Home"])"),
                "box 1 \"EventsList\" is \"Home\""},
        Refusal{"QuotedNameInsideAText",
                WithFirstBox(R"("ID": 1, "NextIDs": [2], "Text": "a \"Home\" b\"Home")"),
                "replacing the quoted box type names breaks the text"},
        Refusal{"UnknownBoxTypeName", WithFirstBox(R"("ID": 1, "NextIDs": [2], "BoxType": "Hoem")"),
                "\"BoxType\" \"Hoem\" is not a box type"},
        Refusal{"BoxTypeOutOfRange", WithFirstBox(R"("ID": 1, "NextIDs": [2], "BoxType": 25)"),
                "\"BoxType\" must be a box type name or a number"},
        Refusal{"ActionThatNeedsAValue", WithFirstBox(R"("ID": 1, "NextIDs": [2], "BoxActions": [0])"),
                "lists the action DiceRoulette"},
        Refusal{"FamilyGrowInBoxActions", WithFirstBox(R"("ID": 1, "NextIDs": [2], "BoxActions": [10])"),
                "lists the action FamilyGrow"},
        Refusal{"ActionOutOfRange", WithFirstBox(R"("ID": 1, "NextIDs": [2], "BoxActions": [12])"),
                "not a turn action type"},
        Refusal{"WrongTypedMember", WithFirstBox(R"("ID": 1, "NextIDs": "2")"),
                "box 1: \"NextIDs\" must be a list of whole numbers"},
        Refusal{"FractionalIdentifier", WithFirstBox(R"("ID": 1.5, "NextIDs": [2])"),
                "\"ID\" must be a whole number"},
        Refusal{"HugeNumber", WithFirstBox(R"("ID": 1, "NextIDs": [2], "Money": 1e300)"),
                "\"Money\" must be a whole number"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(BryBoardTest, LookupsFollowBoxesAddedAndChangedInPlace) {
    BryBoard board;
    auto a = std::make_shared<BryBoardBox>();
    a->ID = 4;
    board.AddBox(a);
    EXPECT_EQ(board.GetBox(4), a);
    EXPECT_EQ(board.GetBox(5), nullptr);
    auto b = std::make_shared<BryBoardBox>();
    b->ID = 5;
    board.AddBox(b);
    EXPECT_EQ(board.GetBox(5), b);
    a->ID = 9;  // renumbered in place
    EXPECT_EQ(board.GetBox(4), nullptr);
    EXPECT_EQ(board.GetBox(9), a);
    EXPECT_EQ(board.GiveMeNewIDForBox(), 10);
    auto far = std::make_shared<BryBoardBox>();
    far->ID = 2000000000;
    board.AddBox(far);
    EXPECT_EQ(board.GetBox(2000000000), far);
}

TEST(BryBoardTest, MissingFileIsOneProblem) {
    platform::LogCapture capture;
    std::vector<std::string> problems;
    EXPECT_EQ(BryBoard::LoadFromFile("/nonexistent/board.json", &problems), nullptr);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(BryBoard::LoadFromFile("/nonexistent/board.json"), nullptr);
    EXPECT_TRUE(capture.ContainsError("/nonexistent/board.json: cannot open"));
}
