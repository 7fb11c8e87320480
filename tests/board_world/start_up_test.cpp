// The game scene's start-up steps: markers hidden, zebras at the box nodes, the point indices
// copied into the running game's board, and the errors when a part is missing.
#include <gtest/gtest.h>

#include <cmath>

#include "board_world/board_authoring.h"
#include "board_world/level_creator.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/renderer.h"

namespace {

using platform::SceneObject;

std::shared_ptr<BryBoard> ForkBoard() {
    return BryBoard::LoadFrom(
        R"({"Boxes": [{"ID": 1, "NextIDs": [2]}, {"ID": 2, "NextIDs": [3, 10], "BoxType": "DirectionChoose"},
        {"ID": 3, "NextIDs": [4]}, {"ID": 4, "NextIDs": [5]}, {"ID": 5, "NextIDs": [6]}, {"ID": 6, "BoxType": "GameOver"},
        {"ID": 10, "NextIDs": [11], "isPartOfABranch": true}, {"ID": 11, "NextIDs": [5], "isPartOfABranch": true}]})");
}

TEST(StartUp, ZebrasAtOnceAndTheRunningGamesBoardTwoSecondsLater) {
    platform::Engine engine;
    SceneObject* object = SceneObject::Create("LevelCreator");
    auto* creator = object->AddComponent<LevelCreator>();
    creator->UsePlainTemplates();
    creator->ZebraPrefab = [](SceneObject* parent) { return SceneObject::Create("Zebra", parent); };
    creator->PathCompoundsParent = SceneObject::Create("PathCompounds", object);
    creator->ZebrasParent = SceneObject::Create("Zebras", object);
    creator->Board = ForkBoard();
    ASSERT_TRUE(board_authoring::BuildRoads(*creator, "Board"));
    // The running game has its own copy of the board, its indices not set yet.
    BryGame game;
    game.SetBoard(ForkBoard());
    creator->RunningGame = &game;
    engine.StepFrames(1);
    // One zebra per box node (connectors have none), lying flat just above the road.
    ASSERT_EQ(creator->ZebrasParent->GetChildCount(), 8u);
    const platform::Transform& zebra = creator->ZebrasParent->GetChild(0)->GetTransform();
    EXPECT_NEAR(std::abs(zebra.TransformDirection({0, 0, 1}).y), 1.0f, 1e-3f);
    EXPECT_NEAR(zebra.Position().y, 0.25f, 1e-4f);
    EXPECT_EQ(game.CurrentBoard->GetBox(3)->BezierPointIndex, -1);
    engine.StepSeconds(2.1f);
    EXPECT_EQ(creator->Board, game.CurrentBoard);
    for (const auto& box : game.CurrentBoard->Boxes)
        EXPECT_GE(box->BezierPointIndex, 0) << "box " << box->ID;
}

TEST(StartUp, TheIndexCopyNamesWhatIsMissing) {
    platform::Engine engine;
    auto* creator = SceneObject::Create("LevelCreator")->AddComponent<LevelCreator>();
    platform::LogCapture log;
    creator->RefreshNodeBezierIndices();
    EXPECT_TRUE(log.ContainsError("No path compuond found!"));
    creator->UsePlainTemplates();
    creator->Board = ForkBoard();
    ASSERT_TRUE(creator->CreatePathCompound("Board"));
    creator->Board = nullptr;
    creator->RefreshNodeBezierIndices();
    EXPECT_TRUE(log.ContainsError("No Board found!"));
}

TEST(StartUp, NodeMarkersAreHiddenWhenAPathSourceStarts) {
    platform::Engine engine;
    auto* source = SceneObject::Create("PathSource")->AddComponent<PathSource>();
    SceneObject* node = SceneObject::Create("Node", source->GetGameObject());
    node->AddComponent<BoardBezierNode>();
    auto* marker = SceneObject::Create("Marker", node)->AddComponent<platform::MeshRenderer>();
    engine.StepFrames(1);
    EXPECT_FALSE(marker->IsEnabled());
}

}  // namespace
