#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace {

using platform::Engine;
using platform::SceneObject;
using platform::Transform;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(TransformTest, WorldValuesComposeThroughParents) {
    Engine engine;
    SceneObject* parent = SceneObject::Create("Parent");
    SceneObject* child = SceneObject::Create("Child", parent);
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    child->GetTransform().SetLocalPosition({0, 0, 1});
    // A turn of 90 degrees about Y takes forward (+Z) to right (+X).
    ExpectNear(child->GetTransform().Position(), {12, 0, 0});
    ExpectNear(child->GetTransform().Forward(), {1, 0, 0});
    ExpectNear(child->GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 0});

    child->GetTransform().SetPosition({10, 4, 0});
    ExpectNear(child->GetTransform().LocalPosition(), {0, 2, 0});
    ExpectNear(child->GetTransform().LossyScale(), {2, 2, 2});
}

TEST(TransformTest, EulerAnglesRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {350, 10, 200}, {0, 270, 0}, {80, 0, 0}};
    for (const glm::vec3& degrees : cases) {
        const glm::vec3 back = Transform::ToEuler(Transform::FromEuler(degrees));
        const glm::quat a = Transform::FromEuler(degrees);
        const glm::quat b = Transform::FromEuler(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f)
            << degrees.x << "," << degrees.y << "," << degrees.z;
    }
    ExpectNear(Transform::ToEuler(Transform::FromEuler({30, 45, 60})), {30, 45, 60}, 1e-3f);
}

TEST(TransformTest, LookAtPointsForwardAtTheTarget) {
    Engine engine;
    Transform& t = SceneObject::Create("Eye")->GetTransform();
    t.SetPosition({0, 5, -10});
    t.LookAt({0, 0, 0});
    ExpectNear(t.Forward(), glm::normalize(glm::vec3(0, -5, 10)));
    EXPECT_GT(t.Up().y, 0.0f);
    ExpectNear(t.Right(), {1, 0, 0});

    t.LookAt({0, 100, -10});  // straight up: still a valid rotation
    ExpectNear(t.Forward(), {0, 1, 0});
    t.LookAt(t.Position());  // the same point: unchanged
    ExpectNear(t.Forward(), {0, 1, 0});
}

}  // namespace
