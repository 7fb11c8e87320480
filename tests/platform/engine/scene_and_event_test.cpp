/*
 * Tests scene loading and events against a real engine. The fixture registers two scenes whose
 * builders create one root object each, and the tests then load them by name or index and step
 * frames to see when the old objects go and the new ones appear. A load asked for between frames
 * happens at once, one asked for inside a frame waits for its end, and a background load advances
 * frame by frame. The event tests change the list of handlers while it is being called.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "recorder.h"

namespace {

using platform::Engine;
using platform::SceneManager;
using platform::SceneObject;

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The builder runs when the scene is loaded, not here, so the counter tells how often it
        // was really built.
        SceneManager::Register("1_Menu", 0, [this] {
            ++menuBuilds;
            SceneObject::Create("MenuRoot");
        });
        SceneManager::Register("2_Game", 1, [this] {
            ++gameBuilds;
            SceneObject::Create("GameRoot")->AddComponent<test::Recorder>(&journal, "game", false);
        });
        SceneManager::SceneLoaded().Subscribe(
            [this](platform::Scene scene) { loaded.push_back(scene.name); });
    }
    test::Journal journal;  // outlives the engine
    // Members are destroyed in reverse order, so the engine ends before the journal its recorders
    // write to.
    Engine engine;
    int menuBuilds = 0;
    int gameBuilds = 0;
    std::vector<std::string> loaded;
};

TEST_F(SceneTest, LoadAtOnceReplacesTheSceneButKeepsSurvivors) {
    ASSERT_TRUE(SceneManager::LoadScene("1_Menu"));
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    SceneObject* survivor = SceneObject::Create("Survivor");
    auto* survivorRecorder = survivor->AddComponent<test::Recorder>(&journal, "survivor", false);
    SceneObject::DontDestroyOnLoad(survivor);
    // Only the parent is marked as a survivor; the child must be kept through it.
    SceneObject::Create("Child", survivor);
    engine.StepFrames(2);

    ASSERT_TRUE(SceneManager::LoadScene(1));
    EXPECT_EQ(SceneObject::Find("MenuRoot"), nullptr);
    EXPECT_NE(SceneObject::Find("GameRoot"), nullptr);
    EXPECT_EQ(SceneObject::Find("Survivor"), survivor);
    EXPECT_NE(survivor->FindChild("Child"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"1_Menu", "2_Game"}));
    engine.StepFrames(2);
    // Two frames before the load and two after make 4: the load itself runs no update and does not
    // reset the component.
    EXPECT_EQ(survivorRecorder->updates, 4) << "a survivor keeps running across the load";
}

TEST_F(SceneTest, LoadRequestedDuringAFrameHappensAtItsEnd) {
    SceneManager::LoadScene("1_Menu");
    struct Loader : platform::Component {
        void Update() override {
            // True means the request was accepted, not that the scene has changed: the menu is
            // still found on the next line.
            if (!done)
                done = SceneManager::LoadScene("2_Game");
            sawMenuAfterRequest = SceneObject::Find("MenuRoot") != nullptr;
        }
        bool done = false;
        bool sawMenuAfterRequest = false;
    };
    SceneObject* keeper = SceneObject::Create("Keeper");
    // Without this the load would destroy the loader along with the menu, and the checks after the
    // frame would read a dead component.
    SceneObject::DontDestroyOnLoad(keeper);
    auto* loader = keeper->AddComponent<Loader>();
    engine.Frame();
    EXPECT_TRUE(loader->sawMenuAfterRequest);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "2_Game");
    EXPECT_EQ(SceneObject::Find("MenuRoot"), nullptr);
}

TEST_F(SceneTest, BackgroundLoadClimbsToNinetyPercentAndWaitsForActivation) {
    SceneManager::LoadScene("1_Menu");
    auto operation = SceneManager::LoadSceneAsync("2_Game");
    ASSERT_TRUE(operation);
    // Set before the first frame, so the load stops at 0.9 with the new scene unbuilt and the old
    // one still in place.
    operation->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        engine.Frame();
        progress.push_back(operation->progress);
    }
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The first frame must fall short of 0.9, or the climb would not be seen at all.
    EXPECT_LT(progress.front(), 0.9f);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_FALSE(operation->isDone);
    EXPECT_EQ(gameBuilds, 0);
    EXPECT_NE(SceneObject::Find("MenuRoot"), nullptr);

    operation->allowSceneActivation = true;
    engine.Frame();
    EXPECT_TRUE(operation->isDone);
    EXPECT_FLOAT_EQ(operation->progress, 1.0f);
    EXPECT_EQ(gameBuilds, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "2_Game");
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithAnError) {
    // Created before the calls so that it catches their errors, one for each of the three
    // refusals.
    platform::LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("9_Nowhere"));
    EXPECT_FALSE(SceneManager::LoadScene(42));
    EXPECT_EQ(SceneManager::LoadSceneAsync("9_Nowhere"), nullptr);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 3);
}

TEST(EventTest, HandlersMayUnsubscribeWhileRaised) {
    platform::Event<int> event;
    std::vector<std::string> calls;
    platform::Subscription first, second;
    first = event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        // The handler captures the variable by reference, so it reads the subscription assigned
        // after Subscribe returned.
        event.Unsubscribe(first);
    });
    second = event.Subscribe([&](int v) {
        calls.push_back("second " + std::to_string(v));
        // A handler added during a raise waits for the next one, so "late 1" never appears.
        event.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    event.Subscribe([&](int v) {
        calls.push_back("third " + std::to_string(v));
        event.Unsubscribe(second);  // already called this time: nothing changes for this raise
    });
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "third 1"}));
    calls.clear();
    // Only the third handler and the late one remain. The third unsubscribes the second again,
    // which by now changes nothing.
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"third 2", "late 2"}));
}

TEST(EventTest, HandlerUnsubscribedByAnEarlierOneIsSkipped) {
    platform::Event<> event;
    int later = 0;
    platform::Subscription victim;
    // Runs before the victim's turn in the same raise, so the removal must take effect at once and
    // not only from the next raise.
    event.Subscribe([&] { event.Unsubscribe(victim); });
    victim = event.Subscribe([&] { ++later; });
    event.Raise();
    EXPECT_EQ(later, 0);
    EXPECT_EQ(event.Count(), 1u);
}

TEST(EventTest, ScopedSubscriptionEndsWithItsScopeAndOutlivesTheEvent) {
    platform::Event<> event;
    int calls = 0;
    {
        platform::ScopedSubscription<> scoped(event, [&] { ++calls; });
        event.Raise();
    }
    event.Raise();
    EXPECT_EQ(calls, 1);
    auto owned = std::make_unique<platform::Event<>>();
    platform::ScopedSubscription<> outliving(*owned, [&] { ++calls; });
    // Locals end in reverse order, so without this reset the subscription would end before its
    // event and the case would go untested.
    owned.reset();  // the subscription's end must not touch the dead event
}

}  // namespace
