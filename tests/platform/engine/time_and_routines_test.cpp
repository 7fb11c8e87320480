/*
 * Steps an engine by hand and checks how scaled and unscaled time drive updates, delayed calls and
 * coroutine routines. Tests attach small components to scene objects, start work on them, advance
 * frames and then read counters or logs that the work wrote through pointers or captured
 * references. Those targets are mostly locals of the test body, so no frame may run once the body
 * has returned. The time scale is set through static calls and put back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "recorder.h"

namespace {

using platform::Engine;
using platform::SceneObject;
using platform::Time;

class Host : public platform::Component {};

class TimeTest : public ::testing::Test {
  protected:
    // Runs while the engine member still exists, and keeps a scale of 0 or 2 from reaching the
    // next test.
    void TearDown() override { Time::SetTimeScale(1.0f); }
    test::Journal journal;  // outlives the engine
    // Members are destroyed in reverse order of declaration, so keep this below the journal that
    // recorders write to.
    Engine engine;
};

TEST_F(TimeTest, FixedStepsFollowScaledTimeAndStopAtScaleZero) {
    auto* recorder = SceneObject::Create("A")->AddComponent<test::Recorder>(&journal, "a", false);
    engine.StepSeconds(1.0f, 0.01f);  // 100 frames
    // Fifty steps in one second of scaled time means a fixed step of 0.02 s, so two 0.01 s frames
    // make one step.
    EXPECT_EQ(recorder->fixedUpdates, 50);
    EXPECT_NEAR(Time::TimeSinceStart(), 1.0, 1e-4);

    Time::SetTimeScale(0.0f);
    engine.StepSeconds(1.0f, 0.01f);
    EXPECT_EQ(recorder->fixedUpdates, 50);
    EXPECT_EQ(recorder->updates, 200) << "Update keeps running while paused";
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_NEAR(Time::UnscaledTime(), 2.0, 1e-4);

    Time::SetTimeScale(2.0f);
    engine.StepSeconds(1.0f, 0.01f);
    // One real second at scale 2 is two scaled seconds, so 100 steps join the earlier 50.
    EXPECT_EQ(recorder->fixedUpdates, 150);
    EXPECT_EQ(Time::FrameCount(), 300);
}

TEST_F(TimeTest, DelayedCallsFireInScaledTimeEvenWhileInactive) {
    SceneObject* object = SceneObject::Create("A");
    auto* host = object->AddComponent<Host>();
    std::vector<double> fired;
    host->Invoke([&] { fired.push_back(Time::TimeSinceStart()); }, 0.5f);
    object->SetActive(false);
    Time::SetTimeScale(0.0f);
    engine.StepSeconds(2.0f);
    EXPECT_TRUE(fired.empty()) << "time scale 0 holds delayed calls";
    EXPECT_TRUE(host->IsInvoking());
    Time::SetTimeScale(1.0f);
    engine.StepSeconds(0.6f);
    ASSERT_EQ(fired.size(), 1u);
    // The two seconds at scale 0 add nothing to the scaled clock, so the call fires near 0.5 and
    // not 2.5. It can be late by up to one frame.
    EXPECT_NEAR(fired[0], 0.5, 1.0 / 60.0 + 1e-6);
    EXPECT_FALSE(host->IsInvoking());
}

TEST_F(TimeTest, DelayedCallsAreCancelledOrDroppedWithTheirObject) {
    auto* cancelled = SceneObject::Create("A")->AddComponent<Host>();
    SceneObject* doomed = SceneObject::Create("B");
    auto* dropped = doomed->AddComponent<Host>();
    int calls = 0;
    cancelled->Invoke([&] { ++calls; }, 0.1f);
    cancelled->CancelInvoke();
    dropped->Invoke([&] { ++calls; }, 0.1f);
    SceneObject::Destroy(doomed);
    auto* repeating = SceneObject::Create("C")->AddComponent<Host>();
    int ticks = 0;
    // The first argument after the callback is the delay, the second the interval. A fifth tick
    // would fall at 1.10, past the second that is stepped.
    repeating->InvokeRepeating([&] { ++ticks; }, 0.1f, 0.25f);
    engine.StepSeconds(1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ticks, 4);  // at 0.1, 0.35, 0.6 and 0.85
}

platform::Routine Sequence(std::vector<std::string>* log) {
    log->push_back("begin");
    co_await platform::NextFrame{};
    log->push_back("frame " + std::to_string(Time::FrameCount()));
    // Each wait starts counting when the routine reaches it, so the two half seconds run one after
    // the other.
    co_await platform::WaitForSeconds{0.5f};
    log->push_back("scaled");
    co_await platform::WaitForSecondsRealtime{0.5f};
    log->push_back("real");
}

TEST_F(TimeTest, RoutineRunsToItsFirstWaitThenResumesInFrames) {
    auto* host = SceneObject::Create("A")->AddComponent<Host>();
    std::vector<std::string> log;
    const auto handle = host->StartRoutine(Sequence(&log));
    EXPECT_EQ(log, std::vector<std::string>{"begin"});
    engine.Frame();
    EXPECT_EQ(log.back(), "frame 1");
    Time::SetTimeScale(0.0f);
    // A full unscaled second is twice the wait, so a timer that counted real time would have ended
    // here.
    engine.StepSeconds(1.0f);
    EXPECT_EQ(log.back(), "frame 1") << "a scaled wait holds at time scale 0";
    Time::SetTimeScale(1.0f);
    engine.StepSeconds(0.55f);
    EXPECT_EQ(log.back(), "scaled");
    Time::SetTimeScale(0.0f);
    engine.StepSeconds(0.55f);
    EXPECT_EQ(log.back(), "real") << "a real-time wait ignores the time scale";
    engine.Frame();
    EXPECT_FALSE(host->IsRoutineRunning(handle));
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

platform::Routine Child(std::vector<std::string>* log) {
    co_await platform::WaitForSeconds{0.2f};
    log->push_back("child done");
}

platform::Routine Parent(std::vector<std::string>* log, bool* flag) {
    co_await Child(log);
    log->push_back("after child");
    // The lambda copies the pointer, not the bool, so a later write by the test is seen when the
    // condition is checked again.
    co_await platform::WaitUntil{[flag] { return *flag; }};
    log->push_back("flag seen");
}

TEST_F(TimeTest, RoutinesWaitForConditionsAndNestedRoutines) {
    auto* host = SceneObject::Create("A")->AddComponent<Host>();
    std::vector<std::string> log;
    bool flag = false;
    host->StartRoutine(Parent(&log, &flag));
    engine.StepSeconds(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"child done", "after child"}));
    flag = true;
    engine.StepFrames(2);
    EXPECT_EQ(log.back(), "flag seen");
}

platform::Routine Forever(int* ticks) {
    while (true) {
        // Counting comes before the wait, so starting the routine already gives 1, and three
        // frames bring it to 4.
        ++*ticks;
        co_await platform::NextFrame{};
    }
}

TEST_F(TimeTest, RoutinesStopOnDeactivationDestructionOrByHand) {
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B");
    SceneObject* c = SceneObject::Create("C", a);
    int ta = 0, tb = 0, tc = 0, td = 0;
    auto* hostA = a->AddComponent<Host>();
    hostA->StartRoutine(Forever(&ta));
    b->AddComponent<Host>()->StartRoutine(Forever(&tb));
    c->AddComponent<Host>()->StartRoutine(Forever(&tc));
    auto* hostD = SceneObject::Create("D")->AddComponent<Host>();
    const auto handle = hostD->StartRoutine(Forever(&td));
    engine.StepFrames(3);
    EXPECT_EQ(ta, 4);

    a->SetActive(false);  // stops A's routine and its child's
    SceneObject::Destroy(b);
    hostD->StopRoutine(handle);
    engine.StepFrames(3);
    a->SetActive(true);
    engine.StepFrames(3);
    EXPECT_EQ(ta, 4) << "reactivation does not resume a stopped routine";
    EXPECT_EQ(tc, 4);
    // The bound leaves room for one more tick, in case the destroyed object's routine still runs
    // once after the Destroy call.
    EXPECT_LE(tb, 5);
    EXPECT_EQ(td, 4);
    EXPECT_EQ(engine.RoutineCount(), 0u);

    platform::LogCapture log;
    a->SetActive(false);
    // A refused start returns a handle that tests false, and the capture has to exist before the
    // call to see the error.
    EXPECT_FALSE(hostA->StartRoutine(Forever(&ta)));
    EXPECT_TRUE(log.ContainsError("inactive"));
}

platform::Routine Waiter(platform::RoutineHandle other, bool* done) {
    co_await other;
    *done = true;
}

TEST_F(TimeTest, RoutineWaitsForAnotherByHandle) {
    auto* host = SceneObject::Create("A")->AddComponent<Host>();
    std::vector<std::string> log;
    const auto child = host->StartRoutine(Child(&log));
    bool done = false;
    host->StartRoutine(Waiter(child, &done));
    // The child waits 0.2 s: at 0.1 both routines are pending, and at 0.3 in total both have
    // finished.
    engine.StepSeconds(0.1f);
    EXPECT_FALSE(done);
    engine.StepSeconds(0.2f);
    EXPECT_TRUE(done);
}

}  // namespace
