#include <cmath>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"

namespace platform {
namespace {

constexpr float kStep = Time::kFixedDeltaTime;

class RigidbodyTest : public ::testing::Test {
  protected:
    Engine engine;
    SceneObject* wheel = SceneObject::Create("Wheel");
    Rigidbody* body = wheel->AddComponent<Rigidbody>();

    // One fixed step per call.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            engine.Frame(kStep);
    }
};

TEST_F(RigidbodyTest, DragDividesSpeedByOnePlusStepTimesDrag) {
    struct Case {
        float drag;
        int steps;
    };
    for (const Case c : {Case{0.0f, 10}, Case{1.0f, 1}, Case{1.0f, 50}, Case{3.0f, 50}}) {
        SCOPED_TRACE(testing::Message() << "drag " << c.drag << ", steps " << c.steps);
        body->SetMaxAngularVelocity(100.0f);
        body->SetAngularDrag(c.drag);
        body->SetAngularVelocity({0.0f, 10.0f, 0.0f});
        Step(c.steps);
        const float expected = 10.0f * std::pow(1.0f / (1.0f + kStep * c.drag), static_cast<float>(c.steps));
        EXPECT_NEAR(body->AngularVelocity().y, expected, expected * 1e-4f);
    }
}

TEST_F(RigidbodyTest, TheBodyTurnsByItsAngularVelocity) {
    body->SetAngularDrag(0.0f);
    body->SetAngularVelocity({0.0f, 2.0f, 0.0f});  // rad/s
    Step(25);                                      // half a second: 1 radian
    const glm::vec3 forward = wheel->GetTransform().Forward();
    // Turning +Y (counter-clockwise seen from above, right-handed) takes +Z towards +X.
    EXPECT_NEAR(forward.x, std::sin(1.0f), 1e-3f);
    EXPECT_NEAR(forward.z, std::cos(1.0f), 1e-3f);
}

TEST_F(RigidbodyTest, RelativeTorqueTurnsAboutTheBodysOwnVerticalAxis) {
    // The wheel lies tilted: its local up axis points along world +Z.
    wheel->GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    const glm::vec3 up = wheel->GetTransform().Up();
    body->SetInertiaTensor({1.0f, 2.0f, 1.0f});
    body->SetAngularDrag(0.0f);
    body->AddRelativeTorque({0.0f, 100.0f, 0.0f});
    Step();
    // Δω = τ dt / I about the local vertical.
    const glm::vec3 w = body->AngularVelocity();
    EXPECT_NEAR(glm::dot(w, up), 100.0f * kStep / 2.0f, 1e-4f);
    EXPECT_NEAR(glm::length(w - glm::dot(w, up) * up), 0.0f, 1e-4f);
    // The torque is used once.
    Step();
    EXPECT_NEAR(glm::dot(body->AngularVelocity(), up), 1.0f, 1e-4f);
    // Turning about its own up axis keeps the axis where it was.
    EXPECT_NEAR(glm::distance(wheel->GetTransform().Up(), up), 0.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ForceModesScaleByStepAndInertiaAsDocumented) {
    struct Case {
        ForceMode mode;
        float expected;  // Δω for τ = 10 with inertia 4 about Y
    };
    for (const Case c :
         {Case{ForceMode::Force, 10.0f * kStep / 4.0f}, Case{ForceMode::Impulse, 10.0f / 4.0f},
          Case{ForceMode::Acceleration, 10.0f * kStep}, Case{ForceMode::VelocityChange, 10.0f}}) {
        body->SetMaxAngularVelocity(100.0f);
        body->SetAngularDrag(0.0f);
        body->SetInertiaTensor({4.0f, 4.0f, 4.0f});
        body->SetAngularVelocity({0.0f, 0.0f, 0.0f});
        body->AddTorque({0.0f, 10.0f, 0.0f}, c.mode);
        Step();
        EXPECT_NEAR(body->AngularVelocity().y, c.expected, 1e-5f) << static_cast<int>(c.mode);
    }
}

TEST_F(RigidbodyTest, SpeedIsLimitedAfterDrag) {
    // A wheel's spin: a huge push reaches the limit, then drag slows it step by step.
    body->SetMaxAngularVelocity(50.0f);
    body->SetAngularDrag(1.0f);
    body->AddRelativeTorque({0.0f, 40000.0f, 0.0f});
    Step();
    EXPECT_FLOAT_EQ(body->AngularVelocity().y, 50.0f);
    Step();
    EXPECT_NEAR(body->AngularVelocity().y, 50.0f / 1.02f, 1e-3f);
    // A negative push is limited the same way.
    body->SetAngularVelocity({0.0f, 0.0f, 0.0f});
    body->AddRelativeTorque({0.0f, -40000.0f, 0.0f});
    Step();
    EXPECT_FLOAT_EQ(body->AngularVelocity().y, -50.0f);
    // Lowering the limit clamps a velocity set directly.
    body->SetMaxAngularVelocity(7.0f);
    body->SetAngularVelocity({0.0f, 30.0f, 40.0f});
    EXPECT_NEAR(glm::length(body->AngularVelocity()), 7.0f, 1e-4f);
}

TEST_F(RigidbodyTest, DefaultInertiaIsThatOfTheColliderBox) {
    auto* box = wheel->AddComponent<BoxCollider>();
    box->SetSize({2.0f, 0.2f, 2.0f});
    body->SetMass(3.0f);
    const glm::vec3 inertia = body->InertiaTensor();
    EXPECT_NEAR(inertia.y, 3.0f / 12.0f * (4.0f + 4.0f), 1e-5f);
    EXPECT_NEAR(inertia.x, 3.0f / 12.0f * (0.04f + 4.0f), 1e-5f);
}

TEST_F(RigidbodyTest, KinematicAndDisabledBodiesDoNotMove) {
    body->SetAngularVelocity({0.0f, 5.0f, 0.0f});
    body->SetKinematic(true);
    Step(5);
    EXPECT_NEAR(glm::distance(wheel->GetTransform().Forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-6f);
    body->SetKinematic(false);
    body->SetEnabled(false);
    Step(5);
    EXPECT_NEAR(glm::distance(wheel->GetTransform().Forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-6f);
    body->SetEnabled(true);
    Step(5);
    EXPECT_GT(glm::distance(wheel->GetTransform().Forward(), glm::vec3(0, 0, 1)), 0.1f);
}

TEST_F(RigidbodyTest, NoStepsWhileTimeIsStopped) {
    body->SetAngularVelocity({0.0f, 5.0f, 0.0f});
    Time::SetTimeScale(0.0f);
    Step(10);
    EXPECT_FLOAT_EQ(body->AngularVelocity().y, 5.0f);
    Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace platform
