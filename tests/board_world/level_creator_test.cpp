// The generator of the board's roads, the authoring steps after it, and the shipped board.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "board_world/board_authoring.h"
#include "board_world/level_creator.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

using platform::SceneObject;

// Reads CAMINHOS_ASSETS each time it is called. Without the variable the result is the relative
// path "assets", which depends on the directory the test is run from.
std::string AssetsDir() {
    const char* dir = std::getenv("CAMINHOS_ASSETS");
    return dir ? dir : "assets";
}

// A box of a test board: "ID", its next boxes, whether it is part of a branch, its type.
std::string Box(int id, std::vector<int> next, bool branch = false, const char* type = "Normal") {
    // Appended piece by piece: GCC 12's link-time optimiser warns wrongly about text + number.
    std::string text = "{\"ID\": ";
    // Box(2, {3, 10}, false, "DirectionChoose") gives {"ID": 2, "NextIDs": [3, 10],
    // "isPartOfABranch": false, "BoxType": "DirectionChoose"}. An empty next list gives "NextIDs":
    // [], which marks the end of a road.
    text.append(std::to_string(id)).append(", \"NextIDs\": [");
    for (std::size_t i = 0; i < next.size(); ++i)
        text.append(i ? ", " : "").append(std::to_string(next[i]));
    text.append("], \"isPartOfABranch\": ").append(branch ? "true" : "false").append(", \"BoxType\": \"");
    // The type goes in without escaping, so it must hold no quote or backslash.
    return text.append(type).append("\"}");
}

// Joins the boxes into one JSON text and sends it through the real loader. A refusal is reported
// with the text but does not stop the test, and the null board is still returned.
std::shared_ptr<BryBoard> MakeBoard(const std::vector<std::string>& boxes) {
    std::string text = "{\"Boxes\": [";
    for (std::size_t i = 0; i < boxes.size(); ++i)
        text.append(i ? ", " : "").append(boxes[i]);
    text += "]}";
    auto board = BryBoard::LoadFrom(text);
    EXPECT_TRUE(board) << text;
    return board;
}

// The same without the loader's checks, for shapes the loader already refuses.
std::shared_ptr<BryBoard> MakeRawBoard(const std::vector<std::pair<int, std::vector<int>>>& links) {
    // Builds the boxes by hand in two passes. The front box becomes the first box, so the list of
    // links must not be empty.
    auto board = std::make_shared<BryBoard>();
    for (const auto& [id, next] : links) {
        auto box = std::make_shared<BryBoardBox>();
        box->ID = id;
        box->NextIDs = next;
        // The type follows from the number of exits: two or more make a fork, while one or none
        // leave a normal box, even at the end of the road.
        box->BoxType =
            next.size() > 1 ? BryBoardBox::BoxTypes::DirectionChoose : BryBoardBox::BoxTypes::Normal;
        board->AddBox(box);
    }
    // The back links wait until all boxes are added, because a box can lead to one that comes
    // later in the list. A next ID without a box is passed over.
    for (const auto& box : board->Boxes) {
        for (int id : box->NextIDs) {
            if (auto next = board->GetBox(id))
                next->AddPrevID(box->ID);
        }
    }
    board->SetFirstBoxID(board->Boxes.front()->ID);
    return board;
}

// Fixture for the road tests. gtest builds a new one for each test, so no test sees the scene
// objects or the engine of another.
class Generator : public ::testing::Test {
  protected:
    // Sets up a creator with plain templates, a parent for the roads and the board. The board is
    // shared and not copied, so a test can read from its own pointer what the road building wrote
    // into the boxes.
    LevelCreator* Creator(const std::shared_ptr<BryBoard>& board) {
        SceneObject* object = SceneObject::Create("LevelCreator");
        auto* creator = object->AddComponent<LevelCreator>();
        creator->UsePlainTemplates();
        creator->PathCompoundsParent = SceneObject::Create("PathCompounds", object);
        creator->Board = board;
        return creator;
    }
    // Takes the names in the order of the nodes along the path, so comparing the whole list checks
    // order and count as well as names.
    static std::vector<std::string> Names(const Path& path) {
        std::vector<std::string> names;
        for (BezierNode* node : path.PathSource->nodes)
            names.push_back(node->GetGameObject()->GetName());
        return names;
    }
    // Returns the first node of that name. A missing node is recorded as a failure and comes back
    // as null, which ExpectAt then catches before it reads a position.
    static BezierNode* Node(const Path& path, const std::string& name) {
        for (BezierNode* node : path.PathSource->nodes) {
            if (node->GetGameObject()->GetName() == name)
                return node;
        }
        ADD_FAILURE() << "no node " << name << " on " << path.Name();
        return nullptr;
    }
    // Compares x and the road height of 1.2 up to float rounding, but leaves z a margin: with the
    // default of 5, an expected 20 accepts 15 to 25. The ASSERT leaves this helper only, and the
    // calling test goes on.
    static void ExpectAt(const BezierNode* node, float x, float z, float zJitter = 5.0f) {
        ASSERT_TRUE(node);
        const glm::vec3 p = node->Position();
        EXPECT_FLOAT_EQ(p.x, x);
        EXPECT_FLOAT_EQ(p.y, 1.2f);
        EXPECT_NEAR(p.z, z, zJitter);
    }

    platform::Engine engine;
};

// Main road 1, 2 (a fork), 3, 4, 5 (where the branch rejoins), 6 (the end); branch 10, 11.
std::shared_ptr<BryBoard> ForkBoard() {
    // Box 5 has two boxes before it, 4 and 11. It is not marked as part of a branch, so 10 and 11
    // form a branch that comes back to the main road there.
    return MakeBoard({Box(1, {2}, false, "GameStart"), Box(2, {3, 10}, false, "DirectionChoose"), Box(3, {4}),
                      Box(4, {5}, false, "Payment"), Box(5, {6}), Box(6, {}, false, "GameOver"),
                      Box(10, {11}, true, "RandomGood"), Box(11, {5}, true)});
}

TEST_F(Generator, StraightBoardGivesOnePathWithNamedNodes) {
    LevelCreator* creator = Creator(MakeBoard({Box(1, {2}), Box(2, {3}), Box(3, {}, false, "GameOver")}));
    // Calls the generator alone, without the authoring steps that BuildRoads adds, so the places
    // checked below are those of the raw layout.
    PathCompound* compound = creator->CreatePathCompound("Board");
    ASSERT_TRUE(compound);
    EXPECT_EQ(compound->Switchers->GetName(), "Switchers");
    // Has to be fatal, since the next line indexes the list.
    ASSERT_EQ(compound->paths.size(), 1u);
    const Path& path = *compound->paths[0];
    EXPECT_EQ(path.Name(), "Path1");
    EXPECT_EQ(Names(path), (std::vector<std::string>{"NodeStart", "NodeB2", "NodeEndB"}));
    // The boxes advance along x in steps of 25 from 70: box 2 stands at 70 + 25 = 95. The end node
    // is placed with the count at 3, so it stands at 70 + 3 * 25 = 145 and not at 120.
    ExpectAt(Node(path, "NodeStart"), 70.0f, 20.0f);
    ExpectAt(Node(path, "NodeB2"), 95.0f, 20.0f);
    // The step counter has gone past the last box before its end node is placed.
    ExpectAt(Node(path, "NodeEndB"), 145.0f, 20.0f);
    // The name NodeEndB carries no box ID, so the box behind the node is checked through its type.
    const auto* end = dynamic_cast<BoardBezierNode*>(Node(path, "NodeEndB"));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->BoardBox->ID, 3);
    EXPECT_TRUE(path.PathResult);
    EXPECT_EQ(path.EndSwitch, nullptr);
}

TEST_F(Generator, ForkGivesABranchTiedToTheMainRoadBothWays) {
    LevelCreator* creator = Creator(ForkBoard());
    PathCompound* compound = creator->CreatePathCompound("Board");
    ASSERT_TRUE(compound);
    ASSERT_EQ(compound->paths.size(), 2u);
    const Path& main = *compound->paths[0];
    const Path& branch = *compound->paths[1];
    // Each path here bears the ID of its first box: 1 for the main road, 10 for the branch.
    EXPECT_EQ(main.Name(), "Path1");
    EXPECT_EQ(branch.Name(), "Path10");
    EXPECT_EQ(Names(main),
              (std::vector<std::string>{"NodeStart", "NodeB2", "NodeC3", "NodeB4", "NodeB5", "NodeEndB"}));
    EXPECT_EQ(Names(branch),
              (std::vector<std::string>{"NodeConnectorStart", "NodeZ10", "NodeX11", "NodeConnectorEndA"}));
    // The branch starts one step after the fork, on the main line; its boxes stand 50 aside and
    // its end connector comes back to the main line.
    ExpectAt(Node(branch, "NodeConnectorStart"), 120.0f, 20.0f);
    // Box 10 shares the place of the connector and of box 3, two steps along: 70 + 2 * 25 = 120.
    // Box 11 is the one that stands aside, at z 20 + 50 = 70.
    ExpectAt(Node(branch, "NodeZ10"), 120.0f, 20.0f);
    ExpectAt(Node(main, "NodeC3"), 120.0f, 20.0f);
    ExpectAt(Node(branch, "NodeX11"), 145.0f, 70.0f);
    // The end connector keeps the x of box 11, the last box of the branch, and takes the z of the
    // main line.
    ExpectAt(Node(branch, "NodeConnectorEndA"), 145.0f, 20.0f);
    // Six boxes on the main road bring the count to 6 at the end node: 70 + 6 * 25 = 220.
    ExpectAt(Node(main, "NodeEndB"), 220.0f, 20.0f);

    const auto switchers = main.LiveSwitchers();
    ASSERT_EQ(switchers.size(), 1u);
    EXPECT_EQ(switchers[0]->GetGameObject()->GetName(), "Start");
    // The switcher is listed on the main road, but its node is the first node of the branch. That
    // node points back to the road it leaves and to its switcher, so the link can be followed from
    // either side.
    EXPECT_EQ(switchers[0]->node, branch.PathSource->nodes.front());
    EXPECT_EQ(switchers[0]->node->pathRelated, &main);
    EXPECT_EQ(switchers[0]->node->switcher, switchers[0]);
    ASSERT_TRUE(branch.EndSwitch);
    EXPECT_EQ(branch.EndSwitch->GetGameObject()->GetName(), "End");
    EXPECT_EQ(branch.EndSwitch->node, branch.PathSource->nodes.back());
    EXPECT_EQ(branch.EndSwitch->node->pathRelated, &main);
    // pathRelated names the road that is joined and OwnPath the road the node lies on. For this
    // connector they must be different paths.
    EXPECT_EQ(branch.EndSwitch->node->OwnPath(), &branch);
}

TEST_F(Generator, BranchThatEndsOnItsOwnGetsAnEndNodeAndNoEndSwitch) {
    // Box 12 has no next box, so this branch never comes back. Its last node is therefore an
    // ordinary end node where the branch of ForkBoard has an end connector.
    LevelCreator* creator = Creator(MakeBoard(
        {Box(1, {2}), Box(2, {3, 10}, false, "FinalBifurcation"), Box(3, {4}), Box(4, {}, false, "GameOver"),
         Box(10, {11}, true), Box(11, {12}, true), Box(12, {}, true, "GameOverExtended")}));
    PathCompound* compound = creator->CreatePathCompound("Board");
    ASSERT_TRUE(compound);
    ASSERT_EQ(compound->paths.size(), 2u);
    const Path& branch = *compound->paths[1];
    EXPECT_EQ(Names(branch),
              (std::vector<std::string>{"NodeConnectorStart", "NodeZ10", "NodeA11", "NodeEndB"}));
    EXPECT_EQ(branch.EndSwitch, nullptr);
}

TEST_F(Generator, BoardsItCannotLayOutAreRefusedWithOneLine) {
    // One board that must be refused. "expected" is a part of the reason, not the whole message.
    struct Case {
        const char* what;
        std::vector<std::string> boxes;
        const char* expected;
        // Set when the loader would refuse the shape before the generator saw it. The boxes are
        // then left empty.
        std::shared_ptr<BryBoard> raw = nullptr;
    };
    const std::vector<Case> cases = {
        {"a fork whose next boxes both start branches",
         {Box(1, {2}), Box(2, {10, 11}, false, "DirectionChoose"), Box(10, {12}, true), Box(11, {13}, true),
          Box(12, {}, true, "GameOver"), Box(13, {}, true, "GameOver")},
         "none of the next boxes of box 2 continues the road"},
        {"a branch of one box",
         {Box(1, {2}), Box(2, {3, 10}, false, "DirectionChoose"), Box(3, {4}), Box(4, {5}),
          Box(5, {}, false, "GameOver"), Box(10, {4}, true)},
         "rejoins the road after one box"},
        {"a road that turns back to a box it has laid out",
         {Box(1, {2}), Box(2, {3}), Box(3, {4, 2}, false, "DirectionChoose"), Box(4, {}, false, "GameOver")},
         "box 2 would stand on two roads at once"},
        {"a fork that leads back to itself",
         {},
         "comes back to box 2",
         MakeRawBoard({{1, {2}}, {2, {3, 2}}, {3, {}}})},
        {"a fork inside a branch",
         {Box(1, {2}), Box(2, {3, 10}, false, "DirectionChoose"), Box(3, {}, false, "GameOver"),
          Box(10, {11, 12}, true, "DirectionChoose"), Box(11, {13}, true), Box(12, {14}, true),
          Box(13, {}, true, "GameOver"), Box(14, {}, true, "GameOver")},
         "box 13 gets no place on the road"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // MakeBoard runs only when there is no raw board. Otherwise it would be given the empty
        // box list of the raw case.
        auto board = c.raw ? c.raw : MakeBoard(c.boxes);
        ASSERT_TRUE(board);
        LevelCreator* creator = Creator(board);
        // A new capture for each case, so the count of one error below belongs to this board
        // alone.
        platform::LogCapture log;
        std::string problem;
        // A refusal shows in three ways that must agree: a null result, the reason in "problem"
        // and a single error in the log.
        EXPECT_EQ(board_authoring::BuildRoads(*creator, "Board", &problem), nullptr);
        EXPECT_NE(problem.find(c.expected), std::string::npos) << problem;
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
        EXPECT_TRUE(log.ContainsError(c.expected));
        // The checker gives the same reason and logs nothing: its caller prints it.
        EXPECT_EQ(board_authoring::CheckBoardLayout(board), problem);
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
    }
}

TEST_F(Generator, SettledForkLeavesAndRejoinsOnTheBoxNodes) {
    auto board = ForkBoard();
    LevelCreator* creator = Creator(board);
    std::string problem;
    // Unlike CreatePathCompound alone, this also runs the steps that settle the connectors on box
    // nodes and give the boxes their point indexes.
    PathCompound* compound = board_authoring::BuildRoads(*creator, "Board", &problem);
    ASSERT_TRUE(compound) << problem;
    EXPECT_TRUE(board_authoring::CheckSampledRoads(*compound).empty());
    const Path& main = *compound->paths[0];
    const Path& branch = *compound->paths[1];
    // The cast gives null for any other kind of node, so the ASSERT below also proves that both
    // ends of the branch are connectors.
    auto* start = dynamic_cast<BezierNodeConnector*>(branch.PathSource->nodes.front());
    auto* end = dynamic_cast<BezierNodeConnector*>(branch.PathSource->nodes.back());
    ASSERT_TRUE(start && end);
    // A car stopped on the fork box changes road without moving.
    EXPECT_EQ(start->indexInPath, board->GetBox(2)->BezierPointIndex);
    // Compared exactly and not within a margin: the first point of the branch must be the very
    // point of the main road at the fork, or a car changing road there would jump.
    EXPECT_EQ(branch.PathResult->bezierPoints.front(),
              main.PathResult->bezierPoints[static_cast<std::size_t>(start->indexInPath)]);
    // Box 5 is where the branch rejoins, so its point on the main road is where the follower has
    // to carry on.
    EXPECT_EQ(end->indexInPath, board->GetBox(5)->BezierPointIndex);
    EXPECT_EQ(branch.PathResult->bezierPoints.back(),
              main.PathResult->bezierPoints[static_cast<std::size_t>(end->indexInPath)]);
    // The points are about a world unit apart, and every box knows its point.
    for (const Path* path : compound->paths) {
        const auto& points = path->PathResult->bezierPoints;
        // Starts at 1 because each gap is measured back to the point before.
        for (std::size_t i = 1; i < points.size(); ++i) {
            const float gap = glm::distance(points[i - 1], points[i]);
            EXPECT_GT(gap, 0.5f);
            EXPECT_LT(gap, 1.6f);
        }
    }
    // The index is used as a subscript into the points of a path, so a negative one would mean
    // that the box was never given its place.
    for (const auto& box : board->Boxes)
        EXPECT_GE(box->BezierPointIndex, 0) << "box " << box->ID;
}

// Adds nothing to the fixture. It gives the test of the real board a suite name of its own, so
// that it can be run by itself.
class ShippedBoard : public Generator {};

TEST_F(ShippedBoard, EveryBoxHasItsPointAndTheRoadsDoNotCross) {
    BoardLoadReport report;
    auto board = BryBoard::LoadFromFile(AssetsDir() + "/board/board.json", &report);
    // The list of refusals can be empty, and front() on an empty vector is undefined, hence the
    // test before it.
    ASSERT_TRUE(board) << (report.refusals.empty() ? "" : report.refusals.front());
    LevelCreator* creator = Creator(board);
    std::string problem;
    PathCompound* compound = board_authoring::BuildRoads(*creator, "Board", &problem);
    ASSERT_TRUE(compound) << problem;
    const std::vector<std::string> problems = board_authoring::CheckSampledRoads(*compound);
    // The text after << is evaluated only when the check fails, so front() is reached only when
    // there is a problem to print.
    EXPECT_TRUE(problems.empty()) << problems.front();

    // Every box on exactly one node; on each path the boxes' points increase and none is shared.
    std::map<int, int> nodesPerBox;
    for (const Path* path : compound->paths) {
        // Point indexes count from the start of their own path, so the comparison begins again for
        // each path. Starting from -1 lets the first box stand on point 0.
        int previous = -1;
        for (const BezierNode* node : path->PathSource->nodes) {
            // Connectors and nodes that stand for no box are skipped, as they have no box whose
            // index could be compared.
            const auto* boardNode = dynamic_cast<const BoardBezierNode*>(node);
            if (!boardNode || !boardNode->IsBoxNode())
                continue;
            ++nodesPerBox[boardNode->BoardBox->ID];
            const int index = board->GetBox(boardNode->BoardBox->ID)->BezierPointIndex;
            // Strictly greater, so two boxes of one path on the same point fail as well as two in
            // the wrong order.
            EXPECT_GT(index, previous) << "box " << boardNode->BoardBox->ID << " on " << path->Name();
            previous = index;
        }
    }
    for (const auto& box : board->Boxes) {
        // operator[] makes a zero for a box that was not met above, so a box without a node fails
        // here just as one with two nodes does.
        EXPECT_EQ(nodesPerBox[box->ID], 1) << "box " << box->ID;
        EXPECT_GE(box->BezierPointIndex, 0) << "box " << box->ID;
    }

    // Two roads come closer than a road's width only near the points where they meet.
    std::vector<glm::vec3> junctions;
    // The connectors at the ends of the branches mark the places where roads may meet.
    for (const Path* path : compound->paths) {
        for (const BezierNode* node : path->PathSource->nodes) {
            if (dynamic_cast<const BezierNodeConnector*>(node))
                junctions.push_back(node->Position());
        }
    }
    // RoadSize counts as half a road's width here, so points closer than twice that value lie on
    // overlapping roads.
    const float width = 2.0f * compound->RoadSize;
    for (std::size_t a = 0; a < compound->paths.size(); ++a) {
        // Starting after a compares each pair of roads once and no road with itself.
        for (std::size_t b = a + 1; b < compound->paths.size(); ++b) {
            for (const glm::vec3& p : compound->paths[a]->PathResult->bezierPoints) {
                for (const glm::vec3& q : compound->paths[b]->PathResult->bezierPoints) {
                    if (glm::distance(p, q) >= width)
                        continue;
                    // Larger than any distance on the board, so an overlap on a board without
                    // connectors fails the check below.
                    float nearest = 1e9f;
                    for (const glm::vec3& j : junctions)
                        nearest = std::min(nearest, glm::distance(p, j));
                    EXPECT_LT(nearest, 40.0f) << compound->paths[a]->Name() << " meets "
                                              << compound->paths[b]->Name() << " at " << p.x << ", " << p.z;
                }
            }
        }
    }
    // The checker must also accept this board when asked directly, with an empty reason and not
    // merely a short one.
    EXPECT_EQ(board_authoring::CheckBoardLayout(board), "");
}

}  // namespace
