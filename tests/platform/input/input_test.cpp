/*
 * Feeds pointer, key, text and wheel events through the static input calls, steps frames and
 * checks what components see. Events wait until a frame begins and then hold steady for that whole
 * frame, so presses and releases show as one-frame edges while held states persist. Pointer tests
 * record a sample in each Update; the key tests query the state directly after a frame.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace platform {
namespace {

// What a component sees of the pointer during Update, frame by frame.
struct PointerSample {
    bool down = false;
    bool held = false;
    bool up = false;
    glm::vec2 position{0.0f};
};

class PointerWatcher : public Component {
  public:
    std::vector<PointerSample> samples;

  protected:
    void Update() override {
        // Reads the edges, the held state and the position in one Update, so a sample describes a
        // single frame.
        samples.push_back(
            {Input::GetPointerDown(), Input::GetPointer(), Input::GetPointerUp(), Input::PointerPosition()});
    }
};

class InputTest : public ::testing::Test {
  protected:
    Engine engine;
    PointerWatcher* watcher = nullptr;

    void SetUp() override {
        watcher = SceneObject::Create("Watcher")->AddComponent<PointerWatcher>();
        engine.Frame();  // Start runs; from the next frame on Update samples
        // Drops whatever the warm-up frame recorded, so samples[0] is the first frame that the
        // test steps. The frame count is already 1 by then.
        watcher->samples.clear();
    }
};

TEST_F(InputTest, PressHoldAndReleaseAreSeenInTheirOwnFrames) {
    Input::PointerDown({100, 200});
    engine.Frame();
    engine.Frame();
    Input::PointerMove({150, 220});
    engine.Frame();
    Input::PointerUp({160, 230});
    engine.Frame();
    engine.Frame();

    ASSERT_EQ(watcher->samples.size(), 5u);
    const auto& s = watcher->samples;
    // Samples follow the frames above: press, hold, move, release, idle. Held is true in the press
    // frame and false in the release frame.
    EXPECT_TRUE(s[0].down && s[0].held && !s[0].up);
    EXPECT_TRUE(!s[1].down && s[1].held && !s[1].up);
    EXPECT_EQ(s[2].position, glm::vec2(150, 220));
    EXPECT_TRUE(!s[3].down && !s[3].held && s[3].up);
    EXPECT_EQ(s[3].position, glm::vec2(160, 230));
    EXPECT_TRUE(!s[4].down && !s[4].held && !s[4].up);
}

TEST_F(InputTest, TapBetweenTwoFramesShowsDownAndUpInOneFrame) {
    Input::PointerDown({5, 5});
    Input::PointerUp({5, 5});
    engine.Frame();
    engine.Frame();
    ASSERT_EQ(watcher->samples.size(), 2u);
    EXPECT_TRUE(watcher->samples[0].down);
    EXPECT_TRUE(watcher->samples[0].up);
    // Held gives the state after the frame's events, so a component that checks held alone would
    // miss a quick tap.
    EXPECT_FALSE(watcher->samples[0].held);
    EXPECT_FALSE(watcher->samples[1].down || watcher->samples[1].up);
}

TEST_F(InputTest, SecondPressWhileHeldIsNotANewPress) {
    Input::PointerDown({1, 1});
    engine.Frame();
    Input::PointerDown({2, 2});  // a second finger
    engine.Frame();
    ASSERT_EQ(watcher->samples.size(), 2u);
    EXPECT_FALSE(watcher->samples[1].down);
    EXPECT_TRUE(watcher->samples[1].held);
}

TEST_F(InputTest, InputFedDuringAFrameWaitsForTheNextFrame) {
    class LateFeeder : public Component {
      protected:
        void LateUpdate() override {
            // SetUp used frame 1, so frame 3 is the second of the three stepped here and matches
            // samples[1].
            if (Time::FrameCount() == 3)
                Input::PointerDown({9, 9});
        }
    };
    SceneObject::Create("Feeder")->AddComponent<LateFeeder>();
    engine.StepFrames(3);  // frames 2, 3 and 4; frame 3 feeds after the watcher's Update
    ASSERT_EQ(watcher->samples.size(), 3u);
    EXPECT_FALSE(watcher->samples[1].down);
    EXPECT_FALSE(watcher->samples[1].held);
    EXPECT_TRUE(watcher->samples[2].down);
}

TEST_F(InputTest, KeysIgnoreRepeatsAndTextAndWheelLastOneFrame) {
    Input::KeyDown(Key::Return);
    // Upper and lower case map to one key, which is why the query below uses 'a'.
    Input::KeyDown(KeyFromChar('A'));
    Input::TextTyped("çã");
    Input::TextTyped("o");
    Input::Wheel({0, 1});
    Input::Wheel({0, 2});
    engine.Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Return));
    EXPECT_TRUE(Input::GetKey(Key::Return));
    EXPECT_TRUE(Input::GetKeyDown(KeyFromChar('a')));
    EXPECT_TRUE(Input::AnyKeyDown());
    EXPECT_EQ(Input::Text(), "ção");
    // Wheel movement within a frame adds up, 1 + 2 = 3, and typed text is joined in order.
    EXPECT_EQ(Input::WheelDelta(), glm::vec2(0, 3));

    // A second KeyDown without a KeyUp counts as a repeat: it gives no new down edge but still
    // shows in the pressed-or-repeated query.
    Input::KeyDown(Key::Return);  // held key repeating
    engine.Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Return));
    EXPECT_TRUE(Input::System().KeyPressedOrRepeatedThisFrame(Key::Return));
    // This key is still held but sent no repeat, so holding alone does not count.
    EXPECT_FALSE(Input::System().KeyPressedOrRepeatedThisFrame(Key('a')));
    EXPECT_TRUE(Input::GetKey(Key::Return));
    EXPECT_TRUE(Input::Text().empty());
    EXPECT_EQ(Input::WheelDelta(), glm::vec2(0, 0));

    Input::KeyUp(Key::Return);
    engine.Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Return));
    EXPECT_FALSE(Input::GetKey(Key::Return));
    EXPECT_TRUE(Input::GetKey(Key('a')));
}

TEST_F(InputTest, UnknownKeyCodesAreIgnored) {
    // Codes below and above the valid range must be dropped when fed, and the query below must
    // cope with them as well.
    Input::KeyDown(static_cast<Key>(-5));
    Input::KeyDown(static_cast<Key>(100000));
    engine.Frame();
    EXPECT_FALSE(Input::AnyKeyDown());
    EXPECT_FALSE(Input::GetKey(static_cast<Key>(100000)));
}

TEST_F(InputTest, ReleaseAllEndsHeldPointerAndKeys) {
    Input::PointerDown({3, 3});
    Input::KeyDown(Key::Left);
    engine.Frame();
    Input::System().ReleaseAll();
    // The forced releases arrive like ordinary ones, so components get their up edges in the next
    // frame.
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_TRUE(Input::GetKeyUp(Key::Left));
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_FALSE(Input::GetKey(Key::Left));
}

TEST(InputEngines, EachEngineHasItsOwnInput) {
    Engine outer;
    Input::PointerDown({1, 1});
    {
        Engine inner;
        // The static calls go to the inner engine while it lives. The outer press stays queued and
        // shows once the inner engine is gone.
        inner.Frame();
        EXPECT_FALSE(Input::GetPointer());
    }
    outer.Frame();
    EXPECT_TRUE(Input::GetPointer());
}

}  // namespace
}  // namespace platform
