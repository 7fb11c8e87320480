// The players' world: the board handed to the game, one controller and car per player on the
// main road, the cars' store, a resumed game's roads by name, and the running water.
#include <gtest/gtest.h>

#include "board_world/board_authoring.h"
#include "board_world/board_prefabs.h"
#include "board_world/floor_icons.h"
#include "board_world/level_creator.h"
#include "board_world/world_builder.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/renderer.h"

namespace {

using platform::SceneObject;

// Box 2 is the fork: 3 continues the main road and 12 opens the branch, which goes through 13 and
// rejoins the road at 5. A road is named after the box it starts from, so the tests below look for
// "Path1" and "Path12".
std::shared_ptr<BryBoard> Board() {
    return BryBoard::LoadFrom(
        R"({"Boxes": [{"ID": 1, "NextIDs": [2]}, {"ID": 2, "NextIDs": [3, 12], "BoxType": "DirectionChoose"},
        {"ID": 3, "NextIDs": [4]}, {"ID": 4, "NextIDs": [5]}, {"ID": 5, "NextIDs": [6]}, {"ID": 6, "BoxType": "GameOver"},
        {"ID": 12, "NextIDs": [13], "isPartOfABranch": true}, {"ID": 13, "NextIDs": [5], "isPartOfABranch": true}]})");
}

class World : public ::testing::Test {
  protected:
    // Every call makes another LevelCreator but hands it the same board, so a test that calls this
    // twice has two sets of roads over one set of boxes. It has to run before StartWorld, which
    // logs an error and makes no players when it finds no LevelCreator.
    PathCompound* Roads(const std::string& name) {
        SceneObject* object = SceneObject::Create("LevelCreator");
        auto* creator = object->AddComponent<LevelCreator>();
        creator->UsePlainTemplates();
        creator->PathCompoundsParent = object;
        creator->Board = board;
        return board_authoring::BuildRoads(*creator, name);
    }
    WorldBuilder* Builder() {
        auto* store = SceneObject::Create("PrefabsProvider")->AddComponent<PrefabsProvider>();
        // Player IDs start at 0 and pick the car, so four prefabs cover IDs 0 to 3, more than any
        // test here adds.
        for (int id = 0; id < 4; ++id)
            store->CarPrefabs.push_back(board_prefabs::Car(platform::Color::Red()));
        auto* world = SceneObject::Create("WorldBuilder")->AddComponent<WorldBuilder>();
        world->PlayerPrefab = board_prefabs::Player();
        world->PlayersParent = SceneObject::Create("Players");
        world->game = &game;
        return world;
    }
    // The ID and the name both come from the loop index, so the player at index 2 has ID 2 and
    // name "P2", and its controller's object is expected to be called "Player 2 P2".
    void AddPlayers(int count) {
        for (int i = 0; i < count; ++i) {
            auto player = std::make_shared<BryPlayer>();
            player->ID = i;
            player->Name = "P" + std::to_string(i);
            game.AddPlayer(player);
        }
    }
    // Declared first, so the engine is up before the board and the game are made, and is destroyed
    // after them.
    platform::Engine engine;
    std::shared_ptr<BryBoard> board = Board();
    BryGame game;
};

TEST_F(World, EveryPlayerGetsACarOnTheMainRoadsFirstBox) {
    PathCompound* compound = Roads("Board");
    ASSERT_TRUE(compound);
    AddPlayers(3);
    WorldBuilder* world = Builder();
    world->StartWorld(false);
    EXPECT_EQ(game.CurrentBoard, board);
    ASSERT_EQ(world->Players.size(), 3u);
    EXPECT_EQ(world->BoardPath, compound->MainPath());
    for (std::size_t k = 0; k < 3; ++k) {
        PlayerController* controller = world->Players[k];
        EXPECT_EQ(controller->GetGameObject()->GetName(),
                  "Player " + std::to_string(k) + " P" + std::to_string(k));
        EXPECT_EQ(controller->GetGameObject()->GetParent(), world->PlayersParent);
        EXPECT_EQ(controller->PlayerModel->CurrentBox->ID, 1);
        EXPECT_EQ(controller->Follower->transformPath, compound->MainPath());
        ASSERT_TRUE(controller->Avatar);
        // The car stands at its start slot's place.
        EXPECT_EQ(controller->Avatar->GetTransform().LocalPosition(),
                  controller->StartPositions[k]->GetTransform().LocalPosition());
        // The lookup goes by the player object itself, so it must give back the controller at the
        // same index as the player in the game's list.
        EXPECT_EQ(world->GetPlayerController(game.Players[k].get()), controller);
    }
    // Building the world picks nobody to play: -1 is not an index into Players.
    EXPECT_EQ(game.PlayerPlayingIndex, -1);
    // Without cars for a debug world.
    WorldBuilder* bare = Builder();
    // A second builder works on the same game and fills its own Players list, so the cars given
    // out by the first one don't show up here.
    bare->StartWorld(true);
    EXPECT_FALSE(bare->Players.front()->Avatar);
}

TEST_F(World, AResumedGameKeepsItsBoxesAndPutsEachPlayerOnItsRoad) {
    ASSERT_TRUE(Roads("Board"));
    game.SetBoard(board);
    AddPlayers(2);
    WorldBuilder* world = Builder();
    world->ContinuesSavedGame = true;
    world->pathsPlayers = {"Path1", "Path12"};
    // Player 1 is put on the branch before the world is built. A start that reset the boxes, as a
    // new game puts its players on box 1, would lose the 13 checked below.
    game.Players[1]->CurrentBox = board->GetBox(13);
    world->StartWorld(false);
    EXPECT_EQ(game.Players[1]->CurrentBox->ID, 13);
    EXPECT_EQ(world->Players[0]->Follower->transformPath->Name(), "Path1");
    EXPECT_EQ(world->Players[1]->Follower->transformPath->Name(), "Path12");
    // From the first frame the car on the branch stands at its box's point of the branch (halfway
    // along the point's segment, as a placed car does), not at that index of the main road.
    PathFollower* follower = world->Players[1]->Follower;
    const std::vector<glm::vec3>& points = follower->transformPath->SampledPoints();
    // BuildRoads wrote this index into the shared board, and for box 13 it counts along the
    // samples of the branch. The expected place lies between two samples, so index and index + 1
    // must both exist: for an index of 7 it would be midway between points 7 and 8.
    const int at = board->GetBox(13)->BezierPointIndex;
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, static_cast<int>(points.size()));
    const glm::vec3 expected =
        glm::mix(points[static_cast<std::size_t>(at)], points[static_cast<std::size_t>(at) + 1], 0.5f);
    EXPECT_LT(glm::distance(follower->GetTransform().Position(), expected), 1e-3f);
    EXPECT_EQ(world->Players[1]->PathFollowing->Name(), "Path12");
}

// Both sets are built over the same board, so only the path object, not its boxes, tells which set
// was taken.
TEST_F(World, WithTwoPathSetsTheMainRoadOfTheLastOneFoundIsTaken) {
    ASSERT_TRUE(Roads("First"));
    PathCompound* second = Roads("Second");
    ASSERT_TRUE(second);
    AddPlayers(1);
    WorldBuilder* world = Builder();
    world->StartWorld(false);
    EXPECT_EQ(world->BoardPath, second->MainPath());
}

TEST_F(World, WithoutALevelCreatorNoPlayersAreMade) {
    AddPlayers(2);
    WorldBuilder* world = Builder();
    // The capture has to be in place before StartWorld, since the error is logged during that
    // call.
    platform::LogCapture log;
    world->StartWorld(false);
    EXPECT_TRUE(log.ContainsError("LevelCreator not found"));
    EXPECT_TRUE(world->Players.empty());
}

// The store is asked for a car by player ID, used as an index: with one prefab, ID 0 finds it,
// while ID 4 gives null and an error naming the player.
TEST_F(World, TheFirstCarStoreStaysAndAnUnknownIdHasNoCar) {
    auto* first = SceneObject::Create("Store1")->AddComponent<PrefabsProvider>();
    SceneObject::Create("Store2")->AddComponent<PrefabsProvider>();
    EXPECT_EQ(PrefabsProvider::Get(), first);
    first->CarPrefabs.push_back(board_prefabs::Car(platform::Color::Blue()));
    EXPECT_TRUE(first->GetCarPrefab(0));
    platform::LogCapture log;
    EXPECT_FALSE(first->GetCarPrefab(4));
    EXPECT_TRUE(log.ContainsError("there is no car for player 4"));
    // Passing true takes the chosen car out of the list, so the single prefab is returned and the
    // store is left empty.
    EXPECT_TRUE(first->GetRandomCarPrefab(true));
    EXPECT_TRUE(first->CarPrefabs.empty());
}

TEST(Water, ItsTextureRunsWithTime) {
    platform::Engine engine;
    SceneObject* water = SceneObject::Create("Water");
    auto* renderer = water->AddComponent<platform::MeshRenderer>();
    renderer->SetSharedMaterial(platform::Material::Create("Water"));
    auto* fx = SceneObject::Create("LastWeekFX")->AddComponent<LastWeekFX>();
    fx->WaterGO = water;
    fx->WaterSpeed = {0.5f, -1.0f};
    engine.StepSeconds(2.0f);
    const glm::vec2 offset = renderer->SharedMaterial()->mainTextureOffset;
    // The offset is speed times elapsed time: 0.5 * 2 s = 1 and -1 * 2 s = -2, and it isn't
    // wrapped into 0 to 1. Both tolerances allow about 0.1 s of difference in the time stepped.
    EXPECT_NEAR(offset.x, 1.0f, 0.05f);
    EXPECT_NEAR(offset.y, -2.0f, 0.1f);
}

}  // namespace
