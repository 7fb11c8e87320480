/*
 * Plays small hand-built controllers on scene objects and checks, after a counted number of
 * frames, which state the animator is in, what its curves wrote and which events fired. A test
 * typically sets a controller, changes parameters, steps the engine and reads the result, since a
 * parameter takes effect on a following step. Two timing rules underlie the expected numbers: a
 * newly set controller already advances its default state on the first frame, while a frame that
 * takes a transition shows the new state at its time 0. Clips that do not loop hold their last
 * value.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "tests/platform/ui/ui_fixture.h"

namespace platform::testing_ui {
namespace {

// The expected values are worked out from this step: a clip of 0.2 s takes four frames and one of
// 1 s takes twenty, so another step length changes nearly every number checked here.
constexpr float kFrame = 0.05f;  // frames of 50 ms keep the arithmetic readable

// A panel's controller: "Show" moves it in and out; the out clip ends with an event.
AnimatorControllerPtr PanelController() {
    auto in = std::make_shared<AnimationClip>("In", 0.2f);
    in->AddCurve("", AnimatedProperty::ScaleX, {{0.0f, 0.0f}, {0.2f, 1.0f}});
    auto out = std::make_shared<AnimationClip>("Out", 0.2f);
    out->AddCurve("", AnimatedProperty::Alpha, {{0.0f, 1.0f}, {0.2f, 0.0f}});
    // The event sits exactly on the clip's end, so it must fire on arriving there although the
    // clip does not loop.
    out->AddEvent(0.2f, "AnimationFinished");
    // A condition belongs to the transition named just before it, and the first state added is
    // where the animator starts. "Outing" leads only back to "Showing", so a panel that has gone
    // out stays in "Outing" until "Show" is true again.
    return AnimatorControllerBuilder()
        .Bool("Show")
        .Trigger("Hide")
        .State("Hidden")
        .State("Showing", in)
        .State("Outing", out)
        .Transition("Hidden", "Showing")
        .IfTrue("Show")
        .Transition("Showing", "Outing")
        .IfFalse("Show")
        .Transition("Outing", "Showing")
        .IfTrue("Show")
        .Build();
}

// GoogleTest builds a new fixture for each test, so neither the recorded events nor the animator's
// state carry over from one to the next.
class AnimatorTest : public UiFixture {
  protected:
    Image* panel = nullptr;
    Animator* animator = nullptr;
    // Filled by the handlers a test registers, in the order the events fire, so comparing the
    // whole vector checks order and count together.
    std::vector<std::string> events;

    void SetUp() override {
        // The base set-up comes first because the panel is then placed under the fixture's root.
        UiFixture::SetUp();
        panel = ui::CreateImage("Panel", root);
        // This animator exists before any that a test adds, so its turn in a frame comes first;
        // the test that switches a second animator off relies on that.
        animator = panel->GetGameObject()->AddComponent<Animator>();
    }
    // Runs whole engine frames, so animators advance as part of the frame and not by a direct
    // call: Step(10) is half a second.
    void Step(int frames = 1) { engine.StepFrames(frames, kFrame); }
};

TEST_F(AnimatorTest, APanelGoesInAndOutOnItsBoolAndTheOutClipEndsWithAnEvent) {
    animator->SetController(PanelController());
    animator->AddEventHandler("AnimationFinished",
                              [&](const AnimationEvent& event) { events.push_back(event.function); });
    Step();
    EXPECT_EQ(animator->GetCurrentStateName(), "Hidden");

    animator->SetBool("Show", true);
    Step();
    EXPECT_EQ(animator->GetCurrentStateName(), "Showing");
    EXPECT_FLOAT_EQ(panel->GetGameObject()->GetTransform().LocalScale().x, 0.0f);  // applied at its time 0
    // The transition frame stood at time 0, so two more frames make 0.1 s of the 0.2 s clip, which
    // is half the scale.
    Step(2);
    EXPECT_NEAR(panel->GetGameObject()->GetTransform().LocalScale().x, 0.5f, 1e-5f);
    Step(5);
    EXPECT_FLOAT_EQ(panel->GetGameObject()->GetTransform().LocalScale().x, 1.0f);  // held at the end

    animator->SetBool("Show", false);
    Step();
    EXPECT_TRUE(animator->IsInState("Outing"));
    // Three frames after the transition are 0.15 s: alpha is 1 - 0.15 / 0.2 = 0.25, and the event
    // at 0.2 s is still one frame away.
    Step(3);
    EXPECT_TRUE(events.empty());
    EXPECT_NEAR(panel->Alpha(), 0.25f, 1e-5f);
    Step();
    EXPECT_EQ(events, std::vector<std::string>{"AnimationFinished"});
    // The clip is now held at its end, right on the event's time; staying there must not fire it
    // again.
    Step(10);
    EXPECT_EQ(events.size(), 1u);  // once per pass

    // Shown again while going out: back to "Showing".
    animator->SetBool("Show", true);
    Step();
    EXPECT_TRUE(animator->IsInState("Showing"));
}

// Both conditions of a transition must hold before it is taken, and a trigger stays set over any
// number of frames until a transition consumes it.
TEST_F(AnimatorTest, TriggersWaitUntilATransitionUsesThem) {
    auto controller = AnimatorControllerBuilder()
                          .Trigger("Win")
                          .Trigger("Loose")
                          .Bool("Ready")
                          .State("Idle")
                          .State("Won")
                          .State("Lost")
                          .Transition("Idle", "Won")
                          .IfTrue("Win")
                          .IfTrue("Ready")
                          .AnyState("Lost")
                          .IfTrue("Loose")
                          .Build();
    animator->SetController(controller);
    animator->SetTrigger("Win");
    Step(3);
    EXPECT_TRUE(animator->IsInState("Idle"));  // not ready yet: the trigger waits
    animator->SetBool("Ready", true);
    Step();
    EXPECT_TRUE(animator->IsInState("Won"));
    // Used: it does not fire again.
    animator->Play("Idle");
    // "Ready" is still true, so the spent "Win" trigger is the only thing that keeps the animator
    // in "Idle".
    Step(2);
    EXPECT_TRUE(animator->IsInState("Idle"));
    // Any-state transitions reach every state, once per trigger.
    animator->SetTrigger("Loose");
    Step();
    EXPECT_TRUE(animator->IsInState("Lost"));
    Step(2);
    EXPECT_TRUE(animator->IsInState("Lost"));
}

// Transitions are tried in the order they were added, and the first whose conditions hold is
// taken.
TEST_F(AnimatorTest, NumericConditionsAndExitTimes) {
    auto clip = std::make_shared<AnimationClip>("Second", 1.0f);
    auto controller = AnimatorControllerBuilder()
                          .Int("Count")
                          .Float("Speed")
                          .State("Start", clip)
                          .State("Many")
                          .State("Fast")
                          .State("Done")
                          .Transition("Start", "Many")
                          .Greater("Count", 2)
                          .Transition("Start", "Fast")
                          .Greater("Speed", 0.5f)
                          .Transition("Start", "Done")
                          .ExitTime(0.5f)
                          .Transition("Many", "Start")
                          .Equals("Count", 0)
                          .Build();
    struct Case {
        const char* name;
        int count;
        float speed;
        int frames;
        const char* expected;
    };
    // The first case sits exactly on both limits: 2 is not greater than 2, nor 0.5 than 0.5, and
    // five frames are only 0.25 s, short of the exit time. Ten frames bring the 1 s clip to 0.5,
    // where "Done" is due. In the last case both numeric conditions hold and "Many" wins because
    // it was added first.
    const Case cases[] = {
        {"nothing holds yet", 2, 0.5f, 5, "Start"}, {"int above", 3, 0.0f, 1, "Many"},
        {"float above", 0, 0.75f, 1, "Fast"},       {"half the clip played", 0, 0.0f, 10, "Done"},
        {"first match wins", 3, 0.75f, 1, "Many"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the same controller again must return the animator to "Start". Were it left in
        // "Many" by the second case, Count 0 in the third would lead to "Start" and not to "Fast".
        animator->SetController(controller);
        animator->SetInteger("Count", c.count);
        animator->SetFloat("Speed", c.speed);
        Step(c.frames);
        EXPECT_EQ(animator->GetCurrentStateName(), c.expected);
    }
    animator->SetController(controller);
    // 5 satisfies the first transition, so "Many" is reached whatever Speed holds; the 0 set
    // afterwards then takes the way back.
    animator->SetInteger("Count", 5);
    Step();
    animator->SetInteger("Count", 0);
    Step();
    EXPECT_EQ(animator->GetCurrentStateName(), "Start");
}

// One clip drives every kind of target at once: the panel itself through the empty path, children
// by name, and a custom value through a bound function.
TEST_F(AnimatorTest, ClipsAnimateEachKindOfProperty) {
    SceneObject* child = ui::CreateImage("Badge", panel->GetGameObject())->GetGameObject();
    SceneObject* plain = SceneObject::Create("Plain", panel->GetGameObject());
    // The child now has both an Image and a CanvasGroup, so the test can tell which of them an
    // alpha curve writes to.
    child->AddComponent<CanvasGroup>();
    // The "Glow" curve runs from 0 to 2 and can't give -1, so a binding that is never called shows
    // up.
    float custom = -1.0f;
    auto clip = std::make_shared<AnimationClip>("All", 1.0f);
    clip->AddCurve("", AnimatedProperty::PositionX, {{0, 0}, {1, 100}})
        .AddCurve("", AnimatedProperty::PositionY, {{0, 50}, {1, 50}})
        .AddCurve("Plain", AnimatedProperty::PositionZ, {{0, 0}, {1, -10}})
        .AddCurve("", AnimatedProperty::ScaleY, {{0, 1}, {1, 3}})
        .AddCurve("", AnimatedProperty::RotationZ, {{0, 0}, {1, 90}})
        .AddCurve("", AnimatedProperty::ColorG, {{0, 1}, {1, 0}})
        .AddCurve("Badge", AnimatedProperty::Alpha, {{0, 1}, {1, 0}})
        .AddCurve("Badge", AnimatedProperty::Active, {{0, 1}, {0.6f, 0}})
        .AddCustomCurve("", "Glow", {{0, 0}, {1, 2}});
    animator->SetController(AnimatorControllerBuilder().State("All", clip).Build());
    animator->BindFloat("Glow", [&](float value) { custom = value; });
    Step(10);  // half a second

    auto* rect = panel->GetGameObject()->GetComponent<RectTransform>();
    EXPECT_NEAR(rect->AnchoredPosition().x, 50.0f, 1e-4f);
    EXPECT_NEAR(rect->AnchoredPosition().y, 50.0f, 1e-4f);
    EXPECT_NEAR(plain->GetTransform().LocalPosition().z, -5.0f, 1e-4f);
    EXPECT_NEAR(panel->GetGameObject()->GetTransform().LocalScale().y, 2.0f, 1e-4f);
    EXPECT_NEAR(panel->GetGameObject()->GetTransform().LocalEulerAngles().z, 45.0f, 1e-3f);
    EXPECT_NEAR(panel->GetColor().g, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(panel->GetColor().r, 1.0f);  // channels without a curve stay
    EXPECT_NEAR(child->GetComponent<CanvasGroup>()->Alpha(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(child->GetComponent<Image>()->Alpha(), 1.0f);  // the group took the alpha
    // At 0.5 s a straight line from 1 to 0 over 0.6 s would already be down to about 0.17, yet the
    // object is still active: the flag keeps the earlier key's value until the next key.
    EXPECT_TRUE(child->IsActiveSelf());
    EXPECT_NEAR(custom, 1.0f, 1e-4f);
    // Two more frames reach 0.6 s, the time of the key that switches the child off.
    Step(2);
    EXPECT_FALSE(child->IsActiveSelf());  // the active flag steps at its key
}

// A curve's path is followed to whatever object is at its end on each frame: renamed, moved,
// destroyed or newly made objects are found, never the one that stood there before.
TEST_F(AnimatorTest, ACurveMovesTheObjectItsPathLeadsToNow) {
    // One way of changing the hierarchy, paired with the object that the path "Title" must lead to
    // afterwards.
    struct Case {
        const char* change;
        // Changes the hierarchy under the panel; returns the object the curve must move now
        // (null: none).
        std::function<SceneObject*(SceneObject* panelObject, SceneObject* title, SceneObject* other)> apply;
    };
    const Case cases[] = {
        {"the title renamed, another given its name",
         [](SceneObject*, SceneObject* title, SceneObject* other) {
             // The order is free here, but both renames fall between two frames, so the animator
             // sees only the result: the same path now names the other object.
             title->SetName("Old");
             other->SetName("Title");
             return other;
         }},
        {"the title moved elsewhere",
         [](SceneObject*, SceneObject* title, SceneObject*) {
             title->SetParent(nullptr);
             return static_cast<SceneObject*>(nullptr);
         }},
        {"another of the same name put first",
         [](SceneObject*, SceneObject*, SceneObject* other) {
             other->SetName("Title");
             // Both children are called "Title" now, and the path leads to the first sibling of
             // that name.
             other->SetAsFirstSibling();
             return other;
         }},
        {"the title destroyed and a new one made",
         [](SceneObject* panelObject, SceneObject* title, SceneObject*) {
             SceneObject::Destroy(title);
             return SceneObject::Create("Title", panelObject);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.change);
        SceneObject* panelObject = SceneObject::Create("Holder", root);
        SceneObject* title = SceneObject::Create("Title", panelObject);
        SceneObject* other = SceneObject::Create("Other", panelObject);
        auto* mover = panelObject->AddComponent<Animator>();
        auto clip = std::make_shared<AnimationClip>("Rise", 1.0f, true);
        // Both keys are 2, so the value written does not depend on the clip's time: a scale of 2
        // means the curve reached the object, 1 means it did not.
        clip->AddCurve("Title", AnimatedProperty::ScaleY, {{0, 2}, {1, 2}});
        mover->SetController(AnimatorControllerBuilder().State("Rise", clip).Build());
        Step(2);
        ASSERT_FLOAT_EQ(title->GetTransform().LocalScale().y, 2.0f);
        // Undoes what the curve wrote so far, so that a 2 found later can only come from the
        // frames after the change.
        title->GetTransform().SetLocalScale(glm::vec3(1.0f));
        // One case destroys the title, so it is held weakly: Get() then gives null and the check
        // below passes over it.
        const Weak<SceneObject> titleLeft(title);
        SceneObject* expected = test.apply(panelObject, title, other);
        Step(2);
        // When a null object is expected, no entry equals it, so each object still there must have
        // kept its 1. The expected object may also be "other", which is then just checked twice.
        for (SceneObject* object : {titleLeft.Get(), other, expected}) {
            if (object) {
                EXPECT_FLOAT_EQ(object->GetTransform().LocalScale().y, object == expected ? 2.0f : 1.0f)
                    << object->GetName();
            }
        }
        SceneObject::Destroy(panelObject);
        // A title moved out of the holder does not go with it and has to be destroyed by itself.
        if (titleLeft)
            SceneObject::Destroy(titleLeft.Get());
        Step();
    }
}

// "End" lies on the loop's own end, where one pass meets the next: it must fire in the pass it
// closes and not be lost or doubled at the wrap.
TEST_F(AnimatorTest, EventsFireOncePerPassInOrderAndOnEveryLoop) {
    auto clip = std::make_shared<AnimationClip>("Loop", 0.5f, true);
    clip->AddEvent(0.1f, "Start").AddEvent(0.25f, "Middle").AddEvent(0.5f, "End");
    animator->SetController(AnimatorControllerBuilder().State("Loop", clip).Build());
    for (const char* name : {"Start", "Middle", "End"})
        animator->AddEventHandler(name,
                                  [&](const AnimationEvent& event) { events.push_back(event.function); });
    Step(10);  // exactly one loop
    EXPECT_EQ(events, (std::vector<std::string>{"Start", "Middle", "End"}));
    events.clear();
    // A long step passes several events: all of them, in order.
    animator->Advance(0.5f);
    // The single call ran from 0.5 s to 1.0 s, the whole second pass, without an engine frame.
    EXPECT_EQ(events, (std::vector<std::string>{"Start", "Middle", "End"}));
}

TEST_F(AnimatorTest, EventsWithoutAHandlerGoToReceiversOrAreReported) {
    class Receiver : public Component, public AnimationEventReceiver {
      public:
        std::vector<int> got;
        // Returning false says the event was not taken, which leaves "Nobody" without a taker and
        // brings the warning; true ends the matter for "Known".
        bool OnAnimationEvent(const AnimationEvent& event) override {
            if (event.function != "Known")
                return false;
            got.push_back(event.intParameter);
            return true;
        }
    };
    auto* receiver = panel->GetGameObject()->AddComponent<Receiver>();
    auto clip = std::make_shared<AnimationClip>("Clip", 0.2f);
    AnimationEvent known;
    known.time = 0.1f;
    known.function = "Known";
    known.intParameter = 7;
    clip->AddEvent(known).AddEvent(0.15f, "Nobody");
    animator->SetController(AnimatorControllerBuilder().State("Clip", clip).Build());
    LogCapture capture;
    // Five frames are 0.25 s, past both events and the clip's end, so the single 7 also shows that
    // "Known" came once.
    Step(5);
    EXPECT_EQ(receiver->got, std::vector<int>{7});
    EXPECT_TRUE(capture.ContainsWarning("Nobody"));
}

TEST_F(AnimatorTest, UnscaledAnimatorsPlayWhileTimeIsStopped) {
    auto clip = std::make_shared<AnimationClip>("Fade", 1.0f);
    clip->AddCurve("", AnimatedProperty::Alpha, {{0, 0}, {1, 1}});
    animator->SetController(AnimatorControllerBuilder().State("Fade", clip).Build());
    Time::SetTimeScale(0.0f);
    // The clip is still applied while time stands still: alpha is the curve's 0 at time 0.
    Step(10);
    EXPECT_FLOAT_EQ(panel->Alpha(), 0.0f);
    animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    // The stopped frames added nothing to the clip's time, so ten unscaled frames count from 0 and
    // give 0.5.
    Step(10);
    EXPECT_NEAR(panel->Alpha(), 0.5f, 1e-4f);
    // The scale is set on Time and not through this fixture's engine, so it is put back here. The
    // checks above are EXPECTs, which carry on after a failure; an ASSERT would return before this
    // line.
    Time::SetTimeScale(1.0f);
}

// A clip that turns one axis keeps the other angles of the object, including a turn other code
// gave it between two frames, and a held clip keeps the angle it ends on.
TEST_F(AnimatorTest, ARotationCurveKeepsTheOtherAnglesWhateverTurnsTheObjectBetweenFrames) {
    auto clip = std::make_shared<AnimationClip>("Spin", 1.0f);
    clip->AddCurve("", AnimatedProperty::RotationZ, {{0, 0}, {1, 90}});
    Transform& transform = panel->GetGameObject()->GetTransform();
    transform.SetLocalEulerAngles({30.0f, 0.0f, 0.0f});
    animator->SetController(AnimatorControllerBuilder().State("Spin", clip).Build());
    Step(10);
    EXPECT_NEAR(transform.LocalEulerAngles().x, 30.0f, 1e-3f);
    EXPECT_NEAR(transform.LocalEulerAngles().z, 45.0f, 1e-3f);
    transform.SetLocalEulerAngles({0.0f, 20.0f, 0.0f});  // another hand turns it
    // The eleventh frame is 0.55 s, and 0.55 * 90 = 49.5. The turn above also set z to 0, so the
    // angle must come from the clip's time and not from adding to the object's current angle.
    Step();
    EXPECT_NEAR(transform.LocalEulerAngles().x, 0.0f, 1e-3f);
    EXPECT_NEAR(transform.LocalEulerAngles().y, 20.0f, 1e-3f);
    EXPECT_NEAR(transform.LocalEulerAngles().z, 49.5f, 1e-3f);
    Step(20);  // past the end: held at 90
    EXPECT_NEAR(transform.LocalEulerAngles().y, 20.0f, 1e-3f);
    EXPECT_NEAR(transform.LocalEulerAngles().z, 90.0f, 1e-3f);
}

// An animator switched off by an earlier animator's event in the same frame does not advance in
// that frame; the others do.
TEST_F(AnimatorTest, AnAnimatorSwitchedOffDuringTheFrameIsNotAdvancedInIt) {
    Image* other = ui::CreateImage("Other", root);
    auto* second = other->GetGameObject()->AddComponent<Animator>();
    auto fade = std::make_shared<AnimationClip>("Fade", 1.0f);
    fade->AddCurve("", AnimatedProperty::Alpha, {{0, 0}, {1, 1}});
    second->SetController(AnimatorControllerBuilder().State("Fade", fade).Build());
    auto ping = std::make_shared<AnimationClip>("Ping", 1.0f);
    ping->AddCurve("", AnimatedProperty::ScaleX, {{0, 1}, {1, 1}});
    // 0.12 s falls between the second frame (0.10) and the third (0.15), so the handler runs
    // during the third.
    ping->AddEvent(0.12f, "Stop");
    animator->SetController(AnimatorControllerBuilder().State("Ping", ping).Build());
    animator->AddEventHandler("Stop", [&](const AnimationEvent&) { second->SetEnabled(false); });
    Step(2);
    EXPECT_NEAR(other->Alpha(), 0.1f, 1e-4f);
    Step();  // the event switches the second off before its turn comes
    EXPECT_NEAR(other->Alpha(), 0.1f, 1e-4f);
    // The second animator would show 0.15 had it advanced in the event's frame, and 0.25 by now.
    Step(2);
    EXPECT_NEAR(other->Alpha(), 0.1f, 1e-4f);
    second->SetEnabled(true);
    // Two frames from time 0 give 0.1 again; going on from where it stopped would give 0.2.
    Step(2);
    EXPECT_NEAR(other->Alpha(), 0.1f, 1e-4f);  // started again from its default state's time 0
}

// Switching the object off and on resets the state but not the parameters.
TEST_F(AnimatorTest, ReactivatingStartsFromTheDefaultStateAndKeepsParameters) {
    animator->SetController(PanelController());
    animator->SetBool("Show", true);
    Step(2);
    ASSERT_TRUE(animator->IsInState("Showing"));
    panel->GetGameObject()->SetActive(false);
    Step(2);
    panel->GetGameObject()->SetActive(true);
    // Read before any step: the reset is already visible once the object is active again. "Show"
    // is still true, so the next frame goes to "Showing" by the ordinary transition.
    EXPECT_TRUE(animator->IsInState("Hidden"));
    EXPECT_TRUE(animator->GetBool("Show"));
    Step();
    EXPECT_TRUE(animator->IsInState("Showing"));
}

// A wrong name or kind of parameter, an unknown state and a faulty builder call must each leave
// the animator as it was and still usable.
TEST_F(AnimatorTest, MistakesAreLoggedAndChangeNothing) {
    LogCapture capture;
    animator->SetController(PanelController());
    animator->SetBool("Missing", true);
    EXPECT_TRUE(capture.ContainsWarning("Missing"));
    animator->SetTrigger("Show");  // a bool, not a trigger
    EXPECT_FALSE(animator->GetBool("Show"));
    animator->Play("Nowhere");
    // No frame has run yet, so the controller's default state is in place as soon as it is set.
    EXPECT_TRUE(animator->IsInState("Hidden"));
    // A builder mistake leaves the faulty transition out and keeps the rest.
    auto controller = AnimatorControllerBuilder()
                          .Bool("Go")
                          .State("A")
                          .State("B")
                          .Transition("A", "Nowhere")
                          .IfTrue("Go")
                          .Transition("A", "B")
                          .IfTrue("Unknown")
                          .Transition("A", "B")
                          .IfTrue("Go")
                          .Build();
    // The capture was opened before the builder ran, so it holds both errors: the missing target
    // state and the undeclared parameter.
    EXPECT_TRUE(capture.ContainsError("Nowhere"));
    EXPECT_TRUE(capture.ContainsError("Unknown"));
    animator->SetController(controller);
    animator->SetBool("Go", true);
    Step();
    // Only the third transition is sound, so it alone carries "A" to "B".
    EXPECT_TRUE(animator->IsInState("B"));
    // Without a controller everything is quiet.
    animator->SetController(nullptr);
    Step();
    // With no controller there is no current state, and its name reads as an empty string.
    EXPECT_EQ(animator->GetCurrentStateName(), "");
}

}  // namespace
}  // namespace platform::testing_ui
