// The board's text form: the box type replacement, event flags, predecessors and first box; the
// repairs the loader makes and says; the few texts it refuses; and, apart from loading, whether a
// game can be played on a board.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/bry_board.h"
#include "model_fixtures.h"
#include "platform/engine/log.h"

namespace {

using BoxTypes = BryBoardBox::BoxTypes;
using EventTypes = BryBoardBox::EventTypes;
using TurnActionTypes = BryBoardBox::TurnActionTypes;

// A board text from box objects written without their braces.
std::string BoardText(const std::vector<std::string>& boxes, const std::string& head = "") {
    // The head goes straight after the opening brace, so a head that isn't empty must end with its
    // own comma, as in "FirstBoxID": 99, "LastBoxID": 77, followed by the box list.
    std::string text = "{" + head + "\"Boxes\": [";
    // The separator belongs to the box after it: the first gets a bare opening brace, the later
    // ones a comma before theirs. An empty vector skips the loop and gives a board text with an
    // empty box list.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        text += (i ? ", {" : "{") + boxes[i] + "}";
    return text + "]}";
}

// Three boxes in a row ending in a GameOver box, with box 1 written as given.
std::string WithFirstBox(const std::string& first) {
    // Boxes 2 and 3 already form a road to a GameOver end, so a test with box 1 leading to 2 has
    // one odd thing in it, the one it wrote itself. Box 2 carries only its identifier and its way
    // on, which also makes it the example of a box left at its defaults.
    return BoardText({first, R"("ID": 2, "NextIDs": [3])", R"("ID": 3, "BoxType": "GameOver")"});
}

// The report is kept beside the board so that a failed assertion can print why the board is null
// or what was mended.
struct Loaded {
    std::shared_ptr<BryBoard> board;
    BoardLoadReport report;
};

// A report is passed on each call here, so the loader's lines end up in it and not in the log.
// Tests that want the logged form call BryBoard::LoadFrom themselves with a null report.
Loaded Load(const std::string& text) {
    Loaded loaded;
    loaded.board = BryBoard::LoadFrom(text, "test-board", &loaded.report);
    return loaded;
}

}  // namespace

// The documents of the board's own description load as it says, whether or not a game could be
// played on them: none of these three has a GameOver end.
TEST(BryBoardTest, BoxTypesAreReadByWholeQuotedName) {
    // "HomeRebuy" begins with "Home", so a replacement that ignored the quotes would spoil the
    // longer name. Box 3 gives its type as a number and box 4 gives none, which covers the three
    // ways a type can stand in the text.
    const auto loaded = Load(BoardText({R"("ID": 1, "NextIDs": [2], "BoxType": "HomeRebuy")",
                                        R"("ID": 2, "NextIDs": [3], "BoxType": "Home")",
                                        R"("ID": 3, "NextIDs": [4], "BoxType": 11)", R"("ID": 4)"}));
    ASSERT_NE(loaded.board, nullptr) << Joined(loaded.report.refusals);
    // Types given by name, by number or not at all are all ordinary input, so none of them may
    // count as a repair.
    EXPECT_TRUE(loaded.report.repairs.empty()) << Joined(loaded.report.repairs);
    EXPECT_EQ(loaded.board->GetBox(1)->BoxType, BoxTypes::HomeRebuy);
    EXPECT_EQ(loaded.board->GetBox(2)->BoxType, BoxTypes::Home);
    EXPECT_EQ(loaded.board->GetBox(3)->BoxType, BoxTypes::Taxes);
    EXPECT_EQ(loaded.board->GetBox(4)->BoxType, BoxTypes::Normal);
}

TEST(BryBoardTest, EventsAreRebuiltFromTheirNames) {
    // Box 1 has two known names, box 2 a known and an unknown one, and box 3 a number that
    // contradicts its empty list.
    const auto loaded =
        Load(BoardText({R"("ID": 1, "NextIDs": [2], "EventsList": ["MustStop", "ThrowAgain"])",
                        R"("ID": 2, "NextIDs": [3], "EventsList": ["MustStop", "Unheard"])",
                        R"("ID": 3, "Events": 8, "EventsList": [])"}));
    ASSERT_NE(loaded.board, nullptr) << Joined(loaded.report.refusals);
    const auto& one = *loaded.board->GetBox(1);
    // MustStop is 8 and ThrowAgain is 16, so the two names together give 8 + 16 = 24. The text
    // holds no "Events" number for this box; the flags come from the names alone.
    EXPECT_EQ(static_cast<int>(one.Events), 24);
    EXPECT_TRUE(one.HasEvent(EventTypes::MustStop));
    // A combined mask asks for all of its flags. The box has MustStop but not SkipNextTurn, so
    // sharing one flag is not enough.
    EXPECT_FALSE(one.HasEvent(EventTypes::MustStop | EventTypes::SkipNextTurn));
    // The unknown name adds no flag, which leaves the 8 of MustStop, yet the name itself stays in
    // the list as it was written.
    EXPECT_EQ(static_cast<int>(loaded.board->GetBox(2)->Events), 8);
    EXPECT_EQ(loaded.board->GetBox(2)->EventsList, (std::vector<std::string>{"MustStop", "Unheard"}));
    // The list wins over the number even when it is empty: 8 becomes 0, because the flags are
    // rebuilt from no names at all.
    EXPECT_EQ(static_cast<int>(loaded.board->GetBox(3)->Events), 0);
    // Both repairs are said.
    EXPECT_TRUE(Has(loaded.report.repairs, "box 2: \"EventsList\" holds \"Unheard\", which is not an event"))
        << Joined(loaded.report.repairs);
    EXPECT_TRUE(
        Has(loaded.report.repairs, "box 3: \"Events\" 8 is replaced by the flags of \"EventsList\" (0)"))
        << Joined(loaded.report.repairs);
}

TEST(BryBoardTest, PredecessorsAreCompletedAndTheFirstBoxIsTheFirstListed) {
    // A fork whose boxes carry no type: 1 -> [2, 3], 2 -> [4], 3 -> [4].
    const auto loaded =
        Load(BoardText({R"("ID": 1, "NextIDs": [2, 3])", R"("ID": 2, "NextIDs": [4], "PrevIDs": [1])",
                        R"("ID": 3, "NextIDs": [4])", R"("ID": 4, "PrevIDs": [7])"},
                       R"("FirstBoxID": 99, "LastBoxID": 77, )"));
    ASSERT_NE(loaded.board, nullptr) << Joined(loaded.report.refusals);
    const auto& board = *loaded.board;
    // The 7 the text gave stays in front although no such box exists; predecessors are not checked
    // the way the ways on are. The missing 2 and 3 are then added in the order their boxes are
    // listed.
    EXPECT_EQ(board.GetBox(4)->PrevIDs, (std::vector<int>{7, 2, 3}));
    // Box 2 already named 1 as its predecessor, so completing the list must not add it a second
    // time.
    EXPECT_EQ(board.GetBox(2)->PrevIDs, std::vector<int>{1});
    EXPECT_EQ(board.GetBox(3)->PrevIDs, std::vector<int>{1});
    EXPECT_TRUE(board.GetBox(1)->PrevIDs.empty());
    // The text asked for 99. The first box listed decides, whatever the text says.
    EXPECT_EQ(board.FirstBoxID, 1);
    EXPECT_EQ(board.GetFirstBox(), board.Boxes.front());
    // Box 77 is not on the board either, but unlike the first box the last one is taken as written
    // and nothing is reported.
    EXPECT_EQ(board.LastBoxID, 77);
    // The whole list is compared, so this also shows that filling in predecessors and keeping the
    // unknown 7 and 77 are not reported as repairs.
    EXPECT_EQ(loaded.report.repairs,
              std::vector<std::string>{"\"FirstBoxID\" 99 is replaced by the first box listed, box 1"});
    // Loaded is not playable: the fork is no direction box and box 4 is no GameOver box.
    const auto problems = board.CheckPlayable();
    // Both faults are found in one call, so the check goes on after the first problem.
    EXPECT_TRUE(Has(problems, "box 1 (Normal) has 2 ways on but is not a direction box")) << Joined(problems);
    EXPECT_TRUE(Has(problems, "box 4 (Normal) ends the road but is not a GameOver")) << Joined(problems);
}

TEST(BryBoardTest, AbsentMembersKeepTheirDefaults) {
    // The default is looked at twice, on a box built in code here and on a loaded box below,
    // because reading a box from text must not reset a member the text leaves out. An index of -1
    // differs from 0, which a plain zeroing would give.
    BryBoardBox fresh;
    EXPECT_EQ(fresh.BezierPointIndex, -1);
    const auto loaded =
        Load(WithFirstBox(R"("ID": 1, "NextIDs": [2], "Money": -2500, "Title": "T", "BoxActions": [4])"));
    ASSERT_NE(loaded.board, nullptr);
    // Box 2 is the one that WithFirstBox writes with nothing but "ID" and "NextIDs", so the other
    // members show their defaults.
    const auto& box = *loaded.board->GetBox(2);
    EXPECT_EQ(box.BezierPointIndex, -1);
    EXPECT_EQ(box.BoxType, BoxTypes::Normal);
    EXPECT_EQ(box.Money, 0);
    EXPECT_TRUE(box.BoxActions.empty());
    // Negative amounts are kept as they are, and the action number 4 below becomes MoneyChange.
    EXPECT_EQ(loaded.board->GetBox(1)->Money, -2500);
    EXPECT_EQ(loaded.board->GetBox(1)->BoxActions,
              std::vector<TurnActionTypes>{TurnActionTypes::MoneyChange});
    EXPECT_TRUE(loaded.report.repairs.empty()) << Joined(loaded.report.repairs);
}

TEST(BryBoardTest, WrittenBoxAndBoardReadBackTheSame) {
    // Each field gets a value other than its default, so that a member lost in writing or reading
    // shows up as a difference in the comparison below.
    BryBoardBox box;
    box.ID = 12;
    box.NextIDs = {13, 40};
    box.PrevIDs = {11};
    box.isPartOfABranch = true;
    box.BoxType = BoxTypes::FamilyOrNot;
    box.MoneyMin = 3;
    box.Money = -7000;
    box.EventsList = {"MustStop"};
    box.Events = EventTypes::MustStop;
    box.Title = "t";
    box.Text = "x";
    box.BezierPointIndex = 88;
    box.BoxActions = {TurnActionTypes::Payment};
    const platform::Json written = box;
    // Thirteen is also the number of fields set above. A member added to the written form has to
    // raise this number and should get a value above, or the round trip would not notice its loss.
    EXPECT_EQ(written.size(), 13u);
    const BryBoardBox back = written.get<BryBoardBox>();
    // The two boxes are compared through their written forms, so a member that is never written
    // would go unnoticed here; the count above guards the number of members.
    EXPECT_EQ(platform::Json(back), written);

    // A board written out loads back as it was, with nothing to repair.
    auto board = StraightBoard(4);
    board->GetBox(2)->EventsList = {"MustStop"};
    // The flags must agree with the names set on the line before. The loader rebuilds them from
    // the list, and a number that differs from the result is reported as a repair, which would
    // fail the empty list expected below.
    board->GetBox(2)->Events = EventTypes::MustStop;
    board->LastBoxID = 4;
    board->IsInfinite = true;
    const platform::Json text = *board;
    // This goes through real text and not only through the Json value, so the replacement of box
    // type names runs on the board's own output too.
    const auto loaded = Load(platform::WriteJson(text));
    ASSERT_NE(loaded.board, nullptr) << Joined(loaded.report.refusals);
    EXPECT_TRUE(loaded.report.repairs.empty()) << Joined(loaded.report.repairs);
    EXPECT_EQ(platform::Json(*loaded.board), text);
}

// Each text has one fault the loader can mend: it gives a board, says the repair in a line that
// names the fault, and logs it as a warning (named by the source) when no report is asked for.
struct Repair {
    // The name becomes the last part of the test's name, so it must be unique within the suite and
    // hold only letters and digits, as GoogleTest requires.
    const char* name;
    std::string text;
    const char* expected;
    // What the repaired board holds.
    std::function<bool(const BryBoard&)> holds;
};

// The fixture has no state of its own; it only ties the table of texts to the test body.
class BryBoardRepairTest : public ::testing::TestWithParam<Repair> {};

// Each text is loaded twice, first with a report and then without one, to show that a repair goes
// to one place or the other.
TEST_P(BryBoardRepairTest, IsLoadedAndTheRepairSaid) {
    const Repair& repair = GetParam();
    // The capture starts before the first load so that it sees the log of both loads.
    platform::LogCapture capture;
    const auto loaded = Load(repair.text);
    ASSERT_NE(loaded.board, nullptr) << Joined(loaded.report.refusals);
    EXPECT_TRUE(loaded.report.refusals.empty());
    EXPECT_TRUE(Has(loaded.report.repairs, repair.expected)) << Joined(loaded.report.repairs);
    EXPECT_TRUE(repair.holds(*loaded.board));
    // This has to stand before the second load, which does log a warning. At this point the report
    // has taken the lines, so the log must still be clear of them.
    EXPECT_EQ(capture.Count(platform::LogLevel::Warning), 0);

    EXPECT_NE(BryBoard::LoadFrom(repair.text, "test-board", nullptr), nullptr);
    // Without a report the line gets the source name and a colon in front, here "test-board: ", so
    // the log tells which board was mended.
    EXPECT_TRUE(capture.ContainsWarning(std::string("test-board: ") + repair.expected));
    // The count covers both loads: a repair is a warning at the most, and errors are kept for
    // refusals.
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 0);
}

// FractionalIdentifier looks at Boxes[0] because its box lost the identifier and fell back to 0,
// so GetBox(1) would find nothing to read. HugeNumber is refused as a whole number although 1e300
// has no fraction, since it does not fit the member. WrongTypedBoardMember inserts its text at
// position 1, just inside the opening brace, to put a member on the board and not on a box.
INSTANTIATE_TEST_SUITE_P(
    Texts, BryBoardRepairTest,
    ::testing::Values(
        Repair{"WrongTypedMember", WithFirstBox(R"("ID": 1, "NextIDs": "2")"),
               "box 1: \"NextIDs\" must be a list of whole numbers; the loader left it out",
               [](const BryBoard& b) { return b.GetBox(1)->NextIDs.empty(); }},
        Repair{"FractionalIdentifier", WithFirstBox(R"("ID": 1.5, "NextIDs": [2])"),
               "box at position 0: \"ID\" must be a whole number; the loader left it out",
               [](const BryBoard& b) { return b.Boxes[0]->ID == 0 && b.FirstBoxID == 0; }},
        Repair{"HugeNumber", WithFirstBox(R"("ID": 1, "NextIDs": [2], "Money": 1e300)"),
               "box 1: \"Money\" must be a whole number; the loader left it out",
               [](const BryBoard& b) { return b.GetBox(1)->Money == 0; }},
        Repair{"UnknownBoxTypeName", WithFirstBox(R"("ID": 1, "NextIDs": [2], "BoxType": "Hoem")"),
               "box 1: \"BoxType\" \"Hoem\" is not a box type; the loader left it out",
               [](const BryBoard& b) { return b.GetBox(1)->BoxType == BoxTypes::Normal; }},
        Repair{"BoxTypeOutOfRange", WithFirstBox(R"("ID": 1, "NextIDs": [2], "BoxType": 25)"),
               "box 1: \"BoxType\" must be a box type name or a number from 0 to 24",
               [](const BryBoard& b) { return b.GetBox(1)->BoxType == BoxTypes::Normal; }},
        Repair{"ActionOutOfRange", WithFirstBox(R"("ID": 1, "NextIDs": [2], "BoxActions": [4, 12, 5])"),
               "box 1: \"BoxActions\" holds 12, which is not a turn action type (0 to 11); the loader left "
               "it out",
               [](const BryBoard& b) {
                   // Only the bad entry goes: [4, 12, 5] keeps 4 and 5 in their order, as
                   // MoneyChange and WinSucess. The list of event names further down is treated
                   // otherwise. There "Home" turns into a number, the list no longer holds only
                   // names, and all of it is dropped, with MustStop.
                   return b.GetBox(1)->BoxActions ==
                          std::vector<TurnActionTypes>{TurnActionTypes::MoneyChange,
                                                       TurnActionTypes::WinSucess};
               }},
        Repair{"TitleThatIsABoxTypeName", WithFirstBox(R"("ID": 1, "NextIDs": [2], "Title": "Payment")"),
               "box 1 \"Title\" is \"Payment\", a box type name, which the loader turns into a number",
               [](const BryBoard& b) { return b.GetBox(1)->Title.empty(); }},
        Repair{"EventNameThatIsABoxTypeName",
               WithFirstBox(R"("ID": 1, "NextIDs": [2], "EventsList": ["MustStop", "Home"])"),
               "box 1 \"EventsList\" holds \"Home\", a box type name",
               [](const BryBoard& b) { return b.GetBox(1)->EventsList.empty(); }},
        Repair{"BoxThatIsNotAnObject",
               R"({"Boxes": [7, {"ID": 1, "NextIDs": [2]}, {"ID": 2, "BoxType": "GameOver"}]})",
               "box at position 0 is not an object; the loader left it out",
               [](const BryBoard& b) { return b.Boxes.size() == 2 && b.FirstBoxID == 1; }},
        Repair{"WrongTypedBoardMember",
               WithFirstBox(R"("ID": 1, "NextIDs": [2])").replace(1, 0, R"("LastBoxID": "x", )"),
               "board: \"LastBoxID\" must be a whole number; the loader left it out",
               [](const BryBoard& b) { return b.LastBoxID == 0; }}),
    [](const ::testing::TestParamInfo<Repair>& info) { return info.param.name; });

// Only these are refused: a text that is not JSON (before or after the box type names become
// numbers), that holds no boxes, or that links to a box that is not there.
struct Refusal {
    // As in the table of repairs, the name ends up in the test's name and must be unique there,
    // made of letters and digits.
    const char* name;
    std::string text;
    const char* expected;
};

class BryBoardRefusalTest : public ::testing::TestWithParam<Refusal> {};

// A refusal gives no board at all, in contrast to a repair, and follows the same rule for its
// lines: to the caller's report if there is one, otherwise to the log, but as errors.
TEST_P(BryBoardRefusalTest, IsRefusedWithALineNamingTheFault) {
    const Refusal& refusal = GetParam();
    platform::LogCapture capture;
    const auto loaded = Load(refusal.text);
    EXPECT_EQ(loaded.board, nullptr);
    // This must stop the test when it fails, because front() is called on the same list further
    // down and an empty vector has no first element.
    ASSERT_FALSE(loaded.report.refusals.empty());
    EXPECT_TRUE(Has(loaded.report.refusals, refusal.expected)) << Joined(loaded.report.refusals);
    // The caller took the lines; without a report they go to the log, named by the source.
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 0);
    // The same text is loaded again without a report, which moves its lines to the log. The check
    // above that no error was logged has to come before this call.
    EXPECT_EQ(BryBoard::LoadFrom(refusal.text, "test-board", nullptr), nullptr);
    // The first line of the earlier report is looked for in the log with the source name in front,
    // so both routes must word the fault alike.
    EXPECT_TRUE(capture.ContainsError(std::string("test-board: ") + loaded.report.refusals.front()));
}

// OnlyUnreadableBoxes drops its three entries one by one and then ends like an empty list. In
// QuotedNameInsideAText the first Home is followed by a backslash, so it is no quoted name; the
// last one stands between an escaped quote and the closing quote and does match. Putting a number
// there leaves a backslash before a digit and a string without its end, which is no longer JSON.
INSTANTIATE_TEST_SUITE_P(
    Texts, BryBoardRefusalTest,
    ::testing::Values(
        Refusal{"NotJson", "{\"Boxes\": [", "not valid JSON"},
        Refusal{"NotAnObject", "[1, 2]", "must be a JSON object"},
        Refusal{"NoBoxList", "{\"FirstBoxID\": 1}", "no \"Boxes\" list"},
        Refusal{"BoxesNotAList", "{\"Boxes\": {\"ID\": 1}}", "\"Boxes\" must be a list of boxes"},
        Refusal{"EmptyBoxList", "{\"Boxes\": []}", "the board has no boxes"},
        Refusal{"OnlyUnreadableBoxes", "{\"Boxes\": [1, \"two\", null]}", "the board has no boxes"},
        Refusal{"DanglingNext", WithFirstBox(R"("ID": 1, "NextIDs": [2, 9])"),
                "box 1 (Normal) leads to box 9, which is not on the board"},
        Refusal{"QuotedNameInsideAText",
                WithFirstBox(R"("ID": 1, "NextIDs": [2], "Text": "a \"Home\" b\"Home")"),
                "replacing the quoted box type names breaks the text"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// Boards that load but on which no game can be played; the check names each reason.
struct Unplayable {
    // Used as the ending of the test's name, under the same limits as in the two tables above.
    const char* name;
    std::string text;
    const char* expected;
};

class BryBoardPlayableTest : public ::testing::TestWithParam<Unplayable> {};

// Loading and playability are separate checks: the texts here must pass the first and fail the
// second.
TEST_P(BryBoardPlayableTest, LoadsButIsNotPlayable) {
    const Unplayable& c = GetParam();
    const auto loaded = Load(c.text);
    ASSERT_NE(loaded.board, nullptr) << Joined(loaded.report.refusals);
    const auto problems = loaded.board->CheckPlayable();
    // Only the expected reason is looked for, since one text may break several rules at once and
    // the others are not the point of the case.
    EXPECT_TRUE(Has(problems, c.expected)) << Joined(problems);
}

// LoopWithoutAnEnd does have a GameOver box, but 1 leads to 2, 2 to 3 and 3 back to 2, so box 4 is
// never reached; having an end somewhere is not enough. SelfLink and WayListedTwice use a
// direction box so that having two ways on is allowed and the fault is the link itself. The
// actions 0 and 10 are valid numbers, as they lie within 0 to 11, but may not stand in a box's
// list.
INSTANTIATE_TEST_SUITE_P(
    Texts, BryBoardPlayableTest,
    ::testing::Values(
        Unplayable{"DuplicateIdentifier",
                   BoardText({R"("ID": 1, "NextIDs": [2])", R"("ID": 2, "NextIDs": [3])",
                              R"("ID": 2, "NextIDs": [3])", R"("ID": 3, "BoxType": "GameOver")"}),
                   "box 2 appears twice (positions 1 and 2)"},
        Unplayable{"IdentifierZero", WithFirstBox(R"("ID": 0, "NextIDs": [2])"), "identifiers start at 1"},
        Unplayable{"DeadEndThatIsNotAnEnd",
                   BoardText({R"("ID": 1, "NextIDs": [2])", R"("ID": 2, "BoxType": "Payment")"}),
                   "box 2 (Payment) ends the road but is not a GameOver"},
        Unplayable{"ForkThatIsNotADirectionBox",
                   BoardText({R"("ID": 1, "NextIDs": [2, 3])", R"("ID": 2, "NextIDs": [3])",
                              R"("ID": 3, "BoxType": "GameOver")"}),
                   "box 1 (Normal) has 2 ways on but is not a direction box"},
        Unplayable{"LoopWithoutAnEnd",
                   BoardText({R"("ID": 1, "NextIDs": [2])", R"("ID": 2, "NextIDs": [3])",
                              R"("ID": 3, "NextIDs": [2])", R"("ID": 4, "BoxType": "GameOver")"}),
                   "box 1 has no way on that reaches a GameOver box"},
        Unplayable{"SelfLink", WithFirstBox(R"("ID": 1, "NextIDs": [1, 2], "BoxType": "DirectionChoose")"),
                   "box 1 (DirectionChoose) leads to itself"},
        Unplayable{"WayListedTwice",
                   WithFirstBox(R"("ID": 1, "NextIDs": [2, 2], "BoxType": "DirectionChoose")"),
                   "box 1 (DirectionChoose) lists box 2 twice as a way on"},
        Unplayable{"ActionThatNeedsAValue", WithFirstBox(R"("ID": 1, "NextIDs": [2], "BoxActions": [0])"),
                   "lists the action DiceRoulette, which cannot stand in a box's actions"},
        Unplayable{"FamilyGrowInBoxActions", WithFirstBox(R"("ID": 1, "NextIDs": [2], "BoxActions": [10])"),
                   "lists the action FamilyGrow"}),
    [](const ::testing::TestParamInfo<Unplayable>& info) { return info.param.name; });

TEST(BryBoardTest, PlayableBoardsPassAndBoardsBuiltInCodeAreCheckedToo) {
    // A straight board must pass before it is changed, otherwise the later checks would prove
    // nothing about the changes.
    auto board = StraightBoard(5);
    EXPECT_TRUE(board->CheckPlayable().empty()) << Joined(board->CheckPlayable());
    // A fork of a direction box whose ways both reach the end, and a loop a piece can leave.
    board->GetBox(2)->BoxType = BoxTypes::DirectionChoose;
    // From box 2 a piece goes to 3 or straight to 4, and 3 leads on to 4, so both ways lead to the
    // end.
    board->GetBox(2)->NextIDs = {3, 4};
    board->GetBox(4)->BoxType = BoxTypes::OtherBifurcation;
    // Going back to 2 makes the loop 2, 3, 4, 2. It is accepted because box 4 can also be left for
    // box 5, the end. OtherBifurcation counts as a direction box, so its two ways are allowed.
    board->GetBox(4)->NextIDs = {5, 2};
    EXPECT_TRUE(board->CheckPlayable().empty()) << Joined(board->CheckPlayable());

    // Three faults are put in together to show that one check reports them all. None could come
    // from loading: the loader corrects the first box, refuses type numbers above 24 and leaves
    // out entries that are no objects.
    board->FirstBoxID = 3;
    board->GetBox(5)->BoxType = static_cast<BoxTypes>(40);
    // The five boxes fill positions 0 to 4, so the empty entry lands at position 5. The check must
    // step over it without reading through the null pointer.
    board->Boxes.push_back(nullptr);
    const auto problems = board->CheckPlayable();
    EXPECT_TRUE(Has(problems, "the starting box is 3, not the first box listed (box 1)")) << Joined(problems);
    EXPECT_TRUE(Has(problems, "box 5 has the box type 40, which is not one")) << Joined(problems);
    EXPECT_TRUE(Has(problems, "the board holds an empty entry at position 5")) << Joined(problems);
    // An empty board gives this one line and nothing else, so no complaint about a first box or an
    // end comes with it.
    EXPECT_EQ(std::make_shared<BryBoard>()->CheckPlayable(),
              std::vector<std::string>{"the board has no boxes"});
}

// The board has one list of boxes, the generic board's, typed as this game's boxes: code that
// holds the board as the generic board it is sees the boxes the game plays on.
TEST(BryBoardTest, TheGenericBoardSeesTheSameBoxes) {
    const auto loaded = Load(WithFirstBox(R"("ID": 1, "NextIDs": [2])"));
    ASSERT_NE(loaded.board, nullptr);
    const BoardGameModel::BasicBoard<BryBoardBox>& generic = *loaded.board;
    ASSERT_EQ(generic.Boxes.size(), 3u);
    // The pointers are compared, not the contents: a second list with equal copies would fail
    // here.
    EXPECT_EQ(generic.GetBox(2), loaded.board->GetBox(2));
    EXPECT_EQ(generic.GetBox(2)->BoxType, BoxTypes::Normal);
    const BoardGameModel::BoardBase& base = *loaded.board;
    // The new identifier is one above the highest in use, 3 + 1 = 4.
    EXPECT_EQ(base.GiveMeNewIDForBox(), 4);
    EXPECT_EQ(base.GetFirstID(), 1);

    // Boxes added through the generic board are found by the game's lookups.
    BoardGameModel::BasicBoard<BryBoardBox>& board = *loaded.board;
    // The box is added through the generic reference but looked up through the game's board. The
    // identifier 6 leaves a gap after 3, so a lookup by position would miss it.
    auto box = std::make_shared<BryBoardBox>();
    box->ID = 6;
    board.AddBox(box);
    EXPECT_EQ(loaded.board->GetBox(6), box);
    EXPECT_EQ(loaded.board->BoxRef(6), box);
}

TEST(BryBoardTest, EveryEnumerationValueHasItsNameAndBack) {
    // The loop relies on the values running from 0 to the count without gaps. A type added to the
    // enumeration without its name fails here.
    for (int value = 0; value < BryBoardBox::kBoxTypeCount; ++value) {
        const auto type = static_cast<BoxTypes>(value);
        const std::string name = BryBoardBox::BoxTypeName(type);
        BoxTypes back;
        // The test stops if the name is not found, because back is not initialised and would hold
        // no meaningful value in the comparison below.
        ASSERT_TRUE(BryBoardBox::BoxTypeFromName(name, back)) << value << " " << name;
        EXPECT_EQ(back, type) << name;
    }
    for (int value = 0; value < BryBoardBox::kTurnActionTypeCount; ++value) {
        const auto type = static_cast<TurnActionTypes>(value);
        const std::string name = BryBoardBox::TurnActionTypeName(type);
        TurnActionTypes back;
        ASSERT_TRUE(BryBoardBox::TurnActionTypeFromName(name, back)) << value << " " << name;
        EXPECT_EQ(back, type) << name;
    }
    int flags = 0;
    // The loop ends at bit 30, as shifting 1 into the sign bit of an int has to be avoided. Events
    // are single bits, so trying powers of two is enough to find them.
    for (int bit = 0; bit < 31; ++bit) {
        const int value = 1 << bit;
        if (!BryBoardBox::IsValidEventFlag(value))
            continue;
        ++flags;
        const std::string name = BryBoardBox::EventTypeName(static_cast<EventTypes>(value));
        EventTypes back;
        ASSERT_TRUE(BryBoardBox::EventTypeFromName(name, back)) << value << " " << name;
        EXPECT_EQ(static_cast<int>(back), value) << name;
    }
    // Counting the accepted bits ties the validity check to the declared count, so neither an
    // extra nor a forgotten flag can pass.
    EXPECT_EQ(flags, BryBoardBox::kEventTypeCount);
    // 64 is a single bit, 1 << 6, and still no event: being a power of two does not make a value
    // valid.
    EXPECT_FALSE(BryBoardBox::IsValidEventFlag(64));
    // A few by the names the board text uses.
    EXPECT_STREQ(BryBoardBox::BoxTypeName(BoxTypes::HomeRebuy), "HomeRebuy");
    EXPECT_STREQ(BryBoardBox::BoxTypeName(BoxTypes::RelativeToChildrenBad), "RelativeToChildrenBad");
    EXPECT_STREQ(BryBoardBox::TurnActionTypeName(TurnActionTypes::WinSucess), "WinSucess");
    EXPECT_STREQ(BryBoardBox::EventTypeName(EventTypes::Administrative), "Administrative");
    // 25 is the first number past the last type, 24. The name function answers with a question
    // mark and does not read beyond its table.
    EXPECT_STREQ(BryBoardBox::BoxTypeName(static_cast<BoxTypes>(25)), "?");
}

TEST(BryBoardTest, LookupsFollowBoxesAddedReplacedAndChangedInPlace) {
    // Boxes and their identifiers can be changed from outside without telling the board, so a
    // lookup may not rely on what it found or stored earlier. The steps below change them in each
    // of these ways, with lookups in between.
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
    // The board was not told about the new number. The old one must stop finding the box, and the
    // new one must find it at once.
    EXPECT_EQ(board.GetBox(4), nullptr);
    EXPECT_EQ(board.GetBox(9), a);
    // The highest identifier is now the 9 of the renumbered box, so the next is 10, even though
    // the box added last has 5.
    EXPECT_EQ(board.GiveMeNewIDForBox(), 10);
    auto c = std::make_shared<BryBoardBox>();
    c->ID = 5;
    // Position 1 held b, which had the same identifier 5. The lookup has to give the box that is
    // in the list now, not the one it gave before.
    board.Boxes[1] = c;  // replaced in place
    EXPECT_EQ(board.GetBox(5), c);
    auto far = std::make_shared<BryBoardBox>();
    // Two thousand million still fits a 32-bit int, whose limit is 2147483647, but a table with a
    // slot for each identifier up to it would be far too large.
    far->ID = 2000000000;
    board.AddBox(far);
    EXPECT_EQ(board.GetBox(2000000000), far);
    // The neighbouring number must find nothing, so large identifiers are compared exactly.
    EXPECT_EQ(board.GetBox(1999999999), nullptr);
    far->ID = 2000000001;  // renumbered in place, beyond the dense table
    EXPECT_EQ(board.GetBox(2000000001), far);
    EXPECT_EQ(board.GetBox(2000000000), nullptr);
}

TEST(BryBoardTest, MissingFileIsRefused) {
    platform::LogCapture capture;
    BoardLoadReport report;
    EXPECT_EQ(BryBoard::LoadFromFile("/nonexistent/board.json", &report), nullptr);
    // The report's line leaves out the path, since the caller knows which file it asked for. The
    // log line below has the path in front, as the source name.
    EXPECT_EQ(report.refusals, std::vector<std::string>{"cannot open the board file"});
    // With the report left out, the refusal goes to the log, where the last check looks for it.
    EXPECT_EQ(BryBoard::LoadFromFile("/nonexistent/board.json"), nullptr);
    EXPECT_TRUE(capture.ContainsError("/nonexistent/board.json: cannot open"));
}
