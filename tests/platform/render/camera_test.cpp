// The camera's conversions between the world and the screen, checked against each other and
// against points whose place on the screen is known.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace {

using platform::Camera;

// A 16:9 screen with its centre at (640, 360); the expected pixels below derive from it.
constexpr glm::vec2 kScreen{1280.0f, 720.0f};

class CameraTest : public ::testing::Test {
  protected:
    // Adds a camera to the fixture's scene, where it stays until destroyed, so cameras pile up
    // within a test. That matters to Camera::Main, which looks among those present, but not to the
    // conversions, which are called on a given camera.
    Camera* MakeCamera(glm::vec3 position, glm::vec3 euler, float fov = 60.0f) {
        auto* object = platform::SceneObject::Create("Camera");
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetEulerAngles(euler);
        auto* camera = object->AddComponent<Camera>();
        camera->fieldOfView = fov;
        return camera;
    }
    platform::Engine engine;
};

TEST_F(CameraTest, KnownPointsLandWhereExpected) {
    // 90 degrees of vertical view: at distance d the screen's top edge is d units up.
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0}, 90.0f);
    // At 90 degrees the half height at distance 1 is tan 45 = 1, so the half width is the aspect
    // ratio, 1280 / 720 = 1.778.
    const float halfWidth = kScreen.x / kScreen.y;  // units at distance 1
    struct Case {
        const char* what;
        glm::vec3 world;
        glm::vec3 expected;  // pixels and depth
    };
    // Pixel y grows downwards and depth is in world units along the view. For {0, -1, 2} the half
    // height is 2, so the point lies half-way down the lower half: 360 + 0.5 * 360 = 540.
    const Case cases[] = {
        {"straight ahead is the centre", {0, 0, 5}, {640, 360, 5}},
        {"up is towards the top of the screen", {0, 2, 2}, {640, 0, 2}},
        {"down is towards the bottom", {0, -1, 2}, {640, 540, 2}},
        {"right is to the right", {halfWidth, 0, 1}, {1280, 360, 1}},
        {"left is to the left", {-halfWidth * 3, 0, 3}, {0, 360, 3}},
    };
    for (const Case& c : cases) {
        const glm::vec3 got = camera->WorldToScreenPoint(c.world, kScreen);
        EXPECT_NEAR(got.x, c.expected.x, 0.05f) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 0.05f) << c.what;
        EXPECT_NEAR(got.z, c.expected.z, 1e-4f) << c.what;
    }
    // The sign of the depth is what tells a caller that the point is not in view; x and y are left
    // unchecked for such a point.
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -4}, kScreen).z, 0.0f)
        << "a point behind has a negative depth";
}

TEST_F(CameraTest, TurnedCameraFollowsItsTransform) {
    // Turned 90 degrees to the right, the camera looks along +X; +Z is then on its left.
    Camera* camera = MakeCamera({10, 1, 0}, {0, 90, 0});
    EXPECT_TRUE(glm::all(glm::epsilonEqual(camera->GetTransform().Forward(), glm::vec3(1, 0, 0), 1e-5f)));
    const glm::vec3 ahead = camera->WorldToScreenPoint({20, 1, 0}, kScreen);
    EXPECT_NEAR(ahead.x, 640.0f, 0.05f);
    EXPECT_NEAR(ahead.y, 360.0f, 0.05f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    // With 60 degrees of view the half height at distance 10 is 5.77, about 62 pixels per unit.
    // Three units to the side therefore give x near 453 here and near 827 in the next check.
    EXPECT_LT(camera->WorldToScreenPoint({20, 1, 3}, kScreen).x, 640.0f);
    EXPECT_GT(camera->WorldToScreenPoint({20, 1, -3}, kScreen).x, 640.0f);
}

TEST_F(CameraTest, ScreenToWorldAndBackAgree) {
    // From no rotation at all to pitch, yaw and roll combined, so that a wrong order of rotations
    // or a wrong sign in one direction breaks the round trip.
    const struct {
        glm::vec3 position;
        glm::vec3 euler;
    } poses[] = {{{0, 0, 0}, {0, 0, 0}},
                 {{0, 7, -16}, {25, 0, 0}},
                 {{-3, 2, 5}, {10, 135, 0}},
                 {{1, 1, 1}, {-30, -60, 15}}};
    const glm::vec2 pixels[] = {{640, 360}, {0, 0}, {1279, 719}, {100, 600}, {1000, 50}};
    for (const auto& pose : poses) {
        Camera* camera = MakeCamera(pose.position, pose.euler);
        for (const glm::vec2 pixel : pixels) {
            for (const float depth : {0.5f, 3.0f, 40.0f}) {
                const glm::vec3 world = camera->ScreenToWorldPoint({pixel.x, pixel.y, depth}, kScreen);
                const glm::vec3 back = camera->WorldToScreenPoint(world, kScreen);
                EXPECT_NEAR(back.x, pixel.x, 0.05f);
                EXPECT_NEAR(back.y, pixel.y, 0.05f);
                // The tolerance grows with the depth because rounding errors do: 0.0005 at depth
                // 0.5 and 0.04 at depth 40.
                EXPECT_NEAR(back.z, depth, 1e-3f * depth);
                // The ray through the pixel passes through the same world point.
                const platform::Ray ray = camera->ScreenPointToRay(pixel, kScreen);
                EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
                // Projects the point onto the ray. This is a distance along the ray, which for
                // pixels away from the centre differs from the depth along the view axis.
                const float along = glm::dot(world - ray.origin, ray.direction);
                // A ray pointing backwards would still pass through the point, at a negative
                // distance, and so would pass the next check; this one rules it out.
                EXPECT_GT(along, 0.0f);
                EXPECT_LT(glm::length(ray.GetPoint(along) - world), 1e-3f * (1.0f + depth));
            }
        }
        camera->GetGameObject()->SetActive(false);
    }
}

TEST_F(CameraTest, MainIsTheTaggedEnabledCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0});
    // The tag is a preference and not a condition: an untagged camera is still found when no
    // enabled camera carries it.
    EXPECT_EQ(Camera::Main(), first) << "without a tag the first enabled camera";
    Camera* tagged = MakeCamera({0, 0, 0}, {0, 0, 0});
    tagged->GetGameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), first);
    platform::SceneObject::Destroy(first->GetGameObject());
    // Destroy takes effect when a frame ends, so one has to run before the camera is gone. The
    // tagged camera is still there but disabled, which is why the answer is null.
    engine.Frame();
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, DefaultScreenSizeIsTheInputs) {
    platform::Input::SetScreenSize({800, 600});
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    // Called without a size, unlike the conversions above, so the centre must come from the 800 by
    // 600 given to Input: half of each.
    const glm::vec3 centre = camera->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 400.0f, 0.05f);
    EXPECT_NEAR(centre.y, 300.0f, 0.05f);
}

}  // namespace
