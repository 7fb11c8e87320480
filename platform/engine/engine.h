#pragma once
// The engine: owns the scene objects of the running program and its services, and drives them
// frame by frame. One engine is "current" at a time (the app's, or a test's); the static helpers
// of SceneObject, Time, SceneManager, Input, Physics and the components reach it through
// Engine::Current(). Engines nest: the newest is current, and they end in the reverse order of
// their making; ending one out of that order stops the program with a message.
//
// Services. Every service of the engine layer (input, physics, the UI's event routing, the
// animators, the canvas draw list, the text service, the image codec, the sound device) is a
// subsystem of one engine: the engine owns it, it ends with the engine, and code reaches it
// through the engine, never through a static of its own:
//
//   auto& ui = platform::Engine::Current().Subsystem<platform::UiSystem>();   // made on first use
//   engine.Install<platform::TextService>(MakeSdlTextService());              // a backend's own
//
// A subsystem asked for while its engine is being torn down, or with no engine running, stops
// the program with a message naming it.
//
// Frame order: input -> fixed steps (0.02 s of scaled time each: FixedUpdate, then the
// subsystems' fixed step, e.g. physics) -> Start of new components -> Update -> delayed calls
// and routines -> LateUpdate -> render -> deferred destruction -> scene loads.
//
// Tests step it by hand:
//   platform::Engine engine;          // becomes current
//   auto* object = platform::SceneObject::Create("Car");
//   object->AddComponent<Mover>();
//   engine.StepFrames(3);             // three frames of 1/60 s
//   engine.StepSeconds(2.0f);         // two seconds' worth of frames

#include <concepts>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

namespace platform {

// A service of one engine (physics, UI input, animation, text, sound ...). The engine owns it and
// calls the hooks in frame order; a service that has no part in the frame leaves them empty.
class Subsystem {
  public:
    virtual ~Subsystem() = default;
    virtual void OnBeginFrame() {}                              // after input, before fixed steps
    virtual void OnFixedStep(float /*dt*/) {}                   // after the components' FixedUpdate
    virtual void OnAfterUpdate() {}                             // after Update, before routines
    virtual void OnLateFrame() {}                               // after LateUpdate, before render
    virtual void OnEndFrame() {}                                // after render and destruction
    virtual void OnObjectDestroyed(SceneObject* /*object*/) {}  // just before it is deleted
    virtual void OnComponentDestroyed(Component* /*component*/) {}
};

// The window, input and output of the program. The null backend has none of them.
class Backend {
  public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    // Called once by the engine that takes the backend, when it has become current: the place to
    // install the backend's own services (its text service, image codec and sound device).
    virtual void Attach(Engine& /*engine*/) {}
    // Seconds on a monotonic clock.
    virtual double Now() const = 0;
    virtual void PollInput(Engine& /*engine*/) {}
    virtual void Render(Engine& /*engine*/) {}
    virtual bool QuitRequested() const { return false; }
    // True when frames are timed by the real clock (a window); false when each frame is a fixed
    // step that runs as fast as the CPU allows (headless).
    virtual bool RealTime() const { return false; }
};

namespace detail {
// Each subsystem type gets a small number on first use; an engine keeps its subsystems in a table
// by that number, so finding one is an index, not a search.
std::size_t NextSubsystemSlot();
template <class T>
std::size_t SubsystemSlot() {
    static const std::size_t slot = NextSubsystemSlot();
    return slot;
}
}  // namespace detail

class Engine {
  public:
    static constexpr float kDefaultFrameTime = 1.0f / 60.0f;
    // The longest frame time fed to the simulation; longer real frames are cut to it.
    static constexpr float kMaxFrameTime = 0.1f;
    // At most this many fixed steps run in one frame; the rest of the time is dropped.
    static constexpr int kMaxFixedStepsPerFrame = 8;

    // Without a backend the engine uses the null one.
    explicit Engine(std::unique_ptr<Backend> backend = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Runs one frame with the given real frame time.
    void Frame(float unscaledDeltaTime = kDefaultFrameTime);
    void StepFrames(int count, float unscaledDeltaTime = kDefaultFrameTime);
    void StepSeconds(float seconds, float unscaledDeltaTime = kDefaultFrameTime);
    // Runs until Quit() or the backend asks to stop, or `maxFrames` frames when it is above 0.
    // Returns the number of frames run.
    long Run(long maxFrames = 0);
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    bool InFrame() const { return inFrame_; }

    TimeState& TimeValues() { return time_; }
    Backend& GetBackend() { return *backend_; }

    // The engine's T, made on first use: by T::Create(engine) when T has one (an interface
    // chooses its stand-in there, e.g. the text service without fonts), else as T().
    template <class T>
    T& Subsystem();
    // The engine's T, or null when it has none yet.
    template <class T>
    T* GetSubsystem() const;
    // Makes `subsystem` the engine's T, in place of the one it had (which ends now); null removes
    // it. Returns the installed one.
    template <class T, class Made>
    requires std::derived_from<Made, T> Made* Install(std::unique_ptr<Made> subsystem);

    // Loaded root objects, in creation order.
    std::vector<SceneObject*> Roots() const;
    std::size_t ComponentCount() const { return components_.size(); }
    // Components waiting for their Start on the next frame (switched-off ones that never started
    // are not among them until they are switched on).
    std::size_t PendingStartCount() const { return pendingStart_.size(); }
    std::size_t RoutineCount() const;
    // A number that changes whenever an object is made, named, moved in the hierarchy or
    // destroyed, or a component added or destroyed: a lookup of objects by path or of components
    // may be kept for as long as it stays the same.
    std::uint64_t StructureVersion() const { return structureVersion_; }

    // Called before the engine tears down (from Run's end or by the app).
    void NotifyApplicationQuit();

  private:
    friend class SceneObject;
    friend class Component;
    friend class SceneManager;
    friend struct Routine::promise_type;

    struct RoutineState {
        std::uint64_t id = 0;
        Component* owner = nullptr;
        std::coroutine_handle<Routine::promise_type> handle;
        bool running = false;
        bool finished = false;
    };
    struct InvokeEntry {
        Component* owner = nullptr;
        double fireAt = 0.0;
        float interval = -1.0f;  // < 0: once
        std::function<void()> call;
        bool cancelled = false;
        long createdFrame = 0;
    };
    struct SceneEntry {
        std::string name;
        int buildIndex = -1;
        SceneManager::Builder builder;
    };

    // Objects.
    SceneObject* CreateObject(std::string name, SceneObject* parent);
    void QueueDestroy(SceneObject* object);
    void QueueDestroy(Component* component);
    void RegisterComponent(Component* component);
    void TearDown(SceneObject* object);    // runs OnDisable/OnDestroy for the subtree
    void DestroyNow(SceneObject* object);  // tears down and deletes
    void DestroyComponentNow(Component* component);
    void FlushDestroyed();
    void CompactComponents();
    // Puts a started, active component on the frame-call lists of the calls it has not shown it
    // leaves out (in creation order).
    void Listen(Component* component);
    // Calls `method` on the started, active components of `calls` in creation order, and drops the
    // ones that showed they leave it out (the `call` bit gone from their frame calls) or are no
    // longer active.
    void CallEach(std::vector<Component*>& calls, unsigned char call, void (Component::*method)());
    void UpdateEnabledState(Component* component);
    // Puts an active, enabled component that never started back on the list of Start calls (in
    // creation order); one already on it, started or destroyed stays as it is.
    void AwaitStart(Component* component);
    void StopRoutinesOf(const SceneObject* object);  // the object's own components only

    // Routines and delayed calls.
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    RoutineHandle StartHandle(Component* owner, std::coroutine_handle<Routine::promise_type> handle);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(const Component* owner);
    bool IsRoutineRunning(RoutineHandle handle) const;
    bool IsReady(const Routine::promise_type& promise) const;
    void Resume(RoutineState& state);
    void RunRoutines();
    void CleanRoutines();
    void RunInvokes();
    void AddInvoke(Component* owner, std::function<void()> call, float delay, float interval);
    void CancelInvokes(const Component* owner);
    bool HasInvokes(const Component* owner) const;

    // Scenes.
    void LoadSceneNow(const SceneEntry& entry);
    const SceneEntry* FindScene(std::string_view name) const;
    const SceneEntry* FindScene(int buildIndex) const;
    void AdvanceSceneLoads();

    std::unique_ptr<Backend> backend_;
    Engine* previous_ = nullptr;
    TimeState time_;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool quitNotified_ = false;
    int routineDepth_ = 0;  // > 0 while a routine body runs

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> components_;  // every live component, in creation order
    // The started, active components called each frame and each fixed step, in creation order
    // (by id); an entry that stopped being active is dropped at the end of the next pass.
    std::vector<Component*> updateCalls_;
    std::vector<Component*> fixedCalls_;
    std::vector<Component*> lateCalls_;
    std::uint64_t listsVersion_ = 0;  // counts the entries put on the lists
    // The components to start on the next frame's pass, in creation order: those created since
    // the last pass and those switched on since then that never started.
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startsKept_, keptKept_;  // the pass's lists, used again frame after frame
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    bool componentsDirty_ = false;
    std::vector<Component*> destroyedSinceCompact_;  // to take off the lists at the next compaction
    std::uint64_t nextId_ = 0;
    std::uint64_t structureVersion_ = 0;

    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::uint64_t nextRoutineId_ = 0;
    std::vector<InvokeEntry> invokes_;

    std::vector<SceneEntry> scenes_;
    Scene activeScene_;
    Event<Scene> sceneLoaded_;
    int pendingLoadIndex_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;

    // A subsystem is needed where none can be given: stops the program with a message.
    [[noreturn]] static void SubsystemUnavailable(const char* why, const char* type);
    platform::Subsystem* SlotOf(std::size_t slot) const {
        return slot < slots_.size() ? slots_[slot] : nullptr;
    }
    void Place(std::size_t slot, std::unique_ptr<platform::Subsystem> subsystem);

    std::vector<std::unique_ptr<platform::Subsystem>> subsystems_;  // in frame order (installation)
    std::vector<platform::Subsystem*> slots_;                       // by detail::SubsystemSlot<T>()
    bool closing_ = false;  // the destructor has begun to end the subsystems
};

template <class T>
T* Engine::GetSubsystem() const {
    if (closing_)
        SubsystemUnavailable("its engine is being destroyed", typeid(T).name());
    return static_cast<T*>(SlotOf(detail::SubsystemSlot<T>()));
}

template <class T>
T& Engine::Subsystem() {
    if (T* found = GetSubsystem<T>())
        return *found;
    if constexpr (requires(Engine & engine) { T::Create(engine); })
        return *Install<T>(T::Create(*this));
    else
        return *Install<T>(std::make_unique<T>());
}

template <class T, class Made>
requires std::derived_from<Made, T> Made* Engine::Install(std::unique_ptr<Made> subsystem) {
    static_assert(std::derived_from<T, platform::Subsystem>, "an engine service is a platform::Subsystem");
    if (closing_)
        SubsystemUnavailable("its engine is being destroyed", typeid(T).name());
    Made* raw = subsystem.get();
    Place(detail::SubsystemSlot<T>(), std::unique_ptr<platform::Subsystem>(std::move(subsystem)));
    return raw;
}

}  // namespace platform
