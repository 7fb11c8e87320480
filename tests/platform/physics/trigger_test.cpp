/*
 * Checks which pairs of box colliders start and end a trigger contact, and what each side is told
 * about it. A test places boxes with Make, whose TriggerLog turns each call into a string, runs
 * physics steps and compares the strings in order. Moves and flag changes are looked at after the
 * next step, while switching off a collider or its object is expected to report the exits at once.
 * Some tests loop over cases and give each an engine of its own. The last test compares the logs
 * with a plain check of every pair through 400 random steps.
 */
#include <algorithm>
#include <functional>
#include <set>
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
    // The random test cuts the names out again by length, 6 characters for "enter " and 5 for
    // "exit ", so a change of wording here must be made there too.
    std::vector<std::string> calls;  // "enter Other" / "exit Other"
    // Optional. Runs after the call is written down, so exits caused by the handler follow their
    // enter in the log.
    std::function<void(Collider*)> onEnter;

    void OnTriggerEnter(Collider* other) override {
        calls.push_back("enter " + other->GetGameObject()->GetName());
        if (onEnter)
            onEnter(other);
    }
    void OnTriggerExit(Collider* other) override {
        calls.push_back("exit " + other->GetGameObject()->GetName());
    }
};

// GoogleTest builds a new fixture for each test, so no collider or log carries over. The collider
// and pair counts read from Physics::World() rely on that.
class TriggerTest : public ::testing::Test {
  protected:
    Engine engine;

    // Plain pointers for the test's convenience; once the object is destroyed none of the three
    // may be used.
    struct Body {
        SceneObject* object;
        BoxCollider* collider;
        TriggerLog* log;
    };

    // The box keeps its default size, a unit cube around the object's position. Boxes at 0 and 0.5
    // thus overlap by half, which most tests here build on.
    Body Make(const std::string& name, glm::vec3 position, bool trigger, std::string tag = "Untagged") {
        SceneObject* object = SceneObject::Create(name);
        object->SetTag(std::move(tag));
        object->GetTransform().SetPosition(position);
        auto* collider = object->AddComponent<BoxCollider>();
        collider->SetTrigger(trigger);
        return {object, collider, object->AddComponent<TriggerLog>()};
    }

    // Each frame lasts exactly one fixed delta, so frames can be counted as physics steps.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            engine.Frame(Time::kFixedDeltaTime);
    }
};

// The boxes overlap while the car is between x = -1 and x = +1, about 19 of the 61 steps, yet each
// log may hold just one enter and one exit. The icon is solid and still hears both, since one
// trigger in the pair is enough.
TEST_F(TriggerTest, PassingThroughFiresEnterAndExitOnceOnBothSides) {
    Body car = Make("Car", {-3, 0, 0}, true, "Car");
    Body icon = Make("Icon", {0, 0, 0}, false, "3dIcon");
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
        // B becomes a second collider on A's object, and bPosition is then its centre offset.
        // There is no second log to check in that case.
        bool sameObject;
        // Expected for both sides alike: either both logs get a call or neither does.
        bool fires;
    };
    // Unit boxes reach 0.5 from their centres. With A at 0, a B at 0.5 shares half its width, a B
    // at 1.0 meets A's face at x = 0.5 without any depth, which does not count, and a B at 3.0
    // leaves a gap of 2.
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
        // A separate engine for each case: all cases put their boxes around the origin, where
        // leftovers of an earlier case would pair with the new ones. The frame below therefore
        // goes through local and not through Step, which drives the fixture's engine.
        Engine local;
        Body a = Make("A", {0, 0, 0}, c.aTrigger);
        TriggerLog* bLog = nullptr;
        if (c.sameObject) {
            auto* second = a.object->AddComponent<BoxCollider>();
            second->SetTrigger(c.bTrigger);
            second->SetCenter(c.bPosition);
        } else {
            bLog = Make("B", c.bPosition, c.bTrigger).log;
        }
        local.Frame(Time::kFixedDeltaTime);
        EXPECT_EQ(!a.log->calls.empty(), c.fires);
        if (bLog) {
            EXPECT_EQ(!bLog->calls.empty(), c.fires);
        }
    }
}

// All three moved boxes are triggers and would also pair with one another if they met. They stand
// on different sides of the origin, clear of each other, so "enter Origin" is the only call any of
// them could get.
TEST_F(TriggerTest, RotationAndScaleShapeTheVolume) {
    // A cube turned 45 degrees reaches 0.707 from its centre: at x = 1.2 it touches the unit cube
    // at the origin, at x = 1.25 it does not.
    Make("Origin", {0, 0, 0}, false);
    // 0.5 for the unit cube and 0.707 for the turned corner make 1.207, so at 1.2 the overlap is
    // only 0.007 deep. Without the turn the boxes would be 0.2 apart.
    Body turnedNear = Make("TurnedNear", {1.2f, 0, 0}, true);
    turnedNear.object->GetTransform().SetEulerAngles({0, 45, 0});
    Body turnedFar = Make("TurnedFar", {0, 0, 1.25f}, true);
    turnedFar.object->GetTransform().SetEulerAngles({0, 45, 0});
    // Unscaled it would end at z = -1.4. Stretched by 3 its half depth is 1.5, and it passes the
    // unit cube's face at z = -0.5 by 0.1.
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
    // No step has run since the collider was switched off: both exits must come from within
    // SetEnabled, and the three steps below must not repeat them.
    EXPECT_EQ(other.log->calls, (std::vector<std::string>{"enter Car", "exit Car"}));
    EXPECT_EQ(car.log->calls, (std::vector<std::string>{"enter Other", "exit Other"}));
    Step(3);
    EXPECT_EQ(other.log->calls.size(), 2u);
    car.collider->SetEnabled(true);
    Step();
    EXPECT_EQ(other.log->calls.back(), "enter Car");
    // Switching off the whole object also ends the pair at once, without a step. The car has then
    // heard enter, exit, enter and exit, which makes the four calls counted below.
    other.object->SetActive(false);
    EXPECT_EQ(car.log->calls.back(), "exit Other");
    EXPECT_EQ(car.log->calls.size(), 4u);
}

TEST_F(TriggerTest, DestroyingAnObjectTellsOnlyTheSurvivor) {
    Body car = Make("Car", {0, 0, 0}, true);
    Body icon = Make("Icon", {0.5f, 0, 0}, false);
    Step();
    // From the next step on the icon's pointers are dead, log included, so only the car's side is
    // read afterwards.
    SceneObject::Destroy(icon.object);
    Step();  // destroyed at the end of this frame
    EXPECT_EQ(car.log->calls, (std::vector<std::string>{"enter Icon", "exit Icon"}));
    Step(2);
    EXPECT_EQ(car.log->calls.size(), 2u);
    // Just the car's collider is left: the destroyed one must have been taken out of the world as
    // well as out of its pairs.
    EXPECT_EQ(Physics::World().ColliderCount(), 1u);
}

TEST_F(TriggerTest, AHandlerThatSwitchesOffAColliderDoesNotBreakTheStep) {
    Body car = Make("Car", {0, 0, 0}, true);
    Body first = Make("First", {0.5f, 0, 0}, false);
    Body second = Make("Second", {-0.5f, 0, 0}, false);
    // On its first enter the car switches off both icons.
    car.log->onEnter = [&](Collider*) {
        // This runs in the middle of the step's reporting, when the car's pair with the other icon
        // may still be waiting for its own enter. The step has to cope with pairs that end under
        // it.
        first.collider->SetEnabled(false);
        second.collider->SetEnabled(false);
    };
    Step();
    // The car heard one enter and the exits of the icons it switched off.
    ASSERT_FALSE(car.log->calls.empty());
    // rfind with position 0 can only match at the start, so it works as a "starts with" test.
    // Which icon comes first is left open.
    EXPECT_EQ(car.log->calls.front().rfind("enter", 0), 0u);
    int enters = 0;
    for (const auto& call : car.log->calls)
        enters += call.rfind("enter", 0) == 0 ? 1 : 0;
    // Whichever icon was reported first, the other is already off when its turn comes and must not
    // be entered any more.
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
    // An ASSERT, because seen is still null if no call came, and the lines below go through it.
    // The handler must get the other side's collider itself, which is why pointers are compared.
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
        // Where the rail stands before the change; the icon's local place is always 3 along the
        // rail's x axis.
        glm::vec3 railAt;
        // Makes the change when on is true and undoes it when false.
        std::function<void(Body& icon, SceneObject* rail, SceneObject* elsewhere, bool on)> apply;
    };
    const Case cases[] = {
        {"the icon's parent moves",
         {0, 0, 0},
         [](Body&, SceneObject* rail, SceneObject*, bool on) {
             // The rail at -3 plus the icon's local 3 puts the icon at 0, without a write to the
             // icon's own transform.
             rail->GetTransform().SetLocalPosition({on ? -3.0f : 0.0f, 0, 0});
         }},
        {"the icon's parent scales",
         {0, 0, 0},
         [](Body&, SceneObject* rail, SceneObject*, bool on) {
             // The scale shrinks both the distance and the box: the icon's centre comes to x = 0.3
             // and its width to 0.1, well inside the car's box, which reaches 0.5.
             rail->GetTransform().SetLocalScale({on ? 0.1f : 1.0f, 1, 1});
         }},
        {"the icon's parent turns",
         {0, 0, 3},
         [](Body&, SceneObject* rail, SceneObject*, bool on) {
             // A quarter turn about Y takes the rail's +X to world -Z. The icon goes from (3, 0,
             // 3) to (0, 0, 3 - 3), the car's place.
             rail->GetTransform().SetLocalEulerAngles({0, on ? 90.0f : 0.0f, 0});
         }},
        {"the icon grows",
         {0, 0, 0},
         [](Body& icon, SceneObject*, SceneObject*, bool on) {
             // Half of 7 is 3.5, so the box around x = 3 now begins at -0.5 and covers the car's
             // whole width.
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
             // Counts on SetParent keeping the local position: 3 under a parent at -3 gives world
             // 0. If the world position were kept, the icon would stay at 3 and nothing would
             // fire.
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
        // Made on top of the car and moved off before the first frame. The empty log asserted
        // below shows that nothing was paired in between.
        Body icon = Make("Icon", {0, 0, 0}, false);
        // The parent comes first, so that the local 3 set next is measured from the rail.
        icon.object->SetParent(rail);
        icon.object->GetTransform().SetLocalPosition({3, 0, 0});
        local.StepFrames(2, Time::kFixedDeltaTime);
        ASSERT_TRUE(car.log->calls.empty());
        test.apply(icon, rail, elsewhere, true);
        // Three frames for one change: the first is to start the pair, the others must keep it
        // without a second enter.
        local.StepFrames(3, Time::kFixedDeltaTime);
        EXPECT_EQ(car.log->calls, std::vector<std::string>{"enter Icon"});
        test.apply(icon, rail, elsewhere, false);
        local.StepFrames(3, Time::kFixedDeltaTime);
        EXPECT_EQ(car.log->calls, (std::vector<std::string>{"enter Icon", "exit Icon"}));
    }
}

// The boxes do not move here; the pair ends because neither side is a trigger any longer, and
// starts again once one is.
TEST_F(TriggerTest, ATriggerMadeSolidEndsItsPairWithASolid) {
    Body car = Make("Car", {0, 0, 0}, true);
    Body icon = Make("Icon", {0.5f, 0, 0}, false);
    Step();
    car.collider->SetTrigger(false);
    Step();
    EXPECT_EQ(car.log->calls, (std::vector<std::string>{"enter Icon", "exit Icon"}));
    car.collider->SetTrigger(true);
    Step();
    EXPECT_EQ(icon.log->calls, (std::vector<std::string>{"enter Car", "exit Car", "enter Car"}));
}

// Who each collider touches by its own trigger calls, against every pair tested on its own, after
// each step of a scene where a few things change at a time: moves, the same place written again,
// turns, a moving parent, trigger flags, sizes, colliders switched off and on, and two colliders
// on one object.
TEST_F(TriggerTest, PairsAreThoseOfEveryPairTestedAloneThroughRandomChanges) {
    struct Item {
        SceneObject* object;
        BoxCollider* collider;
    };
    // Fifteen colliders on fourteen objects, since O5 has two. Pairs are worked out by collider,
    // calls are logged by object.
    std::vector<Item> items;
    std::vector<TriggerLog*> logs;  // one per object
    std::vector<SceneObject*> objects;
    SceneObject* rail = SceneObject::Create("Rail");
    unsigned seed = 12345;
    // Gives 0 to below - 1, so below must be positive. The fixed seed lets a failing step be
    // reached again, unsigned arithmetic wraps without harm, and the shift drops the lowest bits,
    // which repeat soonest in this kind of generator.
    const auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(below));
    };
    // Whole coordinates, x from -6 to 6 and y from -1 to 1, so unit boxes often meet exactly face
    // to face, the case that must not count as touching.
    const auto place = [&] {
        return glm::vec3(static_cast<float>(next(13) - 6), static_cast<float>(next(3) - 1), 0.0f);
    };
    for (int i = 0; i < 14; ++i) {
        // The number keeps the names apart, as the comparison below goes by name. Every third
        // object hangs under the rail and moves along with it.
        SceneObject* object = SceneObject::Create("O" + std::to_string(i), i % 3 == 0 ? rail : nullptr);
        object->GetTransform().SetLocalPosition(place());
        objects.push_back(object);
        logs.push_back(object->AddComponent<TriggerLog>());
        auto* collider = object->AddComponent<BoxCollider>();
        collider->SetTrigger(next(2) == 0);
        items.push_back({object, collider});
        if (i == 5) {  // a second volume on the same object never pairs with the first
            auto* other = object->AddComponent<BoxCollider>();
            other->SetTrigger(true);
            other->SetCenter({1, 0, 0});
            items.push_back({object, other});
        }
    }
    // The names a collider's object has heard enter and not yet leave.
    const auto heard = [&](std::size_t object) {
        // A multiset, because a box that touches both colliders of O5 is entered twice under one
        // name. Erasing through the iterator then takes away one entry for each exit and not all
        // of that name.
        std::multiset<std::string> now;
        for (const std::string& call : logs[object]->calls) {
            if (call.rfind("enter ", 0) == 0)
                now.insert(call.substr(6));
            else if (auto it = now.find(call.substr(5)); it != now.end())
                now.erase(it);
        }
        return now;
    };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        // Zero to three changes. Steps without any check that standing pairs are neither dropped
        // nor entered again, and several changes may hit the same collider before one step.
        for (int change = next(4); change > 0; --change) {
            Item& item = items[static_cast<std::size_t>(next(static_cast<int>(items.size())))];
            Transform& transform = item.object->GetTransform();
            switch (next(8)) {
                case 0:
                case 1:
                    transform.SetLocalPosition(place());
                    break;
                case 2:
                    // Writes back the place it already has, which must neither end a pair nor
                    // start it twice.
                    transform.SetLocalPosition(glm::vec3(transform.LocalPosition()));
                    break;
                case 3:
                    transform.SetLocalEulerAngles({0, static_cast<float>(next(4) * 30), 0});
                    break;
                case 4:
                    rail->GetTransform().SetLocalPosition({static_cast<float>(next(3) - 1), 0, 0});
                    break;
                case 5:
                    item.collider->SetTrigger(!item.collider->IsTrigger());
                    break;
                case 6:
                    item.collider->SetSize(glm::vec3(static_cast<float>(1 + next(3))));
                    break;
                case 7:
                    item.collider->SetEnabled(!item.collider->IsEnabled());
                    break;
            }
        }
        Step();
        // Worked out afresh after each step from the present state alone, so it cannot inherit a
        // mistake from earlier steps.
        std::vector<std::multiset<std::string>> expected(objects.size());
        for (std::size_t a = 0; a < items.size(); ++a) {
            // Starting at a + 1 visits each pair once; both directions are then entered below.
            for (std::size_t b = a + 1; b < items.size(); ++b) {
                const Item& x = items[a];
                const Item& y = items[b];
                if (x.object == y.object || !x.collider->IsEnabled() || !y.collider->IsEnabled() ||
                    (!x.collider->IsTrigger() && !y.collider->IsTrigger()) ||
                    !PhysicsWorld::Overlap(*x.collider, *y.collider))
                    continue;
                const auto ix = static_cast<std::size_t>(std::find(objects.begin(), objects.end(), x.object) -
                                                         objects.begin());
                const auto iy = static_cast<std::size_t>(std::find(objects.begin(), objects.end(), y.object) -
                                                         objects.begin());
                expected[ix].insert(y.object->GetName());
                expected[iy].insert(x.object->GetName());
            }
        }
        // ASSERT ends the test at the first difference, because the logs add up and every later
        // step would fail with it.
        for (std::size_t o = 0; o < objects.size(); ++o)
            ASSERT_EQ(heard(o), expected[o]) << objects[o]->GetName();
    }
}

}  // namespace
}  // namespace platform
