// What the renderer sends to OpenGL, counted in a real window: meshes and sprites wholly outside the
// view are left out, and so is what a cover (the board's top) hides, or all of the world when a
// canvas quad paints the whole window; a view a cover's top fills is cleared to its colour, with
// the sky drawn where the top is not; a mesh renderer's far form is drawn by the camera's distance.
// What it fills: an opaque face turned away from the camera is not drawn, a see-through one is.
// CTest starts this program inside xvfb-run.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/canvas_draw.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "tests/test_window.h"

namespace {

using platform::SceneObject;

// Adds its quads to the canvas draw list every frame, as the UI does.
class QuadsEachFrame : public platform::Component {
  public:
    std::function<void(platform::CanvasDrawList&)> add;
    void Update() override {
        if (add)
            add(platform::Engine::Current().Subsystem<platform::CanvasDrawList>());
    }
};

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
    // The next frame's picture (null when none was written).
    platform::TexturePtr Shot(const std::string& name) {
        const std::string path = window.ShotPath(name);
        std::filesystem::remove(path);
        window.backend->RequestScreenshot(path);
        window.engine->Frame();
        return window.backend->ScreenshotWritten() ? platform::Texture::FromFile(path) : nullptr;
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
    const platform::TexturePtr shot = Shot("culling-faces.png");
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

TEST_F(Culling, WhatTheBoardsTopHidesIsNotSent) {
    // A slab 100 by 100 with its top at y = 0 (a cube, 12 triangles), its top a cover.
    platform::MeshRenderer* slab = MeshAt({0, -1, 0}, platform::Mesh::Cube());
    slab->GetTransform().SetLocalScale({100.0f, 2.0f, 100.0f});
    slab->cover = platform::MeshRenderer::Cover{0.5f, {-0.5f, -0.5f}, {0.5f, 0.5f}};
    struct Case {
        const char* what;
        glm::vec3 eye, angles, cube;
        bool sent;
    };
    const glm::vec3 down(90.0f, 0.0f, 0.0f), level(0.0f), up(-90.0f, 0.0f, 0.0f);
    const Case cases[] = {
        {"under the middle, seen from above", {0, 100, 0}, down, {0, -10, 0}, false},
        {"just under the top", {0, 100, 0}, down, {20, -0.9f, 20}, false},
        {"on the top", {0, 100, 0}, down, {0, 5, 0}, true},
        {"beside the slab, below its top", {0, 100, 0}, down, {55, -1, 0}, true},
        {"under the edge, seen past it", {80, 100, 0}, down, {49.5f, -3, 0}, true},
        {"under the middle, seen from below", {0, -100, 0}, up, {0, -10, 0}, true},
        {"under it, the eye below the top too", {0, -5, -60}, level, {0, -5, 0}, true},
        // The eye half a unit over the top with the near plane 1 unit away: the top nearer than
        // that is not drawn, and what lies under it shows.
        {"under the top the near plane cuts away", {0, 0.5f, 0}, level, {0, -4.5f, 9.4f}, true},
    };
    platform::MeshRenderer* cube = MeshAt({0, 0, 0}, platform::Mesh::Cube());
    eye->nearClipPlane = 1.0f;
    for (const Case& c : cases) {
        eye->GetTransform().SetPosition(c.eye);
        eye->GetTransform().SetEulerAngles(c.angles);
        cube->GetTransform().SetPosition(c.cube);
        cube->SetEnabled(true);
        const long withCube = Sent();
        cube->SetEnabled(false);
        const long without = Sent();
        EXPECT_EQ(withCube - without, c.sent ? 12 : 0) << c.what;
    }
    // A sprite is left out the same way.
    cube->SetEnabled(false);
    eye->GetTransform().SetPosition({0, 100, 0});
    eye->GetTransform().SetEulerAngles(down);
    const long before = Sent();
    SpriteAt({0, -10, 0});
    EXPECT_EQ(Sent(), before) << "a sprite under the top";
    SpriteAt({0, 10, 0});
    EXPECT_EQ(Sent(), before + 2) << "a sprite over the top";
}

TEST_F(Culling, AWindowTheCanvasPaintsWholeShowsNoWorld) {
    MeshAt({0, 0, 10}, platform::Mesh::Cube());  // 12 triangles
    using platform::Color;
    const Color plain = Color::FromHex(0x77C4E0);
    struct Case {
        const char* what;
        glm::vec2 min, max;
        Color color;
        bool textured;
        std::optional<platform::ClipRect> clip;
        long sent;  // the world's and the canvas's triangles
    };
    const Case cases[] = {
        {"an opaque plain quad over the whole window", {0, 0}, {1280, 720}, plain, false, {}, 2 + 2},
        {"one larger than the window", {-10, -10}, {1300, 730}, plain, false, {}, 2 + 2},
        {"one a pixel short", {0, 0}, {1279, 720}, plain, false, {}, 12 + 8},
        {"one not quite opaque", {0, 0}, {1280, 720}, plain.WithAlpha(0.99f), false, {}, 12 + 8},
        {"a picture over the whole window", {0, 0}, {1280, 720}, plain, true, {}, 12 + 8},
        {"one clipped to a part",
         {0, 0},
         {1280, 720},
         plain,
         false,
         platform::ClipRect{{0, 0}, {640, 720}},
         12 + 8},
    };
    auto* quads = SceneObject::Create("Quads")->AddComponent<QuadsEachFrame>();
    const platform::TexturePtr picture =
        platform::Texture::FromPixels(2, 2, std::vector<std::uint8_t>(16, 255));
    for (const Case& c : cases) {
        // Two small quads below the one tried, one over it.
        quads->add = [&](platform::CanvasDrawList& list) {
            list.AddRect({10, 10}, {20, 20}, Color::Black());
            list.AddRect({30, 10}, {40, 20}, Color::Black());
            list.AddRect(c.min, c.max, c.color, c.textured ? picture : nullptr, {0, 0}, {1, 1}, c.clip);
            list.AddRect({50, 10}, {60, 20}, Color::Black());
        };
        EXPECT_EQ(Sent(), c.sent) << c.what;
        // The next frame under such a quad prepares the world (draws it into one pixel the quad
        // then paints), so that the frame that uncovers it has nothing left to upload.
        EXPECT_EQ(Sent(), c.sent == 4 ? 12 + 4 : c.sent) << c.what << ", the next frame";
        quads->add = nullptr;
        EXPECT_EQ(Sent(), 12) << c.what << ", uncovered";
    }
    // What shows under the quad, in the first frame and the next: the quad, and the one drawn
    // over it.
    quads->add = [&](platform::CanvasDrawList& list) {
        list.AddRect({0, 0}, {1280, 720}, plain);
        list.AddRect({50, 10}, {60, 20}, Color::Black());
    };
    window.engine->Frame();
    const platform::TexturePtr shot = Shot("canvas-covers.png");
    ASSERT_NE(shot, nullptr);
    for (const glm::ivec2 at : {glm::ivec2(0, 0), glm::ivec2(640, 360), glm::ivec2(1279, 719)}) {
        const Color seen = shot->GetPixel(at.x, at.y);
        EXPECT_NEAR(seen.r, plain.r, 0.01f) << at.x << "," << at.y;
        EXPECT_NEAR(seen.g, plain.g, 0.01f) << at.x << "," << at.y;
        EXPECT_NEAR(seen.b, plain.b, 0.01f) << at.x << "," << at.y;
    }
    EXPECT_LT(shot->GetPixel(55, 15).r, 0.01f) << "the quad over it";
}

// The pixels in which two pictures differ.
int Differing(const platform::Texture& a, const platform::Texture& b) {
    int count = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x)
            count += a.GetPixel(x, y) == b.GetPixel(x, y) ? 0 : 1;
    }
    return count;
}

TEST_F(Culling, AViewTheTopFillsIsClearedToItsColourTheSameAsDrawn) {
    eye->backgroundColor = platform::Color::FromHex(0x77C4E0);
    auto* sun = SceneObject::Create("Sun")->AddComponent<platform::Light>();
    sun->GetTransform().SetEulerAngles({50.0f, 30.0f, 0.0f});
    sun->intensity = 0.8f;
    // A lit green top 200 by 200, a cube standing on it, one sinking into it, out of sight at
    // first.
    platform::MeshRenderer* top = MeshAt({0, 0, 0}, platform::Mesh::Plane());  // 2 triangles
    top->GetTransform().SetLocalScale({200.0f, 1.0f, 200.0f});
    top->SetSharedMaterial(platform::Material::Create("Grass", platform::Color::FromHex(0x8BC34A)));
    const platform::MeshRenderer::Cover cover{0.0f, {-0.5f, -0.5f}, {0.5f, 0.5f}, true};
    MeshAt({10, 0.5f, 10}, platform::Mesh::Cube());
    platform::MeshRenderer* sinking = MeshAt({0, -1000, 0}, platform::Mesh::Cube());
    struct Case {
        const char* what;
        glm::vec3 eye, angles;
        bool sinking;  // the second cube reaches under the top, in view
        bool cleared;  // the top is not drawn
    };
    const Case cases[] = {
        {"looking down on it", {10, 40, 10}, {90, 0, 0}, false, true},
        {"the horizon in view", {0, 6, -99}, {8, 0, 0}, false, true},
        {"a cube reaching under it", {10, 40, 10}, {90, 0, 0}, true, false},
        {"seen from below", {0, -40, 0}, {-90, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        eye->GetTransform().SetPosition(c.eye);
        eye->GetTransform().SetEulerAngles(c.angles);
        sinking->GetTransform().SetPosition(c.sinking ? glm::vec3(-5, 0, -5) : glm::vec3(0, -1000, 0));
        // Drawn as any mesh: a top that is not a whole mesh of its own.
        top->cover = cover;
        top->cover->wholeMesh = false;
        const long drawn = Sent();
        const platform::TexturePtr asDrawn = Shot("top-drawn.png");
        top->cover = cover;
        const long sent = Sent();
        const platform::TexturePtr shot = Shot("top-cleared.png");
        ASSERT_TRUE(asDrawn && shot) << c.what;
        EXPECT_EQ(Differing(*asDrawn, *shot), 0) << c.what;
        if (!c.cleared) {
            EXPECT_EQ(sent, drawn) << c.what;
        } else if (c.angles.x == 90.0f) {
            EXPECT_EQ(sent, drawn - 2) << c.what << ": the top is not sent, nor any sky";
        } else {
            // The top's 2 triangles are not sent; the sky's few are.
            EXPECT_GT(sent, drawn) << c.what << ": the sky is sent instead of the top";
            EXPECT_EQ(shot->GetPixel(640, 10), eye->backgroundColor) << c.what << ": the sky";
        }
    }
}

}  // namespace
