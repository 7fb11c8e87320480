// The game scene built headless from the shipped assets: its parts, and the demonstration's
// cars taking turns through the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "board_world/board_scene.h"
#include "board_world/path_mesh_creator.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/render/renderer.h"

namespace {

using platform::SceneObject;

class BoardSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = platform::Resources::AssetsRoot();
        const char* dir = std::getenv("CAMINHOS_ASSETS");
        platform::Resources::SetAssetsRoot(dir ? dir : "assets");
    }
    void TearDown() override { platform::Resources::SetAssetsRoot(previous_); }
    platform::Engine engine;
    std::string previous_;
};

TEST_F(BoardSceneTest, BuildsEveryRoadWithItsIconsAndDrawsTheRoadInBatches) {
    platform::LogCapture log;
    ASSERT_TRUE(board_scene::BuildScene(false));
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
    auto* compound = SceneObject::FindObjectOfType<PathCompound>();
    ASSERT_TRUE(compound);
    EXPECT_GT(compound->paths.size(), 1u);
    int enabledRoadRenderers = 0;
    for (platform::MeshRenderer* renderer :
         compound->GetGameObject()->GetComponentsInChildren<platform::MeshRenderer>()) {
        if (renderer->IsEnabled() && renderer->GetMesh() && renderer->SharedMaterial() &&
            renderer->SharedMaterial()->name == "Road")
            ++enabledRoadRenderers;
    }
    // The slices are drawn in batches of a dozen.
    std::size_t slices = 0;
    for (const Path* path : compound->paths)
        slices += path->MeshCreator->MeshSeparatedInMeshes.size();
    EXPECT_GT(enabledRoadRenderers, 1);
    EXPECT_LE(enabledRoadRenderers, static_cast<int>(slices / 12 + compound->paths.size()));
    EXPECT_GT(compound->GetGameObject()->GetComponentsInChildren<platform::SpriteRenderer>().size(), 100u);
    EXPECT_GT(SceneObject::FindObjectsOfType<FloorIcon3D>(true).size(), 20u);
    EXPECT_TRUE(SceneObject::Find("Water"));
    EXPECT_TRUE(SceneObject::Find("Plane"));
}

TEST_F(BoardSceneTest, TheDemonstrationsCarsTakeTurnsAndItRepeatsWithItsSeed) {
    auto play = [&](std::uint64_t seed) {
        platform::Random::Seed(seed);
        platform::Engine run;
        EXPECT_TRUE(board_scene::BuildScene(true));
        auto* demo = SceneObject::FindObjectOfType<BoardDemo>();
        EXPECT_TRUE(demo);
        if (!demo)
            return std::vector<int>{};
        run.StepSeconds(40.0f);
        std::vector<int> boxes;
        for (const auto& player : demo->game->Players)
            boxes.push_back(player->CurrentBox ? player->CurrentBox->ID : -1);
        EXPECT_GE(demo->turnsPlayed, 4);
        EXPECT_EQ(demo->world->Players.size(), 4u);
        for (PlayerController* controller : demo->world->Players)
            EXPECT_TRUE(controller->Avatar);
        return boxes;
    };
    const std::vector<int> first = play(7);
    EXPECT_EQ(play(7), first);
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](int id) { return id > 1; }));
}

}  // namespace
