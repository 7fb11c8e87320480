// What the renderer sends to OpenGL, counted in a real window: meshes and sprites wholly outside the
// view are left out, and a mesh renderer's far form is drawn by the camera's distance.
// CTest starts this program inside xvfb-run.

#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "tests/test_window.h"

namespace {

using platform::SceneObject;

class Culling : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(window.Open()) << window.error;
        // At the origin looking along +z.
        SceneObject::Create("Eye")->AddComponent<platform::Camera>()->farClipPlane = 5000.0f;
    }
    long Sent() {
        window.engine->Frame();
        return window.backend->LastTrianglesSent();
    }
    platform::MeshRenderer* MeshAt(const glm::vec3& place, const platform::MeshPtr& mesh) {
        SceneObject* object = SceneObject::Create("Mesh");
        object->GetTransform().SetPosition(place);
        auto* renderer = object->AddComponent<platform::MeshRenderer>();
        renderer->SetMesh(mesh);
        return renderer;
    }
    void SpriteAt(const glm::vec3& place) {
        SceneObject* object = SceneObject::Create("Sprite");
        object->GetTransform().SetPosition(place);
        object->AddComponent<platform::SpriteRenderer>()->sprite =
            platform::Sprite::Create(platform::Texture::White());
    }

    TestWindow window;
};

TEST_F(Culling, OnlyWhatIsInViewIsSent) {
    const platform::MeshPtr cube = platform::Mesh::Cube();  // 12 triangles
    MeshAt({0, 0, 10}, cube);
    SpriteAt({1, 0, 10});  // 2 triangles
    EXPECT_EQ(Sent(), 14);
    // Behind the camera, far to the side, beyond the far plane: none of them is sent.
    MeshAt({0, 0, -10}, platform::Mesh::Cube());
    MeshAt({500, 0, 10}, platform::Mesh::Cube());
    MeshAt({0, 0, 6000}, platform::Mesh::Cube());
    SpriteAt({0, 0, -10});
    SpriteAt({0, 400, 10});
    EXPECT_EQ(Sent(), 14);
}

TEST_F(Culling, AFarMeshIsDrawnInItsFarForm) {
    platform::MeshPtr far = platform::Mesh::Quad();  // 2 triangles
    platform::MeshRenderer* renderer = MeshAt({0, 0, 10}, platform::Mesh::Cube());
    renderer->lods = {{far, 50.0f}};
    EXPECT_EQ(Sent(), 12);
    renderer->GetTransform().SetPosition({0, 0, 200});
    EXPECT_EQ(Sent(), 2);
}

}  // namespace
