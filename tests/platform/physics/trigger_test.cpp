/*
 * Places box colliders in a scene, runs frames of one fixed time step and compares the enter and
 * exit calls that reach both objects of a pair. Make builds an object with a collider and a log,
 * Step runs the frames, and the tests then read the log's strings. Enters show up after a frame
 * has run, while disabling a collider or deactivating its object delivers the exits inside that
 * very call, so where Step stands between a change and a check matters. The raw pointers the tests
 * hold refer to objects living in the scene and are usable just as long as those objects are.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"

namespace platform {
namespace {

// Writes down every trigger call its object receives.
class TriggerLog : public Component {
  public:
    std::vector<std::string> calls;  // "enter Other" / "exit Other"
    // Optional hook for tests that react inside the callback; when it is empty, the enter is just
    // logged.
    std::function<void(Collider*)> onEnter;

    void OnTriggerEnter(Collider* other) override {
        calls.push_back("enter " + other->GetGameObject()->GetName());
        // The hook runs after the enter is logged, so exits caused by the hook itself come later
        // in the list than the enter that started them.
        if (onEnter)
            onEnter(other);
    }
    void OnTriggerExit(Collider* other) override {
        calls.push_back("exit " + other->GetGameObject()->GetName());
    }
};

class TriggerTest : public ::testing::Test {
  protected:
    Engine engine;

    // Plain pointers to one object and two of its components, copied freely by the tests. Nothing
    // here deletes them; after the object is destroyed none of the three may be used.
    struct Body {
        SceneObject* object;
        BoxCollider* collider;
        TriggerLog* log;
    };

    // The collider keeps its default size, a cube of side 1, so two unturned bodies overlap when
    // their centres are less than 1 apart on every axis. The distances in the tests are built on
    // that.
    Body Make(const std::string& name, glm::vec3 position, bool trigger, std::string tag = "Untagged") {
        SceneObject* object = SceneObject::Create(name);
        object->SetTag(std::move(tag));
        object->GetTransform().SetPosition(position);
        auto* collider = object->AddComponent<BoxCollider>();
        collider->SetTrigger(trigger);
        return {object, collider, object->AddComponent<TriggerLog>()};
    }

    // A frame as long as the fixed step is meant to give the physics one step per frame, so the
    // counts passed here can be read as physics steps.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            engine.Frame(Time::kFixedDeltaTime);
    }
};

TEST_F(TriggerTest, PassingThroughFiresEnterAndExitOnceOnBothSides) {
    Body car = Make("Car", {-3, 0, 0}, true, "Car");
    Body icon = Make("Icon", {0, 0, 0}, false, "3dIcon");
    // The boxes overlap while the car's x is between -1 and +1, so the enter falls near i = 20 and
    // the exit near i = 40. The roughly 20 steps in between must add nothing to either log.
    for (int i = 0; i <= 60; ++i) {  // from x = -3 to x = +3 in steps of 0.1
        car.object->GetTransform().SetPosition({-3.0f + 0.1f * static_cast<float>(i), 0, 0});
        Step();
    }
    EXPECT_EQ(car.log->calls, (std::vector<std::string>{"enter Icon", "exit Icon"}));
    EXPECT_EQ(icon.log->calls, (std::vector<std::string>{"enter Car", "exit Car"}));
}

TEST_F(TriggerTest, WhichPairsCount) {
    struct Case {
        const char* name;
        bool aTrigger;
        bool bTrigger;
        glm::vec3 bPosition;
        bool sameObject;
        bool fires;
    };
    // With A at the origin and both boxes 1 wide, an offset of 0.5 leaves an overlap of 0.5, an
    // offset of 1.0 puts both faces at x = 0.5 with no shared volume, and 3.0 leaves a gap of 2.
    const Case cases[] = {
        {"trigger and solid", true, false, {0.5f, 0, 0}, false, true},
        {"two triggers", true, true, {0.5f, 0, 0}, false, true},
        {"two solids", false, false, {0.5f, 0, 0}, false, false},
        {"faces only touch", true, false, {1.0f, 0, 0}, false, false},
        {"apart", true, false, {3.0f, 0, 0}, false, false},
        {"one object", true, false, {0.5f, 0, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SceneObject::Create takes no engine, so the test relies on objects made from here on
        // belonging to this one, which is the one stepped below. It also keeps the bodies of
        // earlier cases out of the current case.
        Engine local;
        Body a = Make("A", {0, 0, 0}, c.aTrigger);
        TriggerLog* bLog = nullptr;
        if (c.sameObject) {
            auto* second = a.object->AddComponent<BoxCollider>();
            second->SetTrigger(c.bTrigger);
            // Both colliders sit on one object, so the offset has to come from the collider's
            // centre rather than from a position. They overlap as trigger and solid, yet sharing
            // an owner must keep them from pairing.
            second->SetCenter(c.bPosition);
        } else {
            bLog = Make("B", c.bPosition, c.bTrigger).log;
        }
        local.Frame(Time::kFixedDeltaTime);
        EXPECT_EQ(!a.log->calls.empty(), c.fires);
        // Stays null in the one-object case, where A's log is the single one to check.
        if (bLog) {
            EXPECT_EQ(!bLog->calls.empty(), c.fires);
        }
    }
}

TEST_F(TriggerTest, RotationAndScaleShapeTheVolume) {
    // A cube turned 45 degrees reaches 0.707 from its centre: at x = 1.2 it touches the unit cube
    // at the origin, at x = 1.25 it does not.
    Make("Origin", {0, 0, 0}, false);
    // The turned cube's corner reaches 1.2 - 0.707 = 0.493, just inside the origin cube's face at
    // 0.5. A test using unturned bounds of half width 0.5 would miss it, as 1.2 - 0.5 = 0.7.
    Body turnedNear = Make("TurnedNear", {1.2f, 0, 0}, true);
    turnedNear.object->GetTransform().SetEulerAngles({0, 45, 0});
    // Placed on the Z axis so that it stays clear of TurnedNear: both are triggers, and an overlap
    // between them would add calls. Its corner ends at 1.25 - 0.707 = 0.543, short of the face at
    // 0.5.
    Body turnedFar = Make("TurnedFar", {0, 0, 1.25f}, true);
    turnedFar.object->GetTransform().SetEulerAngles({0, 45, 0});
    Body scaled = Make("Scaled", {0, 0, -1.9f}, true);
    scaled.object->GetTransform().SetLocalScale({1, 1, 3});  // reaches to z = -0.4
    Step();
    EXPECT_EQ(turnedNear.log->calls, std::vector<std::string>{"enter Origin"});
    EXPECT_TRUE(turnedFar.log->calls.empty());
    EXPECT_EQ(scaled.log->calls, std::vector<std::string>{"enter Origin"});
}

TEST_F(TriggerTest, DisablingEndsThePairAndEnablingStartsItAgain) {
    Body car = Make("Car", {0, 0, 0}, true);
    Body other = Make("Other", {0.5f, 0, 0}, true);
    Step();
    car.collider->SetEnabled(false);  // the car is no longer the current player's
    // No step has run since the collider was disabled, so both exits must have been delivered from
    // within SetEnabled.
    EXPECT_EQ(other.log->calls, (std::vector<std::string>{"enter Car", "exit Car"}));
    EXPECT_EQ(car.log->calls, (std::vector<std::string>{"enter Other", "exit Other"}));
    Step(3);
    EXPECT_EQ(other.log->calls.size(), 2u);
    car.collider->SetEnabled(true);
    // Unlike the exit, the new enter needs a step, because overlaps are looked for there.
    Step();
    EXPECT_EQ(other.log->calls.back(), "enter Car");
    // Deactivating the whole object ends the pair at once too, giving the car its fourth call:
    // enter, exit, enter, exit.
    other.object->SetActive(false);
    EXPECT_EQ(car.log->calls.back(), "exit Other");
    EXPECT_EQ(car.log->calls.size(), 4u);
}

TEST_F(TriggerTest, DestroyingAnObjectTellsOnlyTheSurvivor) {
    Body car = Make("Car", {0, 0, 0}, true);
    Body icon = Make("Icon", {0.5f, 0, 0}, false);
    Step();
    // Destruction is put off until the frame ends, so the exit is checked after the next Step.
    // From then on icon.log is gone with its object and must not be read.
    SceneObject::Destroy(icon.object);
    Step();  // destroyed at the end of this frame
    EXPECT_EQ(car.log->calls, (std::vector<std::string>{"enter Icon", "exit Icon"}));
    Step(2);
    EXPECT_EQ(car.log->calls.size(), 2u);
    EXPECT_EQ(Physics::World().ColliderCount(), 1u);
}

// The car overlaps both icons in the same step, so two enters are due when the first handler runs.
// Switching off both icons there must cancel the enter not yet delivered and leave no pair behind.
TEST_F(TriggerTest, AHandlerThatSwitchesOffAColliderDoesNotBreakTheStep) {
    Body car = Make("Car", {0, 0, 0}, true);
    Body first = Make("First", {0.5f, 0, 0}, false);
    Body second = Make("Second", {-0.5f, 0, 0}, false);
    // On its first enter the car switches off both icons.
    car.log->onEnter = [&](Collider*) {
        first.collider->SetEnabled(false);
        second.collider->SetEnabled(false);
    };
    Step();
    // The car heard one enter and the exits of the icons it switched off.
    ASSERT_FALSE(car.log->calls.empty());
    // Which icon is reported first is left open, so the check looks just at the start of the
    // string: rfind with position 0 matches nothing but a prefix.
    EXPECT_EQ(car.log->calls.front().rfind("enter", 0), 0u);
    int enters = 0;
    for (const auto& call : car.log->calls)
        enters += call.rfind("enter", 0) == 0 ? 1 : 0;
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(Physics::World().TouchingPairCount(), 0u);
    Step(2);
    EXPECT_EQ(Physics::World().TouchingPairCount(), 0u);
}

TEST_F(TriggerTest, TagsReachTheHandler) {
    Body car = Make("Car", {0, 0, 0}, true, "Car");
    Body icon = Make("Icon", {0.2f, 0, 0}, false, "3dIcon");
    Collider* seen = nullptr;
    car.log->onEnter = [&](Collider* other) { seen = other; };
    Step();
    ASSERT_EQ(seen, icon.collider);
    EXPECT_TRUE(seen->CompareTag("3dIcon"));
    EXPECT_FALSE(seen->CompareTag("Car"));
}

TEST_F(TriggerTest, PairsFollowEveryKindOfChangeWithoutOthersMoving) {
    // The car stays at the origin; the icon sits 3 to its right, under a rail. Each change alone
    // brings the icon onto the car and starts a pair; undoing it ends the pair; steps with no
    // change in between keep it.
    struct Case {
        const char* change;
        glm::vec3 railAt;
        std::function<void(Body& icon, SceneObject* rail, SceneObject* elsewhere, bool on)> apply;
    };
    const Case cases[] = {
        {"the icon's parent moves",
         {0, 0, 0},
         [](Body&, SceneObject* rail, SceneObject*, bool on) {
             // The icon's world x is the rail's x plus 3, so -3 brings it to 0.
             rail->GetTransform().SetLocalPosition({on ? -3.0f : 0.0f, 0, 0});
         }},
        {"the icon's parent scales",
         {0, 0, 0},
         [](Body&, SceneObject* rail, SceneObject*, bool on) {
             // The scale shrinks the offset and the box together: the centre lands at 0.3 and the
             // box is 0.1 wide, from 0.25 to 0.35, inside the car.
             rail->GetTransform().SetLocalScale({on ? 0.1f : 1.0f, 1, 1});
         }},
        {"the icon's parent turns",
         {0, 0, 3},
         [](Body&, SceneObject* rail, SceneObject*, bool on) {
             // The rail stands at z = 3 with the icon at (3, 0, 3). A quarter turn about Y swings
             // local +X onto -Z, which takes the icon to the origin.
             rail->GetTransform().SetLocalEulerAngles({0, on ? 90.0f : 0.0f, 0});
         }},
        {"the icon grows",
         {0, 0, 0},
         [](Body& icon, SceneObject*, SceneObject*, bool on) {
             // The centre stays at x = 3, but a half width of 3.5 reaches to -0.5 and covers the
             // car.
             icon.collider->SetSize({on ? 7.0f : 1.0f, 1, 1});
         }},
        {"the icon's centre shifts",
         {0, 0, 0},
         [](Body& icon, SceneObject*, SceneObject*, bool on) {
             icon.collider->SetCenter({on ? -3.0f : 0.0f, 0, 0});
         }},
        {"the icon moves to another parent",
         {0, 0, 0},
         [](Body& icon, SceneObject* rail, SceneObject* elsewhere, bool on) {
             // The overlap comes about if the icon keeps its local position of 3 under the new
             // parent at -3. Keeping the world position instead would leave it at x = 3.
             icon.object->SetParent(on ? elsewhere : rail);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.change);
        Engine local;
        Body car = Make("Car", {0, 0, 0}, true);
        SceneObject* rail = SceneObject::Create("Rail");
        rail->GetTransform().SetLocalPosition(test.railAt);
        SceneObject* elsewhere = SceneObject::Create("Elsewhere");
        elsewhere->GetTransform().SetLocalPosition({-3, 0, 0});
        Body icon = Make("Icon", {0, 0, 0}, false);
        icon.object->SetParent(rail);
        icon.object->GetTransform().SetLocalPosition({3, 0, 0});
        // These frames let the physics settle with nothing touching, so the later change has to be
        // noticed on its own.
        local.StepFrames(2, Time::kFixedDeltaTime);
        ASSERT_TRUE(car.log->calls.empty());
        test.apply(icon, rail, elsewhere, true);
        local.StepFrames(3, Time::kFixedDeltaTime);
        EXPECT_EQ(car.log->calls, std::vector<std::string>{"enter Icon"});
        test.apply(icon, rail, elsewhere, false);
        local.StepFrames(3, Time::kFixedDeltaTime);
        EXPECT_EQ(car.log->calls, (std::vector<std::string>{"enter Icon", "exit Icon"}));
    }
}

TEST_F(TriggerTest, ATriggerMadeSolidEndsItsPairWithASolid) {
    Body car = Make("Car", {0, 0, 0}, true);
    Body icon = Make("Icon", {0.5f, 0, 0}, false);
    Step();
    car.collider->SetTrigger(false);
    // The pair's kind changed while neither box moved; two solids do not pair, so the next step
    // has to drop it.
    Step();
    EXPECT_EQ(car.log->calls, (std::vector<std::string>{"enter Icon", "exit Icon"}));
    car.collider->SetTrigger(true);
    Step();
    EXPECT_EQ(icon.log->calls, (std::vector<std::string>{"enter Car", "exit Car", "enter Car"}));
}

}  // namespace
}  // namespace platform
