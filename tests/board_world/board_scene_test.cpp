// The game scene's board world built headless from the shipped assets.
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

// Each case gets its own engine, which exists before SetUp runs. The assets root is shared by the
// whole process, so it is saved first and put back afterwards.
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
    // Created before the scene is built, so that errors logged during the build are counted.
    platform::LogCapture log;
    ASSERT_TRUE(board_scene::BuildScene());
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
    auto* compound = SceneObject::FindObjectOfType<PathCompound>();
    ASSERT_TRUE(compound);
    EXPECT_GT(compound->paths.size(), 1u);
    int enabledRoadRenderers = 0;
    std::size_t triangles = 0, farTriangles = 0;
    for (platform::MeshRenderer* renderer :
         compound->GetGameObject()->GetComponentsInChildren<platform::MeshRenderer>()) {
        // Counts only renderers that are switched on and have both a mesh and the material named
        // Road; the null checks come before the name is read.
        if (renderer->IsEnabled() && renderer->GetMesh() && renderer->SharedMaterial() &&
            renderer->SharedMaterial()->name == "Road") {
            ++enabledRoadRenderers;
            triangles += renderer->GetMesh()->TriangleCount();
            // Asks for the mesh used at a very great distance, which gives the coarsest form.
            farTriangles += renderer->MeshAt(1e6f)->TriangleCount();
        }
    }
    // The slices are drawn in chunks of a few, each with coarser forms for far away.
    std::size_t slices = 0;
    for (const Path* path : compound->paths)
        slices += path->MeshCreator->MeshSeparatedInMeshes.size();
    EXPECT_GT(enabledRoadRenderers, 1);
    // Each path may end in one chunk that is not full, hence the extra one per path. With 4 slices
    // to a chunk, two paths of 5 slices make 4 chunks, and the bound is 10 / 4 + 2 = 4.
    EXPECT_LE(enabledRoadRenderers, static_cast<int>(slices / kRoadSlicesPerChunk + compound->paths.size()));
    // The far form must have less than a quarter of the near form's triangles.
    EXPECT_LT(farTriangles * 4, triangles) << "the farthest form of the road leaves out most of it";
    EXPECT_GT(compound->GetGameObject()->GetComponentsInChildren<platform::SpriteRenderer>().size(), 100u);
    EXPECT_GT(SceneObject::FindObjectsOfType<FloorIcon3D>(true).size(), 20u);
    EXPECT_TRUE(SceneObject::Find("Water"));
    EXPECT_TRUE(SceneObject::Find("Plane"));
}

}  // namespace
