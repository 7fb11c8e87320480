// The main camera's glides, jumps and following, and a player camera's orbit with its pull-in.
#include <gtest/gtest.h>

#include "board_world/camera_controller.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"

namespace {

using platform::SceneObject;

// Gives each case a fresh engine with one camera object at its starting pose, driven by the
// controller under test.
class CameraControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneObject* eye = SceneObject::Create("Main Camera");
        eye->AddComponent<platform::Camera>();
        controller = eye->AddComponent<BryCameraController>();
    }
    platform::Transform& Eye() { return controller->GetTransform(); }
    // Makes a target to glide to, with a rotation unlike the camera's own, so a case can tell that
    // the angles are blended as well as the position.
    platform::Transform& Place(const glm::vec3& at) {
        SceneObject* place = SceneObject::Create("Place");
        place->GetTransform().SetPosition(at);
        place->GetTransform().SetEulerAngles({30.0f, 90.0f, 0.0f});
        return place->GetTransform();
    }
    platform::Engine engine;
    BryCameraController* controller = nullptr;
};

TEST_F(CameraControllerTest, AGlideBlendsThePosesOverItsDuration) {
    int ended = 0;
    controller->TweenToTransform(
        Place({100, 0, 0}), [&] { ++ended; }, false, 2.0f);
    // Half of the 2 seconds has passed, so the camera should be about halfway, at x 50. The
    // tolerance leaves room for whole frames not adding up to exactly one second.
    engine.StepSeconds(1.0f);
    EXPECT_NEAR(Eye().Position().x, 50.0f, 2.0f);
    EXPECT_EQ(ended, 0);
    // Together 2.1 seconds, a little past the end, so rounding of frame times can't leave the
    // glide unfinished.
    engine.StepSeconds(1.1f);
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(Eye().Position().x, 100.0f, 1e-4f);
    EXPECT_NEAR(Eye().EulerAngles().y, 90.0f, 1e-3f);
    // More time after the end must not call back again.
    engine.StepSeconds(1.0f);
    EXPECT_EQ(ended, 1);
}

// The target is 151 units away, just over the limit. The 5 seconds asked for are replaced by 0,
// and the callback still comes, once, on the next frame.
TEST_F(CameraControllerTest, AGlideFartherThan150UnitsIsAJumpOneFrameLater) {
    int ended = 0;
    controller->TweenToTransform(
        Place({151, 0, 0}), [&] { ++ended; }, false, 5.0f);
    EXPECT_EQ(controller->TweenDuration, 0.0f);
    engine.StepFrames(1);
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(Eye().Position().x, 151.0f, 1e-4f);
    engine.StepFrames(5);
    EXPECT_EQ(ended, 1);
    // A negative duration takes the default.
    controller->TweenToTransform(Place({200, 0, 0}), nullptr, false, -1.0f);
    EXPECT_EQ(controller->TweenDuration, controller->DefaultTweenDuration);
}

TEST_F(CameraControllerTest, FollowingACameraDropsTheGlidesCallback) {
    int ended = 0;
    controller->TweenToTransform(
        Place({100, 0, 0}), [&] { ++ended; }, false, 1.0f);
    // The glide is cut off at 0.3 of its 1 second, so its callback is still waiting when the
    // following starts.
    engine.StepSeconds(0.3f);
    SceneObject* other = SceneObject::Create("PlayerCamera");
    auto* camera = other->AddComponent<platform::Camera>();
    other->GetTransform().SetPosition({5, 6, 7});
    controller->ClampCameraTo(camera);
    // Well past the time the glide would have ended, which shows that the callback was dropped and
    // not merely delayed.
    engine.StepSeconds(2.0f);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(Eye().Position(), glm::vec3(5, 6, 7));
    // The followed camera is moved again to show that its position is taken over continually, not
    // just once.
    other->GetTransform().SetPosition({8, 6, 7});
    engine.StepFrames(1);
    EXPECT_EQ(Eye().Position(), glm::vec3(8, 6, 7));
    // Released, it stays where it is.
    controller->ClampCameraTo(nullptr);
    other->GetTransform().SetPosition({20, 6, 7});
    engine.StepFrames(1);
    EXPECT_EQ(Eye().Position(), glm::vec3(8, 6, 7));
}

TEST_F(CameraControllerTest, TheIntroCallsBackWhenItsAnimationEnds) {
    int ended = 0;
    controller->LaunchIntro([&] { ++ended; });
    EXPECT_EQ(ended, 0);
    // The end is reported twice on purpose: the callback may run only for the first.
    controller->IntroAnimationEnded();
    controller->IntroAnimationEnded();
    EXPECT_EQ(ended, 1);
}

TEST(Orbit, AnObstacleOnTheLineOfSightPullsTheCameraIn) {
    platform::Engine engine;
    SceneObject* car = SceneObject::Create("Car");
    SceneObject* eye = SceneObject::Create("PlayerCamera");
    // With no rotation the camera looks along positive z, so it sits behind the car at z =
    // -distance.
    eye->GetTransform().SetEulerAngles({0.0f, 0.0f, 0.0f});
    auto* orbiter = eye->AddComponent<Orbiter>();
    orbiter->target = &car->GetTransform();
    orbiter->distance = 5.0f;
    // Puts the camera in position at once, without a frame having to run.
    orbiter->Place();
    EXPECT_NEAR(eye->GetTransform().Position().z, -5.0f, 1e-4f);
    // A wall 2 units behind the car, between it and its camera.
    SceneObject* wall = SceneObject::Create("Wall");
    // The wall is 0.5 deep around z -2.25, so the face towards the car is at z -2 and the camera
    // at -5 is behind it.
    wall->GetTransform().SetPosition({0.0f, 0.0f, -2.25f});
    wall->AddComponent<platform::BoxCollider>()->SetSize({4.0f, 4.0f, 0.5f});
    // A trigger volume in the way is not an obstacle.
    SceneObject* icon = SceneObject::Create("Icon");
    // This volume reaches from z -0.75 to -1.25, so it still lies on the line of sight when the
    // camera has come in to -1.
    icon->GetTransform().SetPosition({0.0f, 0.0f, -1.0f});
    auto* volume = icon->AddComponent<platform::BoxCollider>();
    volume->SetTrigger(true);
    volume->SetSize({1.0f, 1.0f, 0.5f});
    engine.StepFrames(1);
    // The camera comes in 2 units per frame while the wall is in the way. At 3 the wall's face at
    // 2 still blocks the view, so the next frame brings it to 1, in front of the wall.
    EXPECT_NEAR(orbiter->distance, 3.0f, 1e-3f);
    engine.StepFrames(1);
    EXPECT_NEAR(orbiter->distance, 1.0f, 1e-3f);
    // With the wall no longer between them the distance settles. If the trigger counted as an
    // obstacle, the camera would still be blocked here.
    engine.StepFrames(3);
    EXPECT_NEAR(orbiter->distance, 1.0f, 1e-3f);
    EXPECT_NEAR(eye->GetTransform().Position().z, -1.0f, 1e-3f);
}

}  // namespace
