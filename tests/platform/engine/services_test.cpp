// The engine's services: one of each kind per engine, made on first use or installed, reached
// through the engine, ended with it; engines and services used out of order stop the program.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace {

std::vector<std::string> g_events;

class Counter : public platform::Subsystem {
  public:
    int frames = 0;
    void OnEndFrame() override { ++frames; }
    ~Counter() override { g_events.push_back("end Counter"); }
};

// An interface whose engines start with a stand-in.
class Greeter : public platform::Subsystem {
  public:
    static std::unique_ptr<Greeter> Create(platform::Engine& engine);
    virtual std::string Hello() const = 0;
};
class StandInGreeter : public Greeter {
  public:
    std::string Hello() const override { return "stand-in"; }
    ~StandInGreeter() override { g_events.push_back("end stand-in"); }
};
class RealGreeter : public Greeter {
  public:
    std::string Hello() const override { return "real"; }
    void OnEndFrame() override { g_events.push_back("real frame"); }
    ~RealGreeter() override { g_events.push_back("end real"); }
};
std::unique_ptr<Greeter> Greeter::Create(platform::Engine& engine) {
    engine.Subsystem<Counter>();  // a service may build on another, made before it
    return std::make_unique<StandInGreeter>();
}

// A component whose OnDestroy still reaches a service.
class Farewell : public platform::Component {
  protected:
    void OnDestroy() override {
        g_events.push_back("OnDestroy says " + platform::Engine::Current().Subsystem<Greeter>().Hello());
    }
};

// A service that, wrongly, reaches for another while the engine ends.
class Clingy : public platform::Subsystem {
  public:
    ~Clingy() override { platform::Engine::Current().Subsystem<Counter>(); }
};

// A component that, wrongly, deletes the engine that runs it.
class EngineBreaker : public platform::Component {
  public:
    platform::Engine* victim = nullptr;

  protected:
    void Update() override { delete victim; }
};

class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override { g_events.clear(); }
};

TEST_F(ServicesTest, OneOfEachKindPerEngineMadeOnFirstUseWithItsStandIn) {
    platform::Engine engine;
    EXPECT_EQ(engine.GetSubsystem<Greeter>(), nullptr);
    Greeter& greeter = engine.Subsystem<Greeter>();
    EXPECT_EQ(greeter.Hello(), "stand-in");
    EXPECT_EQ(&engine.Subsystem<Greeter>(), &greeter);
    EXPECT_EQ(&platform::Engine::Current().Subsystem<Greeter>(), &greeter);
    ASSERT_NE(engine.GetSubsystem<Counter>(), nullptr) << "made first, by the stand-in's Create";
    engine.StepFrames(3);
    EXPECT_EQ(engine.GetSubsystem<Counter>()->frames, 3);

    {
        platform::Engine inner;  // a test inside a running program has services of its own
        EXPECT_EQ(inner.GetSubsystem<Greeter>(), nullptr);
        EXPECT_NE(&inner.Subsystem<Greeter>(), &greeter);
    }
    EXPECT_EQ(&platform::Engine::Current(), &engine);
    EXPECT_EQ(&platform::Engine::Current().Subsystem<Greeter>(), &greeter);
}

TEST_F(ServicesTest, InstallingReplacesTheServiceInItsPlaceAndNullRemovesIt) {
    platform::Engine engine;
    engine.Subsystem<Greeter>();
    RealGreeter* real = engine.Install<Greeter>(std::make_unique<RealGreeter>());
    EXPECT_EQ(g_events, std::vector<std::string>{"end stand-in"}) << "the stand-in ends at once";
    EXPECT_EQ(&engine.Subsystem<Greeter>(), real);
    EXPECT_EQ(engine.Subsystem<Greeter>().Hello(), "real");
    g_events.clear();
    engine.Frame();
    EXPECT_EQ(g_events, std::vector<std::string>{"real frame"});

    engine.Install<Greeter>(std::unique_ptr<Greeter>());
    EXPECT_EQ(engine.GetSubsystem<Greeter>(), nullptr);
    EXPECT_EQ(engine.Subsystem<Greeter>().Hello(), "stand-in") << "asked again: a new stand-in";
}

TEST_F(ServicesTest, ServicesEndWithTheEngineAfterItsObjectsNewestFirst) {
    {
        platform::Engine engine;
        engine.Install<Greeter>(std::make_unique<RealGreeter>());
        engine.Subsystem<Counter>();
        platform::SceneObject::Create("Kept")->AddComponent<Farewell>();
        engine.Frame();
        g_events.clear();
    }
    EXPECT_EQ(g_events, (std::vector<std::string>{"OnDestroy says real", "end Counter", "end real"}));
}

using ServicesDeathTest = ServicesTest;

TEST_F(ServicesDeathTest, OutOfOrderEndsStopTheProgramWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Engines end in the reverse order of their making.
    EXPECT_DEATH(
        {
            auto outer = std::make_unique<platform::Engine>();
            platform::Engine inner;
            outer.reset();
        },
        "an engine is being destroyed while an engine made after it is still running");
    // A service asked for once its engine is gone.
    EXPECT_DEATH(
        {
            { platform::Engine engine; }
            platform::Engine::Current().Subsystem<Counter>();
        },
        "no engine is running");
    // A service asked for while its engine is ending its services.
    EXPECT_DEATH(
        {
            platform::Engine engine;
            engine.Subsystem<Clingy>();
        },
        "engine service .*Counter was used after its engine is being destroyed");
    // An engine ended by one of its own components, in the middle of a frame.
    EXPECT_DEATH(
        {
            auto* engine = new platform::Engine;
            platform::SceneObject::Create("Doomed")->AddComponent<EngineBreaker>()->victim = engine;
            engine->StepFrames(2);
        },
        "an engine is being destroyed in the middle of its own frame");
}

}  // namespace
