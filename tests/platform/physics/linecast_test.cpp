/*
 * Places box colliders in a scene and checks which one a segment or ray meets first, and at what
 * distance. A helper builds each box and returns its collider, so that hits can be compared by
 * pointer. Casts are made without stepping a frame, so new, moved or deactivated boxes must count
 * at once.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"

namespace platform {
namespace {

class LinecastTest : public ::testing::Test {
  protected:
    Engine engine;

    // Defaults to a solid unit cube. Size is the full edge length, so faces lie half of it from
    // the centre, and yaw is in degrees.
    BoxCollider* Box(const char* name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f), float yaw = 0.0f,
                     bool trigger = false) {
        SceneObject* object = SceneObject::Create(name);
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetEulerAngles({0, yaw, 0});
        auto* box = object->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return box;
    }
};

TEST_F(LinecastTest, DistancesToBoxes) {
    struct Case {
        const char* name;
        glm::vec3 position;
        glm::vec3 size;
        float yaw;
        glm::vec3 end;
        bool hits;
        float distance;
    };
    // A unit box at z = 5 has its near face at 4.5. Turned by 45 degrees it shows an edge, half a
    // diagonal (about 0.707) nearer. The slanted segment runs along (0.6, 0, 0.8): it passes x =
    // 2.5 at 4.17 and z = 3.5 at 4.375, and the later crossing is the entry.
    const Case cases[] = {
        {"straight ahead", {0, 0, 5}, glm::vec3(1), 0, {0, 0, 10}, true, 4.5f},
        {"segment too short", {0, 0, 5}, glm::vec3(1), 0, {0, 0, 4}, false, 0},
        {"segment ends inside", {0, 0, 5}, glm::vec3(1), 0, {0, 0, 5}, true, 4.5f},
        {"passes beside", {2, 0, 5}, glm::vec3(1), 0, {0, 0, 10}, false, 0},
        {"behind the start", {0, 0, -5}, glm::vec3(1), 0, {0, 0, 10}, false, 0},
        {"turned 45 degrees", {0, 0, 5}, glm::vec3(1), 45, {0, 0, 10}, true, 5.0f - std::sqrt(0.5f)},
        {"bigger box", {0, 0, 5}, {4, 4, 4}, 0, {0, 0, 10}, true, 3.0f},
        {"slanted segment", {3, 0, 4}, glm::vec3(1), 0, {6, 0, 8}, true, 3.5f / 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New objects go to the newest engine, so boxes from earlier cases are not in the way.
        Engine local;
        BoxCollider* box = Box("Box", c.position, c.size, c.yaw);
        RaycastHit hit;
        ASSERT_EQ(Physics::Linecast({0, 0, 0}, c.end, &hit), c.hits);
        // On a miss the table's distance of 0 is not compared.
        if (c.hits) {
            EXPECT_EQ(hit.collider, box);
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        }
    }
}

TEST_F(LinecastTest, TheNearestColliderWins) {
    Box("Far", {0, 0, 8});
    // Created between the other two, so neither the first nor the last box made wins by its order.
    BoxCollider* near = Box("Near", {0, 0, 3});
    Box("Farther", {0, 0, 12});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 20}, &hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
    // The normal points out of the face that was hit, back towards the start.
    EXPECT_NEAR(glm::distance(hit.normal, glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(hit.point, glm::vec3(0, 0, 2.5f)), 0.0f, 1e-5f);
}

TEST_F(LinecastTest, StartingInsideSkipsThatBox) {
    Box("Around", {0, 0, 0}, glm::vec3(2));
    BoxCollider* ahead = Box("Ahead", {0, 0, 6});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 10}, &hit));
    EXPECT_EQ(hit.collider, ahead);
    EXPECT_NEAR(hit.distance, 5.5f, 1e-5f);
}

TEST_F(LinecastTest, TriggersAndDisabledCollidersCanBeLeftOut) {
    BoxCollider* trigger = Box("Trigger", {0, 0, 2}, glm::vec3(1), 0, true);
    BoxCollider* solid = Box("Solid", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 10}, &hit));
    EXPECT_EQ(hit.collider, trigger);
    // The last argument leaves triggers out; by default they are hit.
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 10}, &hit, false));
    EXPECT_EQ(hit.collider, solid);
    solid->GetGameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 10}, &hit, false));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, 100.0f, &hit));
    // The direction has length 2, yet the distance is 1.5 in world units, not 0.75 multiples of
    // the direction.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
    // A zero direction points nowhere and reports no hit.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100.0f, &hit));
}

}  // namespace
}  // namespace platform
