#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "recorder.h"

namespace {

using platform::Engine;
using platform::SceneObject;
using test::Journal;
using test::Recorder;
using ::testing::ElementsAre;

// Runs a function in its Update, once.
class OnUpdate : public platform::Component {
  public:
    explicit OnUpdate(std::function<void()> action) : action_(std::move(action)) {}

  protected:
    void Update() override {
        // The exchange empties action_ before the call, so a later Update finds nothing to run,
        // even if the function throws. The function itself lives in a temporary until the call
        // ends.
        if (action_)
            std::exchange(action_, nullptr)();
    }

  private:
    std::function<void()> action_;
};

// Runs a function in every Update.
class OnEveryUpdate : public platform::Component {
  public:
    explicit OnEveryUpdate(std::function<void()> action) : action_(std::move(action)) {}

  protected:
    // There is no check for an empty function here, and calling one would throw
    // std::bad_function_call, so the caller has to pass something callable.
    void Update() override { action_(); }

  private:
    std::function<void()> action_;
};

TEST(Lifecycle, CallsHooksInFrameOrder) {
    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* object = SceneObject::Create("A");
    // Without a third argument the recorder also journals its fixed, normal and late updates.
    // Tests that pass false see just the other hooks in the journal and read the updates counter
    // instead.
    object->AddComponent<Recorder>(&journal, "a");
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable"));

    journal.clear();
    engine.Frame(0.02f);  // exactly one fixed step
    EXPECT_THAT(journal, ElementsAre("a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"));

    journal.clear();
    // Destroy only marks the object here. It still gets Update and LateUpdate in the next frame,
    // and OnDisable and OnDestroy follow after them.
    SceneObject::Destroy(object);
    EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
    engine.Frame(0.01f);  // no fixed step this frame
    EXPECT_THAT(journal, ElementsAre("a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"));
    EXPECT_TRUE(engine.Roots().empty());
}

TEST(Lifecycle, InactiveObjectAwakesWhenFirstActivated) {
    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* parent = SceneObject::Create("Parent");
    // The parent is switched off before the child exists, so adding the recorder happens under an
    // inactive parent and wakes nothing. The child's own flag stays true; only its state in the
    // hierarchy is false.
    parent->SetActive(false);
    SceneObject* child = SceneObject::Create("Child", parent);
    auto* recorder = child->AddComponent<Recorder>(&journal, "c", false);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(child->IsActiveSelf());
    EXPECT_FALSE(child->IsActiveInHierarchy());

    engine.StepFrames(2);
    EXPECT_EQ(recorder->updates, 0);
    EXPECT_TRUE(journal.empty());

    parent->SetActive(true);
    // SetActive itself runs Awake and OnEnable, before any frame. Start waits for the frame below
    // and comes ahead of the first counted update.
    EXPECT_THAT(journal, ElementsAre("c.Awake", "c.OnEnable"));
    engine.Frame();
    EXPECT_EQ(recorder->updates, 1);
    EXPECT_THAT(journal, ElementsAre("c.Awake", "c.OnEnable", "c.Start"));
}

TEST(Lifecycle, DeactivatingStopsUpdatesAndDisablesTheSubtree) {
    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* parent = SceneObject::Create("Parent");
    SceneObject* child = SceneObject::Create("Child", parent);
    auto* a = parent->AddComponent<Recorder>(&journal, "p", false);
    auto* b = child->AddComponent<Recorder>(&journal, "c", false);
    // One frame gets Start out of the way and brings both counters to 1, the value they must still
    // have after three frames spent inactive.
    engine.Frame();
    journal.clear();

    parent->SetActive(false);
    // The parent is told before its child, both when disabling and when enabling again.
    EXPECT_THAT(journal, ElementsAre("p.OnDisable", "c.OnDisable"));
    engine.StepFrames(3);
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 1);

    journal.clear();
    parent->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("p.OnEnable", "c.OnEnable")) << "Awake and Start run only once";
    engine.Frame();
    EXPECT_EQ(a->updates, 2);
}

TEST(Lifecycle, ObjectCreatedDuringAFrameStartsOnTheNext) {
    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    Recorder* late = nullptr;
    SceneObject* spawner = SceneObject::Create("Spawner");
    // The object is made in the middle of the update pass. Its Awake and OnEnable run inside
    // AddComponent, but this frame's pass doesn't pick it up, so the counter is 0 after the first
    // frame and 1 after the second.
    spawner->AddComponent<OnUpdate>(
        [&] { late = SceneObject::Create("Late")->AddComponent<Recorder>(&journal, "late", false); });
    engine.Frame();
    ASSERT_NE(late, nullptr);
    EXPECT_THAT(journal, ElementsAre("late.Awake", "late.OnEnable"));
    EXPECT_EQ(late->updates, 0);
    engine.Frame();
    EXPECT_THAT(journal, ElementsAre("late.Awake", "late.OnEnable", "late.Start"));
    EXPECT_EQ(late->updates, 1);
}

TEST(Lifecycle, ObjectDestroyedDuringUpdateGoesAtTheEndOfTheFrame) {
    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* victim = nullptr;
    // The killer's component is older, so it updates before the victim's in the same frame.
    int frame = 0;
    // The lambda holds victim by reference because the object is created further down. Frame 1
    // only counts, which lets the victim start normally; frame 2 destroys it.
    SceneObject::Create("Killer")->AddComponent<OnEveryUpdate>([&] {
        if (++frame == 2)
            SceneObject::Destroy(victim);
    });
    victim = SceneObject::Create("Victim");
    SceneObject::Create("Child", victim)->AddComponent<Recorder>(&journal, "child", false);
    victim->AddComponent<Recorder>(&journal, "victim", true);
    engine.Frame();
    journal.clear();
    engine.Frame();
    // Still updated in the frame it was destroyed, then taken down at its end.
    EXPECT_THAT(journal,
                ElementsAre("victim.FixedUpdate", "victim.Update", "victim.LateUpdate", "victim.OnDisable",
                            "child.OnDisable", "victim.OnDestroy", "child.OnDestroy"));
    EXPECT_EQ(SceneObject::Find("Victim"), nullptr);
    EXPECT_EQ(SceneObject::Find("Child"), nullptr);
    // What is left is the killer's own component.
    EXPECT_EQ(engine.ComponentCount(), 1u);
}

TEST(Lifecycle, DestroyingAComponentKeepsItsObject) {
    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* object = SceneObject::Create("A");
    auto* recorder = object->AddComponent<Recorder>(&journal, "a", false);
    // The weak handle turns false once the component is gone. The raw recorder pointer dangles
    // after the frame, so the checks below don't use it.
    platform::Weak<Recorder> weak(recorder);
    SceneObject::Destroy(recorder);
    engine.Frame();
    EXPECT_FALSE(weak);
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(SceneObject::Find("A"), object);
}

TEST(Lifecycle, DisabledComponentSkipsUpdateButKeepsObject) {
    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    auto* recorder = SceneObject::Create("A")->AddComponent<Recorder>(&journal, "a", false);
    engine.Frame();
    recorder->SetEnabled(false);
    engine.StepFrames(2);
    EXPECT_EQ(recorder->updates, 1);
    recorder->SetEnabled(true);
    engine.Frame();
    EXPECT_EQ(recorder->updates, 2);
    // Start appears once: enabling again repeats OnEnable but neither Awake nor Start.
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnEnable"));
}

// Writes its Update and LateUpdate calls into a journal (its fixed steps are left out).
class FrameMarker : public platform::Component {
  public:
    // The journal is borrowed and has to outlive the component.
    FrameMarker(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {}

  protected:
    void OnEnable() override { journal_->push_back(label_ + ".OnEnable"); }
    void Update() override { journal_->push_back(label_ + ".Update"); }
    void LateUpdate() override { journal_->push_back(label_ + ".LateUpdate"); }

  private:
    Journal* journal_;
    std::string label_;
};

TEST(Lifecycle, ComponentsMadeActiveAgainKeepTheirOrderAndAreCalledInTheSameFrame) {
    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    // The switch calls whatever action holds at that moment, so the test can change its behaviour
    // between frames. It begins as an empty lambda because the switch calls it from the first
    // frame on.
    std::function<void()> action = [] {};
    SceneObject::Create("Switch")->AddComponent<OnEveryUpdate>([&] { action(); });
    // A plain component in between, with no frame calls of its own.
    SceneObject::Create("Still")->AddComponent<platform::Component>();
    SceneObject* first = SceneObject::Create("First");
    first->AddComponent<FrameMarker>(&journal, "a");
    auto* b = SceneObject::Create("Second")->AddComponent<FrameMarker>(&journal, "b");
    engine.StepFrames(2);
    journal.clear();

    first->SetActive(false);
    b->SetEnabled(false);
    engine.StepFrames(2);
    EXPECT_TRUE(journal.empty());

    // The older switch brings them back during its Update, the second one first.
    action = [&] {
        b->SetEnabled(true);
        first->SetActive(true);
        // This replaces the closure that is running, so it has to stay the last statement: the
        // captures can't be used after it. The following frame then switches nothing.
        action = [] {};
    };
    engine.Frame();
    // OnEnable follows the order of the calls, b then a, but the updates return to creation order,
    // a then b. Both still run in this frame because the switch is older and updates before them.
    EXPECT_THAT(journal, ElementsAre("b.OnEnable", "a.OnEnable", "a.Update", "b.Update", "a.LateUpdate",
                                     "b.LateUpdate"));
    journal.clear();
    engine.Frame();
    EXPECT_THAT(journal, ElementsAre("a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));
}

// Runs a function in its Start.
class OnStart : public platform::Component {
  public:
    explicit OnStart(std::function<void()> action) : action_(std::move(action)) {}

  protected:
    void Start() override { action_(); }

  private:
    std::function<void()> action_;
};

TEST(Lifecycle, ComponentsSwitchedOnBeforeTheyStartedStartInCreationOrder) {
    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* hiddenA = SceneObject::Create("A");
    hiddenA->SetActive(false);
    hiddenA->AddComponent<Recorder>(&journal, "a", false);
    auto* b = SceneObject::Create("B")->AddComponent<Recorder>(&journal, "b", false);
    b->SetEnabled(false);
    SceneObject* hiddenC = SceneObject::Create("C");
    hiddenC->SetActive(false);
    hiddenC->AddComponent<Recorder>(&journal, "c", false);
    SceneObject::Create("D")->AddComponent<Recorder>(&journal, "d", false);
    engine.StepFrames(3);
    // Only d started; the switched-off ones wait off the list of Start calls.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "d.Start"), 1);
    EXPECT_EQ(
        std::count_if(journal.begin(), journal.end(),
                      [](const std::string& line) { return line.ends_with(".Start") && line != "d.Start"; }),
        0);
    EXPECT_EQ(engine.PendingStartCount(), 0u);

    // Switched on in the reverse order, they start together on the next frame, oldest first.
    journal.clear();
    hiddenC->SetActive(true);
    b->SetEnabled(true);
    hiddenA->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("c.Awake", "c.OnEnable", "b.OnEnable", "a.Awake", "a.OnEnable"));
    journal.clear();
    engine.Frame();
    EXPECT_THAT(journal, ElementsAre("a.Start", "b.Start", "c.Start"));
    journal.clear();
    engine.StepFrames(2);
    EXPECT_TRUE(journal.empty()) << "each starts once";

    // One switched off and on again before its first frame still starts once.
    SceneObject* flicker = SceneObject::Create("E");
    flicker->AddComponent<Recorder>(&journal, "e", false);
    flicker->SetActive(false);
    flicker->SetActive(true);
    flicker->SetActive(false);
    flicker->SetActive(true);
    journal.clear();
    engine.StepFrames(2);
    EXPECT_THAT(journal, ElementsAre("e.Start"));
}

TEST(Lifecycle, DestroyingManyAtOnceLeavesTheOthersCalledInTheirOrder) {
    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    std::vector<SceneObject*> objects;
    std::vector<Recorder*> recorders;
    for (int i = 0; i < 30; ++i) {
        objects.push_back(SceneObject::Create("O" + std::to_string(i)));
        recorders.push_back(objects.back()->AddComponent<Recorder>(&journal, std::to_string(i), false));
    }
    engine.Frame();
    // Some objects and some lone components go in one frame, with others made in that frame
    // (not started yet) among them.
    std::vector<std::string> expected;
    for (int i = 0; i < 30; ++i) {
        if (i % 3 == 0)
            SceneObject::Destroy(objects[static_cast<std::size_t>(i)]);
        else if (i % 5 == 0)
            SceneObject::Destroy(recorders[static_cast<std::size_t>(i)]);
        else
            expected.push_back(std::to_string(i));
    }
    auto* young = SceneObject::Create("Young")->AddComponent<Recorder>(&journal, "young", false);
    SceneObject::Destroy(young);
    SceneObject::Create("Kept")->AddComponent<Recorder>(&journal, "kept", false);
    journal.clear();
    engine.Frame();
    // Lone components go first, then whole objects, each in the order they were asked for.
    EXPECT_THAT(journal,
                ElementsAre("young.Start", "kept.Start", "5.OnDisable", "5.OnDestroy", "10.OnDisable",
                            "10.OnDestroy", "20.OnDisable", "20.OnDestroy", "25.OnDisable", "25.OnDestroy",
                            "young.OnDisable", "young.OnDestroy", "0.OnDisable", "0.OnDestroy", "3.OnDisable",
                            "3.OnDestroy", "6.OnDisable", "6.OnDestroy", "9.OnDisable", "9.OnDestroy",
                            "12.OnDisable", "12.OnDestroy", "15.OnDisable", "15.OnDestroy", "18.OnDisable",
                            "18.OnDestroy", "21.OnDisable", "21.OnDestroy", "24.OnDisable", "24.OnDestroy",
                            "27.OnDisable", "27.OnDestroy"));
    EXPECT_EQ(engine.ComponentCount(), expected.size() + 1);
    EXPECT_EQ(engine.PendingStartCount(), 0u);
    engine.StepFrames(2);
    for (std::size_t i = 0; i < recorders.size(); ++i) {
        if (i % 3 != 0 && i % 5 != 0) {
            EXPECT_EQ(recorders[i]->updates, 4) << i;
        }
    }
}

TEST(Lifecycle, AStartThatSwitchesOnAnOlderComponentStartsItOnTheNextFrame) {
    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    // The older one is looked at first in the pass, switched off; the younger one's Start then
    // switches it on and makes a third. Both start on the next frame, the older first; a component
    // later in the same pass, switched on there, starts in that pass.
    SceneObject* older = SceneObject::Create("Older");
    older->SetActive(false);
    older->AddComponent<Recorder>(&journal, "older", false);
    SceneObject* later = nullptr;
    SceneObject::Create("Switch")->AddComponent<OnStart>([&] {
        journal.push_back("switch.Start");
        SceneObject::Create("Made")->AddComponent<Recorder>(&journal, "made", false);
        older->SetActive(true);
        later->SetActive(true);
    });
    later = SceneObject::Create("Later");
    later->SetActive(false);
    later->AddComponent<Recorder>(&journal, "later", false);
    journal.clear();
    engine.Frame();
    EXPECT_THAT(journal, ElementsAre("switch.Start", "made.Awake", "made.OnEnable", "older.Awake",
                                     "older.OnEnable", "later.Awake", "later.OnEnable", "later.Start"));
    journal.clear();
    engine.Frame();
    EXPECT_THAT(journal, ElementsAre("older.Start", "made.Start"));
    journal.clear();
    engine.Frame();
    EXPECT_TRUE(journal.empty());
}

// Kinds of component for the lookups: a base and a type derived from it, an unrelated one, and
// one that is also an interface listed before its component part (so its Component part does not
// start where the object does).
class Shape : public platform::Component {};
class Square : public Shape {
  public:
    int sides = 4;
};
class Label : public platform::Component {};
class Speaker {
  public:
    virtual ~Speaker() = default;
    virtual int Volume() const = 0;
};
class Bell : public Speaker, public platform::Component {
  public:
    int Volume() const override { return volume; }
    int volume = 7;
};

TEST(Hierarchy, ComponentLookupsFindWhatTheTypesAre) {
    Engine engine;
    SceneObject* first = SceneObject::Create("First");
    Label* label = first->AddComponent<Label>();
    Square* square = first->AddComponent<Square>();
    Shape* shape = first->AddComponent<Shape>();
    Bell* bell = first->AddComponent<Bell>();
    SceneObject* second = SceneObject::Create("Second", first);
    Shape* plain = second->AddComponent<Shape>();
    Bell* quiet = second->AddComponent<Bell>();
    quiet->volume = 2;

    // Each question twice and on both objects: a kept answer must not leak to another kind.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(first->GetComponent<Shape>(), square) << "the first that is one, a derived one too";
        EXPECT_EQ(first->GetComponent<Square>(), square);
        EXPECT_EQ(first->GetComponent<Label>(), label);
        EXPECT_EQ(first->GetComponent<platform::Component>(), label);
        EXPECT_EQ(first->GetComponents<Shape>(), (std::vector<Shape*>{square, shape}));
        EXPECT_EQ(second->GetComponent<Shape>(), plain);
        EXPECT_EQ(second->GetComponent<Square>(), nullptr);
        EXPECT_EQ(second->GetComponent<Label>(), nullptr);
        // The Component part of a Bell is not at its start: the pointer given is the Bell's own.
        ASSERT_EQ(first->GetComponent<Bell>(), bell);
        EXPECT_EQ(first->GetComponent<Bell>()->volume, 7);
        ASSERT_NE(second->GetComponent<Speaker>(), nullptr);
        EXPECT_EQ(second->GetComponent<Speaker>()->Volume(), 2);
        EXPECT_EQ(first->GetComponentsInChildren<Shape>(), (std::vector<Shape*>{square, shape, plain}));
        EXPECT_EQ(second->GetComponentInParent<Square>(), square);
        EXPECT_EQ(SceneObject::FindObjectsOfType<Bell>(), (std::vector<Bell*>{bell, quiet}));
    }
    // A destroyed component is no longer found.
    SceneObject::Destroy(square);
    engine.Frame();
    EXPECT_EQ(first->GetComponent<Shape>(), shape);
    EXPECT_EQ(first->GetComponent<Square>(), nullptr);
    EXPECT_EQ(first->GetComponent<Bell>()->volume, 7);
}

TEST(Hierarchy, SiblingOrderAndLookups) {
    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* a = SceneObject::Create("A", root);
    SceneObject* b = SceneObject::Create("B", root);
    SceneObject* c = SceneObject::Create("C", root);
    SceneObject::Create("Deep", b)->AddComponent<Recorder>(&journal, "deep", false);
    c->SetTag("Player");

    // The children go from A, B, C to B, C, A, and the call to SetAsFirstSibling brings back A, B,
    // C.
    a->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(root->GetChild(2), a);
    a->SetAsFirstSibling();
    EXPECT_EQ(a->GetSiblingIndex(), 0);

    EXPECT_EQ(root->FindChild("B/Deep")->GetName(), "Deep");
    EXPECT_EQ(root->FindChild("B/Nope"), nullptr);
    EXPECT_EQ(SceneObject::FindWithTag("Player"), c);
    EXPECT_NE(root->GetComponentInChildren<Recorder>(), nullptr);

    // With B off, Deep is inactive through its parent. Searches skip it unless they are passed
    // true, while FindChild still reaches it by name.
    b->SetActive(false);
    EXPECT_EQ(SceneObject::Find("Deep"), nullptr) << "Find sees active objects only";
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
    EXPECT_TRUE(SceneObject::FindObjectsOfType<Recorder>().empty());
    EXPECT_EQ(SceneObject::FindObjectsOfType<Recorder>(true).size(), 1u);
    // The recorder sits on Deep itself, so the search upwards begins with the object it is called
    // on.
    EXPECT_NE(b->FindChild("Deep")->GetComponentInParent<Recorder>(), nullptr);
}

TEST(Hierarchy, ReparentingRefusesCyclesAndCanKeepWorldPosition) {
    Engine engine;
    platform::LogCapture log;
    SceneObject* parent = SceneObject::Create("Parent");
    SceneObject* child = SceneObject::Create("Child", parent);
    // Putting the parent under its own child would close a loop. The call is refused with a logged
    // error and the parent stays a root.
    parent->SetParent(child);
    EXPECT_EQ(parent->GetParent(), nullptr);
    EXPECT_TRUE(log.ContainsError("cannot become a child"));

    SceneObject* other = SceneObject::Create("Other");
    other->GetTransform().SetLocalPosition({10, 0, 0});
    child->GetTransform().SetLocalPosition({1, 2, 3});
    // With true the world position is kept and the local one recomputed: world x stays 1 under a
    // parent at x = 10, so local x becomes 1 - 10 = -9.
    child->SetParent(other, true);
    EXPECT_EQ(child->GetParent(), other);
    const glm::vec3 world = child->GetTransform().Position();
    EXPECT_NEAR(world.x, 1.0f, 1e-5f);
    EXPECT_NEAR(world.y, 2.0f, 1e-5f);
    EXPECT_NEAR(child->GetTransform().LocalPosition().x, -9.0f, 1e-5f);

    other->SetActive(false);
    EXPECT_FALSE(child->IsActiveInHierarchy());
    // The child was inactive only through its parent, so becoming a root makes it active again at
    // once.
    child->SetParent(nullptr);
    EXPECT_TRUE(child->IsActiveInHierarchy());
}

}  // namespace
