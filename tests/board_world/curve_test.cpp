// The curve maths of the roads and the up vector of a path.
#include <gtest/gtest.h>

#include <cmath>

#include "board_world/bezier_path.h"
#include "front_end/common/utils.h"
#include "platform/engine/engine.h"

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

const glm::vec3 kP0(0, 0, 0), kP1(1, 2, 0), kP2(3, 2, 0), kP3(4, 0, 0);

TEST(BezierPoint, EndsAreTheNodesWithTheOrdinaryWeight) {
    ExpectNear(Utils::GetBezierPoint(kP0, kP1, kP2, kP3, 0.0f, 3.0f), kP0);
    ExpectNear(Utils::GetBezierPoint(kP0, kP1, kP2, kP3, 1.0f, 3.0f), kP3);
    // Halfway on the ordinary curve: (p0 + 3 p1 + 3 p2 + p3) / 8.
    ExpectNear(Utils::GetBezierPoint(kP0, kP1, kP2, kP3, 0.5f, 3.0f),
               (kP0 + 3.0f * kP1 + 3.0f * kP2 + kP3) / 8.0f);
}

TEST(BezierPoint, WeightZeroIsTheBlendOfTheEndsOffTheChord) {
    const glm::vec3 start(0, 0, 0), end(8, 0, 0);
    const glm::vec3 point = Utils::GetBezierPoint(start, {1, 5, 0}, {2, 5, 0}, end, 0.5f, 0.0f);
    // s^3 p0 + t^3 p3 = 1/8 of the end: short of the chord's middle at (4, 0, 0).
    ExpectNear(point, {1, 0, 0});
}

TEST(BezierPoint, TIsNotClamped) {
    const glm::vec3 a(0, 0, 0), b(3, 0, 0);
    const glm::vec3 past = Utils::GetBezierPoint(a, a + (b - a) / 3.0f, a + 2.0f * (b - a) / 3.0f, b, 1.2f);
    EXPECT_NEAR(past.x, 3.6f, 1e-4f);
}

TEST(BezierLength, StraightSegmentWithAndWithoutOvershoot) {
    const glm::vec3 a(0, 0, 0), b(9, 0, 0);
    const glm::vec3 h1 = a + (b - a) / 3.0f, h2 = a + 2.0f * (b - a) / 3.0f;
    EXPECT_NEAR(Utils::GetBezierLength(a, h1, h2, b, 0.5f), 9.0f, 1e-4f);
    // 0.3, 0.6, 0.9, 1.2: the last step runs past the end to 1.2 of the way.
    EXPECT_NEAR(Utils::GetBezierLength(a, h1, h2, b, 0.3f), 9.0f * 1.2f, 1e-3f);
}

TEST(CatmullRom, PassesThroughTheMiddlePoints) {
    const glm::vec3 p0(-1, 0, 0), p1(0, 0, 0), p2(1, 1, 0), p3(2, 1, 0);
    ExpectNear(Utils::GetCatmullRomPoint(p0, p1, p2, p3, 0.0f, 123.0f), p1);
    ExpectNear(Utils::GetCatmullRomPoint(p0, p1, p2, p3, 1.0f, -4.0f), p2);
}

// A path of nodes along x whose up axes are given, each node on the point of its own index.
class UpVector : public ::testing::Test {
  protected:
    Path* MakePath(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& eulerAngles) {
        auto* object = platform::SceneObject::Create("Path1");
        Path* path = object->AddComponent<Path>();
        path->PathResult = platform::SceneObject::Create("PathResult", object)->AddComponent<LinePathData>();
        path->PathSource = platform::SceneObject::Create("PathSource", object)->AddComponent<PathSource>();
        for (std::size_t i = 0; i < positions.size(); ++i) {
            auto* node = platform::SceneObject::Create("Node", path->PathSource->GetGameObject());
            node->GetTransform().SetPosition(positions[i]);
            node->GetTransform().SetEulerAngles(eulerAngles[i]);
            node->AddComponent<BoardBezierNode>();
            path->PathResult->rotationPoints.push_back(static_cast<int>(i) * 10);
        }
        path->PathSource->LoadPathNodes();
        return path;
    }
    platform::Engine engine;
};

TEST_F(UpVector, HalfwayBetweenUpAxesNinetyDegreesApartIsShorterThanOne) {
    Path* path = MakePath({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {{0, 0, 0}, {0, 0, 90}, {0, 0, 90}});
    const glm::vec3 up = path->GetRotationVector({5, 0, 0}, 5);
    const glm::vec3 upB = path->PathSource->nodes[1]->GetTransform().Up();
    ExpectNear(up, (glm::vec3(0, 1, 0) + upB) * 0.5f);
    EXPECT_LT(glm::length(up), 0.99f);
}

TEST_F(UpVector, PastTheNextNodeBlendsTheFollowingPairAndZeroAfterTheLast) {
    Path* path = MakePath({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {{0, 0, 0}, {0, 0, 90}, {0, 0, 0}});
    const glm::vec3 upB = path->PathSource->nodes[1]->GetTransform().Up();
    // Index 5 is still before node 1's point, but the position is 15 units on: a = 1.5.
    ExpectNear(path->GetRotationVector({15, 0, 0}, 5), (upB + glm::vec3(0, 1, 0)) * 0.5f);
    // At the last pair, a >= 1 blends node 2 with itself.
    ExpectNear(path->GetRotationVector({25, 0, 0}, 15), glm::vec3(0, 1, 0));
    // From the last node's point on there is no pair left.
    ExpectNear(path->GetRotationVector({20, 0, 0}, 20), glm::vec3(0, 0, 0));
}

TEST_F(UpVector, SnappingPutsAnObjectOnTheNearestPointFacingTheNext) {
    Path* path = MakePath({{0, 0, 0}, {10, 0, 0}}, {{0, 0, 0}, {0, 0, 0}});
    for (int i = 0; i <= 10; ++i)
        path->PathResult->bezierPoints.push_back({static_cast<float>(i), 0, 0});
    path->PathResult->rotationPoints = {0, 10};
    auto* car = platform::SceneObject::Create("Car");
    car->GetTransform().SetPosition({3.2f, 0.0f, 4.0f});
    SampledPath* found = nullptr;
    EXPECT_EQ(Utils::ClampObjectToLine(car, found, nullptr), 3);
    EXPECT_EQ(found, path);
    ExpectNear(car->GetTransform().Position(), {3, 0, 0});
    ExpectNear(car->GetTransform().Forward(), {1, 0, 0});
    // Too far from every road, or only the excepted one near: nothing moves.
    car->GetTransform().SetPosition({3.0f, 0.0f, 120.0f});
    EXPECT_EQ(Utils::ClampObjectToLine(car, found, nullptr), 0);
    EXPECT_EQ(found, nullptr);
    car->GetTransform().SetPosition({3.0f, 0.0f, 1.0f});
    EXPECT_EQ(Utils::ClampObjectToLine(car, found, path), 0);
    EXPECT_EQ(found, nullptr);
    // An index past the points changes nothing.
    Utils::ClampObjectToLineInIndex(car, *path, 11);
    ExpectNear(car->GetTransform().Position(), {3, 0, 1});
}

TEST_F(UpVector, DestroyedSwitchersLeaveThePathWhenTheSceneStarts) {
    std::vector<PathSwitcher*> made;
    std::vector<platform::Weak<PathSwitcher>> list;
    for (int i = 0; i < 3; ++i) {
        made.push_back(
            platform::SceneObject::Create("Switcher" + std::to_string(i))->AddComponent<PathSwitcher>());
        list.emplace_back(made.back());
    }
    // A switcher removed while the board was edited.
    platform::SceneObject::Destroy(made[1]->GetGameObject());
    engine.StepFrames(1);
    Path* path = MakePath({{0, 0, 0}, {10, 0, 0}}, {{0, 0, 0}, {0, 0, 0}});
    path->switchers = list;
    engine.StepFrames(1);
    ASSERT_EQ(path->switchers.size(), 2u);
    EXPECT_EQ(path->switchers[0].Get(), made[0]);
    EXPECT_EQ(path->switchers[1].Get(), made[2]);
}

}  // namespace
