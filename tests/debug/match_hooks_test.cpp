// The debug tools on the game scene's own world, built headless from the shipped assets: the game
// they act on is the one the world shows, and a player moved by the console has its car put on
// the road of its box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board_world/board_authoring.h"
#include "board_world/board_scene.h"
#include "board_world/movement.h"
#include "board_world/world_builder.h"
#include "debug/dev_tools/match_hooks.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "tests/model/model_fixtures.h"

namespace {

using platform::SceneObject;

TEST(MatchHooks, TheConsoleMovesTheCarOntoTheRoadOfItsBox) {
    const std::string previous = platform::Resources::AssetsRoot();
    const char* dir = std::getenv("CAMINHOS_ASSETS");
    platform::Resources::SetAssetsRoot(dir ? dir : "assets");
    platform::LogCapture quiet;
    platform::Engine engine;
    ASSERT_TRUE(board_scene::BuildScene(false));
    BryGame game;
    game.AddPlayer(MakePlayer("Ana", 0));
    game.AddPlayer(MakePlayer("Bia", 1));
    auto* world = SceneObject::FindObjectOfType<WorldBuilder>();
    ASSERT_NE(world, nullptr);
    world->game = &game;
    engine.Frame();  // the world's cars stand on the first box

    debug::DevCommands commands(debug::MatchHooks());
    ASSERT_TRUE(commands.Hooks().game);
    EXPECT_EQ(commands.Hooks().game(), &game);

    // A box of a side road.
    auto* compound = SceneObject::FindObjectOfType<PathCompound>();
    ASSERT_NE(compound, nullptr);
    std::shared_ptr<BryBoardBox> box;
    Path* road = nullptr;
    for (const auto& candidate : game.GetBoard()->Boxes) {
        road = board_authoring::PathOfBox(*compound, candidate->ID);
        if (road && road != compound->MainPath() && candidate->BezierPointIndex > 0) {
            box = candidate;
            break;
        }
    }
    ASSERT_TRUE(box) << "the shipped board has side roads";
    EXPECT_EQ(board_authoring::PathOfBox(*compound, game.GetBoard()->FirstBoxID), compound->MainPath());
    EXPECT_EQ(board_authoring::PathOfBox(*compound, 99999), nullptr);

    const std::string id = std::to_string(box->ID);
    EXPECT_EQ(commands.Execute("move Bia " + id).size(), 1u) << "the car followed, nothing more to say";
    PlayerController* bia = world->GetPlayerController(game.Players[1].get());
    ASSERT_TRUE(bia && bia->Follower);
    EXPECT_EQ(bia->Follower->transformPath, road);
    EXPECT_EQ(bia->Follower->transformIndex, box->BezierPointIndex);
    const auto& points = road->PathResult->bezierPoints;
    const glm::vec3 halfway = glm::mix(points[static_cast<std::size_t>(box->BezierPointIndex)],
                                       points[static_cast<std::size_t>(box->BezierPointIndex) + 1], 0.5f);
    EXPECT_LT(glm::distance(bia->Follower->GetTransform().Position(), halfway), 0.01f);
    // Ana's car did not move.
    EXPECT_EQ(world->GetPlayerController(game.Players[0].get())->Follower->transformPath,
              compound->MainPath());

    // A car on its way keeps driving; the answer says so.
    ASSERT_TRUE(bia->avatarMover);
    bia->avatarMover->moving = true;
    const auto answer = commands.Execute("move Bia " + std::to_string(game.GetBoard()->FirstBoxID));
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[1], "the car of Bia is driving and stays on its way");
    EXPECT_EQ(bia->Follower->transformPath, road);
    platform::Resources::SetAssetsRoot(previous);
}

}  // namespace
