// What the renderer sends to OpenGL, counted in a real window: meshes and sprites wholly outside the
// view are left out, and a mesh renderer's far form is drawn by the camera's distance. What it
// fills: an opaque face turned away from the camera is not drawn, a see-through one is.
// CTest starts this program inside xvfb-run.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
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
        eye = SceneObject::Create("Eye")->AddComponent<platform::Camera>();
        eye->farClipPlane = 5000.0f;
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
    platform::Camera* eye = nullptr;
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

TEST_F(Culling, AnOpaqueFaceTurnedAwayIsNotFilledASeeThroughOneIs) {
    eye->backgroundColor = platform::Color::Black();
    auto material = [](float alpha) {
        auto made = platform::Material::Create("Flat", platform::Color(1.0f, 1.0f, 1.0f, alpha));
        made->lit = false;
        if (alpha < 1.0f)
            made->renderMode = platform::RenderMode::Transparent;
        return made;
    };
    // Four quads in a row, each 2 units wide at 10 units: facing the camera, turned away (opaque),
    // then the same two see-through.
    const float xs[4] = {-4.5f, -1.5f, 1.5f, 4.5f};
    for (int k = 0; k < 4; ++k) {
        platform::MeshRenderer* quad = MeshAt({xs[k], 0, 10}, platform::Mesh::Quad(2.0f));
        quad->SetSharedMaterial(material(k < 2 ? 1.0f : 0.5f));
        quad->GetTransform().SetEulerAngles({0.0f, k % 2 == 1 ? 180.0f : 0.0f, 0.0f});
    }
    const std::string path = window.ShotPath("culling-faces.png");
    std::filesystem::remove(path);
    window.backend->RequestScreenshot(path);
    window.engine->Frame();
    ASSERT_TRUE(window.backend->ScreenshotWritten());
    const platform::TexturePtr shot = platform::Texture::FromFile(path);
    ASSERT_NE(shot, nullptr);
    // Each quad's middle, on the screen (the view's height over 720 rows).
    const float pixelsPerUnit = 360.0f / (10.0f * std::tan(glm::radians(eye->fieldOfView * 0.5f)));
    auto middle = [&](int k) {
        return shot->GetPixel(static_cast<int>(640.0f + xs[k] * pixelsPerUnit), 360);
    };
    EXPECT_GT(middle(0).r, 0.9f) << "an opaque face towards the camera";
    EXPECT_LT(middle(1).r, 0.1f) << "an opaque face turned away";
    EXPECT_NEAR(middle(2).r, 0.5f, 0.05f) << "a see-through face towards the camera";
    EXPECT_NEAR(middle(3).r, 0.5f, 0.05f) << "a see-through face turned away";
}

}  // namespace
