/*
 * Checks that a transform's world position, rotation, scale and matrix agree with the local values
 * of it and its parents, after direct writes, turns, look-ats and changes of parent. Most tests
 * build a small chain of objects under a local engine, change one of them and read the result on
 * it or on a descendant. Two tests compare with ComposedFromLocals, which multiplies local
 * matrices afresh and so doesn't depend on kept world values. Version() serves as the sign of
 * change: it must differ after a real change above and stay put after a write of the same value.
 */
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace {

using platform::Engine;
using platform::SceneObject;
using platform::Transform;

// The tolerance is absolute and applies to each component by itself, so callers comparing larger
// numbers, such as degrees, pass a wider one.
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
    // Scale comes first, then the turn, then the move: {0, 0, 1} becomes {0, 0, 2}, then {2, 0,
    // 0}, then {12, 0, 0}.
    child->GetTransform().SetLocalPosition({0, 0, 1});
    // A turn of 90 degrees about Y takes forward (+Z) to right (+X).
    ExpectNear(child->GetTransform().Position(), {12, 0, 0});
    ExpectNear(child->GetTransform().Forward(), {1, 0, 0});
    ExpectNear(child->GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 0});

    // Going back to local undoes the parent's steps in reverse: less {10, 0, 0} leaves {0, 4, 0},
    // the turn about Y doesn't affect it, and halving gives {0, 2, 0}.
    child->GetTransform().SetPosition({10, 4, 0});
    ExpectNear(child->GetTransform().LocalPosition(), {0, 2, 0});
    ExpectNear(child->GetTransform().LossyScale(), {2, 2, 2});
}

TEST(TransformTest, EulerAnglesRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {350, 10, 200}, {0, 270, 0}, {80, 0, 0}};
    for (const glm::vec3& degrees : cases) {
        // Different angle triples can describe one rotation (350 and -10 degrees, for example), so
        // the rotations are compared, not the angles.
        const glm::vec3 back = Transform::ToEuler(Transform::FromEuler(degrees));
        const glm::quat a = Transform::FromEuler(degrees);
        const glm::quat b = Transform::FromEuler(back);
        // A quaternion and its negative are the same rotation, with a dot product of -1; hence the
        // absolute value.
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
    // Forward alone leaves the roll open; Up and Right together pin it down.
    EXPECT_GT(t.Up().y, 0.0f);
    ExpectNear(t.Right(), {1, 0, 0});

    // From {0, 5, -10} the direction is {0, 95, 0}, parallel to the world's up, so a cross product
    // of the two is zero and gives no right axis.
    t.LookAt({0, 100, -10});  // straight up: still a valid rotation
    ExpectNear(t.Forward(), {0, 1, 0});
    // Here the direction has no length and can't be normalized, so the forward from the call
    // before must remain.
    t.LookAt(t.Position());  // the same point: unchanged
    ExpectNear(t.Forward(), {0, 1, 0});
}

}  // namespace

// The world matrix worked out from the local values alone, top down.
glm::mat4 ComposedFromLocals(const SceneObject* object) {
    // The chain is gathered from the object up to its root and multiplied in reverse, giving top *
    // middle * leaf. With glm's column vectors the rightmost matrix acts first, so the order can't
    // be swapped.
    glm::mat4 world(1.0f);
    std::vector<const SceneObject*> chain;
    for (const SceneObject* at = object; at; at = at->GetParent())
        chain.push_back(at);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        world = world * (*it)->GetTransform().LocalMatrix();
    return world;
}

TEST(TransformTest, KeptWorldValuesFollowEveryChangeAbove) {
    struct Case {
        const char* change;
        // The leaf isn't handed over: each change happens above it, and the test sees whether it
        // arrives there.
        std::function<void(SceneObject* top, SceneObject* middle, SceneObject* elsewhere)> apply;
    };
    const Case cases[] = {
        {"top moved",
         [](SceneObject* top, SceneObject*, SceneObject*) {
             top->GetTransform().SetLocalPosition({1, 2, 3});
         }},
        {"top turned",
         [](SceneObject* top, SceneObject*, SceneObject*) {
             top->GetTransform().SetLocalEulerAngles({0, 90, 0});
         }},
        {"top scaled",
         [](SceneObject* top, SceneObject*, SceneObject*) {
             top->GetTransform().SetLocalScale({2, 3, 4});
         }},
        {"middle placed in the world",
         [](SceneObject*, SceneObject* middle, SceneObject*) {
             middle->GetTransform().SetPosition({-5, 0, 5});
         }},
        {"middle turned in the world",
         [](SceneObject*, SceneObject* middle, SceneObject*) {
             middle->GetTransform().SetRotation(glm::angleAxis(1.0f, glm::vec3(1, 0, 0)));
         }},
        {"middle rotated",
         [](SceneObject*, SceneObject* middle, SceneObject*) {
             middle->GetTransform().Rotate({0, 0, 45});
         }},
        {"middle rotated around a point",
         [](SceneObject*, SceneObject* middle, SceneObject*) {
             middle->GetTransform().RotateAround({3, 0, 0}, {0, 1, 0}, 30);
         }},
        {"middle looks at a point",
         [](SceneObject*, SceneObject* middle, SceneObject*) {
             middle->GetTransform().LookAt({10, 10, 10});
         }},
        {"middle moved under another parent",
         [](SceneObject*, SceneObject* middle, SceneObject* elsewhere) { middle->SetParent(elsewhere); }},
        {"middle moved keeping its place",
         [](SceneObject*, SceneObject* middle, SceneObject* elsewhere) {
             // Even if the leaf ends up where it was, the loop below expects its version to
             // differ.
             middle->SetParent(elsewhere, true);
         }},
        {"middle made a root",
         [](SceneObject*, SceneObject* middle, SceneObject*) { middle->SetParent(nullptr); }},
    };
    for (const Case& test : cases) {
        Engine engine;
        SceneObject* top = SceneObject::Create("Top");
        SceneObject* middle = SceneObject::Create("Middle", top);
        SceneObject* leaf = SceneObject::Create("Leaf", middle);
        SceneObject* elsewhere = SceneObject::Create("Elsewhere");
        top->GetTransform().SetLocalPosition({10, 0, 0});
        top->GetTransform().SetLocalEulerAngles({0, 30, 0});
        middle->GetTransform().SetLocalPosition({0, 1, 0});
        middle->GetTransform().SetLocalScale({2, 2, 2});
        leaf->GetTransform().SetLocalPosition({0, 0, 1});
        elsewhere->GetTransform().SetLocalPosition({0, 0, -7});
        elsewhere->GetTransform().SetLocalEulerAngles({0, 0, 90});
        // Read once, so that the leaf and everything above it keep their world values.
        const Transform& t = leaf->GetTransform();
        (void)t.LocalToWorldMatrix();
        (void)t.Rotation();
        // Taken after the reads, so that it belongs to world values already worked out before the
        // change.
        const std::uint64_t version = t.Version();

        test.apply(top, middle, elsewhere);
        // Worked out after the change, from the new parents and local values.
        const glm::mat4 expected = ComposedFromLocals(leaf);
        SCOPED_TRACE(test.change);
        // glm indexes a matrix by column: 0 to 2 are the scaled axes, 3 is the position.
        for (int column = 0; column < 4; ++column)
            ExpectNear(glm::vec3(t.LocalToWorldMatrix()[column]), glm::vec3(expected[column]));
        ExpectNear(t.Position(), glm::vec3(expected[3]));
        // Column 2 is the Z axis still carrying the scale, which normalizing removes.
        ExpectNear(t.Forward(), glm::normalize(glm::vec3(expected[2])));
        EXPECT_NE(t.Version(), version);
    }
}

TEST(TransformTest, AValueWrittenAgainAsItIsChangesNothing) {
    // The physics step reads Version() to know whose volume to work out again: an object that
    // writes its place every frame without moving must not count as moved.
    struct Case {
        const char* write;
        std::function<void(Transform&)> apply;
    };
    // Each getter's result is copied first, so the setter gets a separate value even if the getter
    // returns a reference.
    const Case cases[] = {
        {"local position", [](Transform& t) { t.SetLocalPosition(glm::vec3(t.LocalPosition())); }},
        {"local scale", [](Transform& t) { t.SetLocalScale(glm::vec3(t.LocalScale())); }},
        {"the same Euler angles",
         [](Transform& t) {
             // Must match the angles the loop below gives `top`; others would be a real change.
             t.SetLocalEulerAngles({10, 20, 30});
         }},
        {"the same world place", [](Transform& t) { t.SetPosition(glm::vec3(t.Position())); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.write);
        Engine engine;
        SceneObject* top = SceneObject::Create("Top");
        SceneObject* leaf = SceneObject::Create("Leaf", top);
        top->GetTransform().SetLocalPosition({1, 2, 3});
        top->GetTransform().SetLocalEulerAngles({10, 20, 30});
        top->GetTransform().SetLocalScale({2, 2, 2});
        leaf->GetTransform().SetLocalPosition({0, 0, 1});
        const glm::mat4 before = leaf->GetTransform().LocalToWorldMatrix();
        const std::uint64_t topVersion = top->GetTransform().Version();
        const std::uint64_t leafVersion = leaf->GetTransform().Version();
        // Written on the parent, so the leaf's version also shows that nothing was passed down.
        test.apply(top->GetTransform());
        EXPECT_EQ(top->GetTransform().Version(), topVersion);
        EXPECT_EQ(leaf->GetTransform().Version(), leafVersion);
        EXPECT_EQ(leaf->GetTransform().LocalToWorldMatrix(), before);
        // A real change still counts, and reaches the child.
        top->GetTransform().SetLocalPosition({1, 2, 4});
        // Without this part, a Version() that never changed would pass the checks above.
        EXPECT_NE(top->GetTransform().Version(), topVersion);
        EXPECT_NE(leaf->GetTransform().Version(), leafVersion);
        ExpectNear(leaf->GetTransform().Position(), glm::vec3(ComposedFromLocals(leaf)[3]));
    }
}

TEST(TransformTest, AnglesAreTurnedIntoTheRotationTheyGiveWhenItIsRead) {
    Engine engine;
    SceneObject* top = SceneObject::Create("Top");
    SceneObject* leaf = SceneObject::Create("Leaf", top);
    leaf->GetTransform().SetLocalPosition({0, 0, 1});
    Transform& t = top->GetTransform();
    const glm::vec3 a{10, 20, 30};
    const glm::vec3 b{0, 45, 0};
    // Compares components with no tolerance, so the rotation must come from the same arithmetic as
    // FromEuler.
    const auto bits = [](const glm::quat& q) { return std::vector<float>{q.w, q.x, q.y, q.z}; };

    // Read back, the rotation is exactly the one the angles give, at any depth of reading.
    (void)leaf->GetTransform().LocalToWorldMatrix();
    t.SetLocalEulerAngles(a);
    // Asked before the rotation is read, so the answer must hold while the angles are still
    // waiting to be converted.
    EXPECT_TRUE(t.RotationFromEuler(a));
    EXPECT_EQ(bits(t.LocalRotation()), bits(Transform::FromEuler(a)));
    t.SetLocalEulerAngles(b);
    EXPECT_FALSE(t.RotationFromEuler(a));
    EXPECT_EQ(leaf->GetTransform().LocalToWorldMatrix(), ComposedFromLocals(leaf))
        << "angles set after a read";
    EXPECT_EQ(bits(t.Rotation()), bits(Transform::FromEuler(b)));

    // A turn from the angles not yet worked out starts from them.
    t.SetLocalEulerAngles(a);
    // The last rotation read was b's; starting from that one would give b turned by 15 degrees
    // instead of a. The turn is multiplied on the right, so it is about the object's own axes.
    t.Rotate({0, 0, 15});
    EXPECT_EQ(bits(t.LocalRotation()),
              bits(glm::normalize(Transform::FromEuler(a) * Transform::FromEuler({0, 0, 15}))));
    EXPECT_FALSE(t.RotationFromEuler(a));

    // Another rotation forgets the angles, the same one written again keeps them.
    t.SetLocalEulerAngles(b);
    t.SetLocalRotation(Transform::FromEuler(b));
    EXPECT_TRUE(t.RotationFromEuler(b));
    // `top` has no parent, so its world rotation is also its local one, apart from normalizing.
    t.SetRotation(Transform::FromEuler(a));
    EXPECT_FALSE(t.RotationFromEuler(b));
    EXPECT_EQ(bits(t.LocalRotation()), bits(glm::normalize(Transform::FromEuler(a))));
    ExpectNear(leaf->GetTransform().Position(), glm::vec3(ComposedFromLocals(leaf)[3]));
}
