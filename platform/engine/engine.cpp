/*
 * Runs the game: an engine owns the scene objects, services, routines and delayed calls, and Frame
 * drives them in a fixed order on one thread. Component lists are kept sorted by id, which is
 * creation order, so calls come in that order and entries are found by binary search. Destruction
 * is queued and carried out by FlushDestroyed, which runs the callbacks, takes the pointers off
 * every list and only then frees memory. Scene loads wait until the frame's own calls are over.
 * Engines nest like a stack, the newest being the current one.
 */
#include "platform/engine/engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "platform/engine/log.h"

namespace platform {
namespace {

// The newest living engine. Each one remembers its predecessor in previous_, so together they form
// a stack that the destructor unwinds.
Engine* g_current = nullptr;

// Used when an engine is made without a backend: no window, frames as fast as the CPU allows.
class BuiltInHeadlessBackend final : public Backend {
  public:
    const char* Name() const override { return "headless"; }
    double Now() const override {
        using Clock = std::chrono::steady_clock;
        // Seconds from an arbitrary start: only differences between two readings mean anything.
        // The steady clock never runs backwards, so a difference is never negative.
        return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    }
};

// Stops the program: the engines' order or a service's lifetime was broken, and going on would
// reach freed memory.
[[noreturn]] void Fatal(const std::string& message) {
    std::fputs(("caminhos: " + message + "\n").c_str(), stderr);
    std::fflush(stderr);
    // abort runs no destructors, so nothing more touches the broken state on the way out.
    std::abort();
}

std::string Readable(const char* typeName) {
    int status = 0;
    // The demangled text is allocated with malloc and belongs to the caller, hence the free below,
    // which accepts null. If demangling fails, the raw name is used.
    char* demangled = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : typeName;
    std::free(demangled);
    return out;
}

}  // namespace

namespace detail {

std::size_t NextSubsystemSlot() {
    static std::size_t next = 0;
    return next++;
}

std::uint32_t NextComponentKind() {
    static std::uint32_t next = 0;
    // Counts from 1, because 0 in a component's kind_ means "not known" and sends ComponentAs down
    // its dynamic_cast path. Subsystem slots above start at 0, since they index a vector.
    return ++next;
}

}  // namespace detail

Engine::Engine(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
    if (!backend_)
        backend_ = std::make_unique<BuiltInHeadlessBackend>();
    // The engine becomes current before the backend is attached, so Attach can already reach it
    // through Engine::Current.
    previous_ = g_current;
    g_current = this;
    backend_->Attach(*this);
}

Engine::~Engine() {
    // Engines end in the reverse order of their making: a newer one still running would be left
    // current over a dead engine, and its services would outlive the ones they were made from.
    if (g_current != this)
        Fatal(
            "an engine is being destroyed while an engine made after it is still running; "
            "engines must end in the reverse order of their making");
    if (inFrame_)
        Fatal("an engine is being destroyed in the middle of its own frame");
    // Every object goes, the ones kept across scene loads too; their OnDestroy may still use the
    // services.
    for (const auto& root : roots_)
        QueueDestroy(root.get());
    FlushDestroyed();
    // A coroutine handle does not own its frame, so clearing the list alone would leak the frames.
    // Those already destroyed have a null handle and are skipped.
    for (auto& state : routines_) {
        if (state->handle)
            state->handle.destroy();
    }
    routines_.clear();
    invokes_.clear();
    // Then the services, newest first (a later one may use an earlier one, never the reverse);
    // from here on asking for one stops the program. The backend goes last, after every service
    // it installed.
    closing_ = true;
    // Popped one at a time to fix the order of destruction, which clearing the vector would not
    // promise. This engine stays current until all are gone, so their destructors still see it.
    while (!subsystems_.empty())
        subsystems_.pop_back();
    slots_.clear();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current)
        Fatal(
            "no engine is running (an engine service or scene object was used before the engine was "
            "made or after it was destroyed)");
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

void Engine::SubsystemUnavailable(const char* why, const char* type) {
    Fatal("the engine service " + Readable(type) + " was used after " + why);
}

// Installs, replaces or, with null, removes the service of a slot. slots_ gives quick access by
// number and owns nothing; subsystems_ owns the services and sets the order of their frame hooks.
void Engine::Place(std::size_t slot, std::unique_ptr<platform::Subsystem> subsystem) {
    if (slot >= slots_.size())
        slots_.resize(slot + 1, nullptr);
    platform::Subsystem* old = slots_[slot];
    auto at = std::find_if(subsystems_.begin(), subsystems_.end(),
                           [&](const auto& owned) { return old && owned.get() == old; });
    // The slot is changed before the old service is destroyed, so a look-up made from its
    // destructor does not find the dying object.
    slots_[slot] = subsystem.get();
    if (!subsystem) {
        if (at != subsystems_.end())
            subsystems_.erase(at);
    } else if (at != subsystems_.end()) {
        at->swap(subsystem);  // keeps its place in the frame order; the old one ends below
    } else {
        subsystems_.push_back(std::move(subsystem));
    }
}

std::vector<SceneObject*> Engine::Roots() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (const auto& root : roots_)
        out.push_back(root.get());
    return out;
}

std::size_t Engine::RoutineCount() const {
    // Finished routines can stay on the list until CleanRoutines runs, so the size of the list
    // would count too many.
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                  [](const auto& state) { return !state->finished; }));
}

// ---------------------------------------------------------------------------------------------
// Frames

void Engine::Frame(float unscaledDeltaTime) {
    inFrame_ = true;
    const float dt = std::clamp(unscaledDeltaTime, 0.0f, kMaxFrameTime);
    // The number goes up before anything runs. Whatever is created during this frame carries the
    // same number, and the "created this frame" tests for Start, delayed calls and routines hold
    // it back until the next one.
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    // The scale touches only the scaled clock: a step of 0.02 at scale 0.5 advances time by 0.01
    // and unscaledTime by 0.02. At scale 0 only the unscaled clock moves.
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;

    backend_->PollInput(*this);
    for (std::size_t s = 0; s < subsystems_.size(); ++s)  // a hook may add a subsystem
        subsystems_[s]->OnBeginFrame();

    // Components created before this frame and now active get their Start. The list holds only
    // components that have been active and enabled since they were put on it: one switched off is
    // dropped here and comes back through UpdateEnabledState when it is switched on again, so a
    // scene of thousands of switched-off objects costs the frame nothing.
    if (!pendingStart_.empty()) {
        // The two work lists borrow buffers kept from earlier frames, which saves allocations;
        // their old contents are stale and must be cleared. Swapping leaves pendingStart_ empty,
        // so components added during a Start call don't disturb the list being walked.
        std::vector<Component*> waiting = std::move(startsKept_);
        waiting.clear();
        waiting.swap(pendingStart_);
        std::vector<Component*> keep = std::move(keptKept_);
        keep.clear();
        for (Component* component : waiting) {
            if (component->destroyed_ || component->started_) {
                component->listed_ &= static_cast<unsigned char>(~Component::kPendingStart);
                continue;
            }
            // Created during this very frame, for instance by a begin-frame hook: it keeps its
            // place and its flag and starts on the next frame.
            if (component->createdFrame_ >= time_.frameCount) {
                keep.push_back(component);
                continue;
            }
            if (!component->IsActiveAndEnabled()) {
                component->listed_ &= static_cast<unsigned char>(~Component::kPendingStart);
                continue;
            }
            component->listed_ &= static_cast<unsigned char>(~Component::kPendingStart);
            // Set before the call, so a component that switches itself off and on inside Start is
            // not queued for a second Start.
            component->started_ = true;
            component->Start();
            if (component->IsActiveAndEnabled())
                Listen(component);
        }
        // Components created or switched on by those Start calls were put on the list meanwhile;
        // the list stays in creation order (by id), the order Start is called in.
        const std::size_t kept = keep.size();
        keep.insert(keep.end(), pendingStart_.begin(), pendingStart_.end());
        // Both halves are already sorted by id: kept ids 12 and 15 with new ones 9 and 16 become
        // 9, 12, 15, 16. AwaitStart and CompactComponents search this list by bisection and rely
        // on the order.
        std::inplace_merge(keep.begin(), keep.begin() + static_cast<std::ptrdiff_t>(kept), keep.end(),
                           [](const Component* a, const Component* b) { return a->id_ < b->id_; });
        pendingStart_.swap(keep);
        keptKept_ = std::move(keep);
        startsKept_ = std::move(waiting);
    }

    // Fixed steps, from scaled time: none while the time scale is 0.
    time_.fixedAccumulator += time_.deltaTime;
    int steps = 0;
    // The small tolerance lets a sum that rounding left just under 0.02 still count as a full
    // step. A scaled frame of 0.05 runs two steps and leaves 0.01 for the next frame.
    while (time_.fixedAccumulator + 1e-7 >= Time::kFixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        time_.fixedAccumulator -= Time::kFixedDeltaTime;
        ++steps;
        CallEach(fixedCalls_, Component::kFixedUpdate, &Component::FixedUpdate);
        for (std::size_t s = 0; s < subsystems_.size(); ++s)  // a hook may add a subsystem
            subsystems_[s]->OnFixedStep(Time::kFixedDeltaTime);
    }
    if (steps == kMaxFixedStepsPerFrame && time_.fixedAccumulator >= Time::kFixedDeltaTime) {
        time_.fixedAccumulator = 0.0;  // too far behind: drop the rest rather than spiral
    }
    // The tolerance above can leave the remainder a hair below zero.
    if (time_.fixedAccumulator < 0.0)
        time_.fixedAccumulator = 0.0;

    CallEach(updateCalls_, Component::kUpdate, &Component::Update);
    for (std::size_t s = 0; s < subsystems_.size(); ++s)  // a hook may add a subsystem
        subsystems_[s]->OnAfterUpdate();

    // Delayed calls run before routines, so a routine waiting on a condition sees in the same
    // frame what a delayed call has just changed. Both come before LateUpdate, which can therefore
    // rely on their results.
    RunInvokes();
    RunRoutines();
    CleanRoutines();

    CallEach(lateCalls_, Component::kLateUpdate, &Component::LateUpdate);
    for (std::size_t s = 0; s < subsystems_.size(); ++s)  // a hook may add a subsystem
        subsystems_[s]->OnLateFrame();

    backend_->Render(*this);

    // Objects queued for destruction during the frame existed through all its calls and the
    // rendering; they go here, when no component list is being walked.
    FlushDestroyed();
    inFrame_ = false;
    AdvanceSceneLoads();
    // A scene's builder and the listeners of its loading may have queued objects themselves.
    FlushDestroyed();
    if (componentsDirty_)
        CompactComponents();
    for (std::size_t s = 0; s < subsystems_.size(); ++s)  // a hook may add a subsystem
        subsystems_[s]->OnEndFrame();
    if (backend_->QuitRequested())
        quitRequested_ = true;
}

void Engine::Listen(Component* component) {
    // Puts a started component on the list of each frame call it has not shown it leaves out. The
    // bits in listed_ prevent a double entry, and raising listsVersion_ tells a running CallEach
    // that positions may have shifted.
    if (!component->started_ || component->destroyed_)
        return;
    const auto byId = [](const Component* listed, std::uint64_t id) { return listed->id_ < id; };
    for (auto [calls, call] :
         {std::pair{&updateCalls_, Component::kUpdate}, std::pair{&fixedCalls_, Component::kFixedUpdate},
          std::pair{&lateCalls_, Component::kLateUpdate}}) {
        if (!(component->frameCalls_ & call) || (component->listed_ & call))
            continue;
        calls->insert(std::lower_bound(calls->begin(), calls->end(), component->id_, byId), component);
        component->listed_ |= call;
        ++listsVersion_;
    }
}

void Engine::CallEach(std::vector<Component*>& calls, unsigned char call, void (Component::*method)()) {
    // Tested right before each call, because an earlier component in the same pass may have
    // switched this one off.
    const auto ready = [call](const Component* component) {
        return (component->frameCalls_ & call) && component->started_ && !component->destroyed_ &&
               component->enabled_ && component->object_->activeInHierarchy_;
    };
    bool stale = false;
    for (std::size_t i = 0; i < calls.size();) {
        Component* component = calls[i];
        if (!ready(component)) {
            // Entries that are not ready stay in place during the walk, so positions don't shift
            // under it; they are removed in one sweep at the end.
            stale = true;
            ++i;
            continue;
        }
        // Noted before the call, since the call may insert into this list. With ids 3, 7 and 9, if
        // 7 brings back 5 the walk goes on at 9 and 5 waits for the next pass; if it brings back
        // 8, then 8 is called next.
        const std::uint64_t version = listsVersion_;
        const std::uint64_t id = component->id_;
        (component->*method)();
        // The empty default clears its own bit, so this is where a component that leaves the call
        // out is noticed.
        stale = stale || !(component->frameCalls_ & call);
        if (listsVersion_ == version) {
            ++i;
            continue;
        }
        // The call brought others back to life: go on after this one, wherever it stands now
        // (a later component made active again is still called in this pass).
        i = static_cast<std::size_t>(std::upper_bound(calls.begin(), calls.end(), id,
                                                      [](std::uint64_t value, const Component* listed) {
                                                          return value < listed->id_;
                                                      }) -
                                     calls.begin());
    }
    if (!stale)
        return;
    // The ones inactive now come back through Listen when they are made active again.
    const auto drop = [&](Component* component) {
        // Tested again, because a component may have been switched back on since the walk passed
        // it. Its listed_ bit was still set, so Listen did not add it, and dropping it here would
        // lose its calls.
        if (ready(component))
            return false;
        component->listed_ &= static_cast<unsigned char>(~call);
        return true;
    };
    calls.erase(std::remove_if(calls.begin(), calls.end(), drop), calls.end());
}

void Engine::StepFrames(int count, float unscaledDeltaTime) {
    for (int i = 0; i < count; ++i)
        Frame(unscaledDeltaTime);
}

void Engine::StepSeconds(float seconds, float unscaledDeltaTime) {
    if (unscaledDeltaTime <= 0.0f)
        return;
    // The quotient can land just above a whole number through rounding, and the small subtraction
    // avoids an extra frame for that. 0.05 seconds in steps of 0.02 is 2.5, so three frames run.
    const int frames = static_cast<int>(std::ceil(seconds / unscaledDeltaTime - 1e-4));
    StepFrames(frames, unscaledDeltaTime);
}

long Engine::Run(long maxFrames) {
    long frames = 0;
    double last = backend_->Now();
    while (!quitRequested_) {
        float dt = kDefaultFrameTime;
        // Only a real-time backend has its clock measured; any other gets the same default step
        // each frame, whatever the time that really passed.
        if (backend_->RealTime()) {
            const double now = backend_->Now();
            dt = static_cast<float>(now - last);
            last = now;
        }
        Frame(dt);
        ++frames;
        // A limit of zero or less means none. If quitting was requested beforehand no frame runs,
        // but the components are still told.
        if (maxFrames > 0 && frames >= maxFrames)
            break;
    }
    NotifyApplicationQuit();
    return frames;
}

void Engine::NotifyApplicationQuit() {
    if (quitNotified_)
        return;
    quitNotified_ = true;
    // The count is fixed first, so components added by these calls are not notified. An index is
    // used because adding one may move the vector's storage.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (component->awoken_ && !component->destroyed_)
            component->OnApplicationQuit();
    }
}

// ---------------------------------------------------------------------------------------------
// Objects and components

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
    ++structureVersion_;
    std::unique_ptr<SceneObject> owned(new SceneObject(this, std::move(name)));
    SceneObject* object = owned.get();
    object->sceneIndex_ = activeScene_.buildIndex;
    // The object is owned by its parent's child list, or by roots_ without a usable parent. A
    // parent on its way out logs an error and the object becomes a root, so the caller still
    // receives a live object.
    if (parent && !parent->destroyQueued_) {
        object->parent_ = parent;
        object->activeInHierarchy_ = parent->activeInHierarchy_;
        object->sceneIndex_ = parent->sceneIndex_;
        parent->children_.push_back(std::move(owned));
    } else {
        if (parent)
            Log::Error("SceneObject::Create: parent '" + parent->GetName() + "' is being destroyed");
        roots_.push_back(std::move(owned));
    }
    return object;
}

void Engine::RegisterComponent(Component* component) {
    component->engine_ = this;
    // Ids only grow, so appending here keeps both lists sorted. Even an inactive component is put
    // on the Start list; the next pass that looks at it drops it, and AwaitStart brings it back
    // later.
    component->id_ = ++nextId_;
    component->createdFrame_ = time_.frameCount;
    components_.push_back(component);
    pendingStart_.push_back(component);
    component->listed_ |= Component::kPendingStart;
}

void Engine::AwaitStart(Component* component) {
    if (component->started_ || component->destroyed_ || (component->listed_ & Component::kPendingStart))
        return;
    if (!component->IsActiveAndEnabled())
        return;
    const auto byId = [](const Component* listed, std::uint64_t id) { return listed->id_ < id; };
    // Inserted by id instead of appended, as this component may be older than others already
    // waiting.
    pendingStart_.insert(std::lower_bound(pendingStart_.begin(), pendingStart_.end(), component->id_, byId),
                         component);
    component->listed_ |= Component::kPendingStart;
}

void Engine::UpdateEnabledState(Component* component) {
    if (component->destroyed_)
        return;
    SceneObject* object = component->object_;
    // Awake needs only an active object, so it also runs on a disabled component. The flag is set
    // first, so a nested call from inside Awake can't run it twice.
    if (object->activeInHierarchy_ && !component->awoken_) {
        component->awoken_ = true;
        component->Awake();
        if (component->destroyed_)
            return;
    }
    // Worked out after Awake, which may have changed enabled_ or the object's state.
    const bool want = component->enabled_ && object->activeInHierarchy_ && component->awoken_;
    if (want && !component->enableCalled_) {
        // enableCalled_ pairs OnEnable with OnDisable. Set before the callback, it lets an
        // OnEnable that switches the component off again reach its OnDisable, and the test after
        // the call then keeps it off the lists.
        component->enableCalled_ = true;
        component->OnEnable();
        if (component->IsActiveAndEnabled()) {
            Listen(component);      // a started one made active again is called each frame again
            AwaitStart(component);  // one that never started starts on the next frame's pass
        }
    } else if (!want && component->enableCalled_) {
        component->enableCalled_ = false;
        component->OnDisable();
    }
}

void Engine::QueueDestroy(SceneObject* object) {
    if (!object || object->destroyQueued_)
        return;
    // Only marks and queues: the object stays whole until FlushDestroyed. The mark makes a second
    // request harmless.
    object->destroyQueued_ = true;
    destroyQueue_.push_back(object);
}

void Engine::QueueDestroy(Component* component) {
    if (!component || component->destroyQueued_ || component->destroyed_)
        return;
    if (component->object_->destroyQueued_)
        return;  // goes with its object
    component->destroyQueued_ = true;
    componentDestroyQueue_.push_back(component);
}

namespace {

void MarkSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
    // Gathers an object and its descendants, each parent before its children. It sets no flag
    // itself; TearDown does that.
    out.push_back(object);
    for (SceneObject* child : object->Children())
        MarkSubtree(child, out);
}

}  // namespace

void Engine::TearDown(SceneObject* top) {
    // Ends a whole subtree without freeing it. Every OnDisable runs before the first OnDestroy, so
    // no component is marked destroyed while others are still being disabled. FlushDestroyed frees
    // the memory afterwards.
    std::vector<SceneObject*> subtree;
    MarkSubtree(top, subtree);
    // The whole subtree is marked before any callback, so a callback that asks to destroy part of
    // it again queues nothing.
    for (SceneObject* object : subtree)
        object->destroyQueued_ = true;
    for (SceneObject* object : subtree) {
        StopRoutinesOf(object);
        // The size is read again on each turn, by index, because a callback may add components.
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component* component = object->components_[i].get();
            if (component->enableCalled_) {
                component->enableCalled_ = false;
                component->OnDisable();
            }
        }
    }
    for (SceneObject* object : subtree) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component* component = object->components_[i].get();
            if (component->destroyed_)
                continue;
            // Set before OnDestroy, so a request from inside it to destroy the same component is
            // ignored. OnDestroy itself is kept for components whose Awake ran.
            component->destroyed_ = true;
            destroyedSinceCompact_.push_back(component);
            ++structureVersion_;
            if (component->awoken_)
                component->OnDestroy();
        }
    }
    for (SceneObject* object : subtree) {
        for (const auto& component : object->components_) {
            // Done again after the callbacks, since an OnDisable or OnDestroy may have started a
            // routine or a delayed call that would outlive its owner.
            StopRoutines(component.get());
            CancelInvokes(component.get());
        }
    }
    componentsDirty_ = true;
}

void Engine::DestroyComponentNow(Component* component) {
    // The same order as TearDown for a single component: OnDisable, the mark, OnDestroy, then its
    // routines and delayed calls. The memory is freed by the caller.
    if (component->destroyed_)
        return;
    if (component->enableCalled_) {
        component->enableCalled_ = false;
        component->OnDisable();
    }
    component->destroyed_ = true;
    destroyedSinceCompact_.push_back(component);
    ++structureVersion_;
    if (component->awoken_)
        component->OnDestroy();
    StopRoutines(component);
    CancelInvokes(component);
    componentsDirty_ = true;
}

void Engine::FlushDestroyed() {
    // Repeats until both queues are empty, since the callbacks it runs may queue more. Each round
    // swaps the queues into local lists, so new requests never change the list being walked.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Components first: their objects are certainly still there.
        std::vector<Component*> components;
        components.swap(componentDestroyQueue_);
        for (Component* component : components) {
            if (!component->object_->destroyQueued_)
                DestroyComponentNow(component);
        }
        if (!components.empty()) {
            // The pointers must leave the engine's lists before the components are freed below;
            // searching those lists reads each component's id.
            CompactComponents();
            for (Component* component : components) {
                if (!component->destroyed_)
                    continue;
                SceneObject* object = component->object_;
                if (object->destroyQueued_)
                    continue;  // deleted with its object below
                // The services are told while the component's memory is still valid, so they can
                // drop their own references to it.
                for (auto& subsystem : subsystems_)
                    subsystem->OnComponentDestroyed(component);
                ++structureVersion_;
                auto& list = object->components_;
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [&](const auto& owned) { return owned.get() == component; }),
                           list.end());
            }
        }

        std::vector<SceneObject*> objects;
        objects.swap(destroyQueue_);
        if (objects.empty())
            continue;
        // Only the top-most queued objects are handled; their descendants go with them.
        std::vector<SceneObject*> tops;
        // If a parent and its child are both queued, only the parent is kept; otherwise the child
        // would be torn down twice and freed a second time.
        for (SceneObject* object : objects) {
            bool ancestorQueued = false;
            for (SceneObject* at = object->parent_; at; at = at->parent_) {
                if (at->destroyQueued_) {
                    ancestorQueued = true;
                    break;
                }
            }
            if (!ancestorQueued)
                tops.push_back(object);
        }
        // Every subtree is torn down before any is freed, so an OnDestroy can still reach objects
        // of another one that is going in the same round.
        for (SceneObject* top : tops)
            TearDown(top);
        CompactComponents();
        for (SceneObject* top : tops) {
            std::vector<SceneObject*> subtree;
            MarkSubtree(top, subtree);
            for (SceneObject* object : subtree) {
                for (auto& subsystem : subsystems_) {
                    for (const auto& component : object->components_)
                        subsystem->OnComponentDestroyed(component.get());
                    subsystem->OnObjectDestroyed(object);
                }
            }
            auto& siblings = top->SiblingList();
            auto it = std::find_if(siblings.begin(), siblings.end(),
                                   [&](const auto& owned) { return owned.get() == top; });
            if (it != siblings.end()) {
                ++structureVersion_;
                // Taken out of its list before it is deleted, so code that runs during the
                // deletion doesn't meet a half-dead entry there.
                std::unique_ptr<SceneObject> doomed = std::move(*it);
                siblings.erase(it);
                doomed.reset();
            }
        }
    }
}

void Engine::CompactComponents() {
    // Every list is in creation order (by id): each destroyed component is found by its id, so
    // the lists of thousands of live components are not read through one by one.
    std::vector<Component*>& gone = destroyedSinceCompact_;
    // Sorting makes the positions found below come out in rising order, which the shifting loop
    // needs, and removes duplicates. The components must still be allocated here, because their
    // ids are read.
    std::sort(gone.begin(), gone.end(),
              [](const Component* a, const Component* b) { return a->id_ < b->id_; });
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    const auto drop = [&gone](std::vector<Component*>& list) {
        std::vector<std::size_t> at;
        for (Component* component : gone) {
            const auto found =
                std::lower_bound(list.begin(), list.end(), component->id_,
                                 [](const Component* listed, std::uint64_t id) { return listed->id_ < id; });
            if (found != list.end() && *found == component)
                at.push_back(static_cast<std::size_t>(found - list.begin()));
        }
        if (at.empty())
            return;
        // Moves each run of survivors down over the gaps. From a, b, c, d, e with positions 1 and
        // 3 gone, c goes to 1 and e to 2, and the list is cut to three entries.
        std::size_t write = at.front();
        for (std::size_t k = 0; k < at.size(); ++k) {
            const std::size_t end = k + 1 < at.size() ? at[k + 1] : list.size();
            for (std::size_t read = at[k] + 1; read < end; ++read)
                list[write++] = list[read];
        }
        list.resize(write);
    };
    drop(components_);
    drop(pendingStart_);
    for (auto* calls : {&updateCalls_, &fixedCalls_, &lateCalls_})
        drop(*calls);
    gone.clear();
    componentsDirty_ = false;
}

// ---------------------------------------------------------------------------------------------
// Routines

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    // Release hands over the coroutine frame, so from here a refused routine must be destroyed by
    // hand.
    auto handle = routine.Release();
    if (!handle)
        return {};
    if (!owner || owner->destroyed_ || !owner->object_->activeInHierarchy_) {
        Log::Error("Routine couldn't be started because the object '" +
                   (owner ? owner->object_->GetName() : std::string("(none)")) + "' is inactive");
        handle.destroy();
        return {};
    }
    return StartHandle(owner, handle);
}

RoutineHandle Engine::StartHandle(Component* owner, std::coroutine_handle<Routine::promise_type> handle) {
    auto state = std::make_unique<RoutineState>();
    state->id = ++nextRoutineId_;
    state->owner = owner;
    state->handle = handle;
    handle.promise().owner = owner;
    // The reference is to the state itself, not to a vector slot, so it stays valid if the routine
    // starts others and the list grows. The body runs up to its first wait before the handle is
    // returned.
    RoutineState& ref = *state;
    routines_.push_back(std::move(state));
    const RoutineHandle result{ref.id};
    Resume(ref);
    return result;
}

void Engine::Resume(RoutineState& state) {
    auto& promise = state.handle.promise();
    // The old wait is cleared first. A routine that suspends without setting a new one is then
    // ready on the next frame.
    promise.waitKind = Routine::WaitKind::None;
    promise.condition = nullptr;
    // While this is set, the Stop functions only mark the routine as finished, because destroying
    // a coroutine that is executing is undefined. The frame is destroyed below, once control has
    // come back.
    state.running = true;
    ++routineDepth_;
    state.handle.resume();
    --routineDepth_;
    state.running = false;
    if (state.handle.done() || state.finished) {
        state.handle.destroy();
        state.handle = {};
        state.finished = true;
    } else {
        state.handle.promise().suspendedFrame = time_.frameCount;
    }
}

bool Engine::IsReady(const Routine::promise_type& promise) const {
    switch (promise.waitKind) {
        case Routine::WaitKind::None:
            return true;
        case Routine::WaitKind::ScaledTime:
            // The tolerance absorbs rounding in the summed clock. This wait stands still at time
            // scale 0, while a RealTime one goes on.
            return time_.time + 1e-9 >= promise.wakeAt;
        case Routine::WaitKind::RealTime:
            return time_.unscaledTime + 1e-9 >= promise.wakeAt;
        case Routine::WaitKind::Frame:
            return time_.frameCount >= promise.wakeFrame;
        case Routine::WaitKind::Condition:
            return promise.condition ? promise.condition() : true;
        case Routine::WaitKind::OtherRoutine:
            // A routine no longer on the list counts as not running, so waiting for one that has
            // finished or was stopped ends.
            return !IsRoutineRunning(promise.other);
    }
    return true;
}

void Engine::RunRoutines() {
    // Routines started during the pass are left out; they have already run to their first wait.
    // Nothing is erased before CleanRoutines, so the positions hold.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& state = *routines_[i];
        if (state.finished || !state.handle || state.running)
            continue;
        const auto& promise = state.handle.promise();
        if (promise.suspendedFrame >= time_.frameCount)
            continue;  // every wait lasts into the next frame
        // An inactive object pauses its routines without stopping them. The clocks they wait on
        // keep moving, so a wait may be over as soon as the object is active again.
        if (!state.owner->object_->activeInHierarchy_)
            continue;
        if (IsReady(promise))
            Resume(state);
    }
}

void Engine::CleanRoutines() {
    for (auto& state : routines_) {
        // A routine stopped from within its own body is left alone while it runs; Resume destroys
        // its frame.
        if (state->finished && state->handle && !state->running) {
            state->handle.destroy();
            state->handle = {};
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const auto& state) { return state->finished && !state->handle; }),
                    routines_.end());
}

void Engine::StopRoutine(RoutineHandle handle) {
    for (auto& state : routines_) {
        if (state->id != handle.id)
            continue;
        state->finished = true;
        // A routine may stop itself, in which case its frame is in use and Resume frees it after
        // it suspends.
        if (state->handle && !state->running) {
            state->handle.destroy();
            state->handle = {};
        }
        return;
    }
}

void Engine::StopRoutines(const Component* owner) {
    for (auto& state : routines_) {
        if (state->owner != owner || state->finished)
            continue;
        state->finished = true;
        if (state->handle && !state->running) {
            state->handle.destroy();
            state->handle = {};
        }
    }
}

void Engine::StopRoutinesOf(const SceneObject* object) {
    for (const auto& component : object->components_)
        StopRoutines(component.get());
}

bool Engine::IsRoutineRunning(RoutineHandle handle) const {
    if (!handle)
        return false;
    for (const auto& state : routines_) {
        if (state->id == handle.id)
            return !state->finished;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void Engine::AddInvoke(Component* owner, std::function<void()> call, float delay, float interval) {
    if (!call)
        return;
    InvokeEntry entry;
    entry.owner = owner;
    // A negative delay counts as zero. Even then the call waits for the next frame, because
    // RunInvokes skips entries created in the current one.
    entry.fireAt = time_.time + std::max(0.0f, delay);
    entry.interval = interval;
    entry.call = std::move(call);
    entry.createdFrame = time_.frameCount;
    invokes_.push_back(std::move(entry));
}

void Engine::RunInvokes() {
    const std::size_t count = invokes_.size();
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (invokes_[i].cancelled || invokes_[i].createdFrame >= time_.frameCount)
            continue;
        if (time_.time + 1e-9 < invokes_[i].fireAt)
            continue;
        std::function<void()> call;
        if (invokes_[i].interval >= 0.0f) {
            // The next time is counted from the planned one, not from now, so lateness doesn't add
            // up: due at 1.0 with interval 0.5 and run at 1.02, it is next due at 1.5. The minimum
            // keeps an interval of 0 moving forward.
            invokes_[i].fireAt += std::max(invokes_[i].interval, 1e-4f);
            call = invokes_[i].call;
        } else {
            // A negative interval means a single call. It is marked before it runs, so HasInvokes
            // no longer counts it from inside the call.
            invokes_[i].cancelled = true;
            call = std::move(invokes_[i].call);
        }
        any = true;
        call();  // may add or cancel entries: invokes_ may move, so nothing is held across it
    }
    if (any || count != invokes_.size()) {
        invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                      [](const InvokeEntry& entry) { return entry.cancelled; }),
                       invokes_.end());
    }
}

void Engine::CancelInvokes(const Component* owner) {
    for (auto& entry : invokes_) {
        // Only marked, not erased, because this may be called from a delayed call while RunInvokes
        // is walking the list by index.
        if (entry.owner == owner)
            entry.cancelled = true;
    }
}

bool Engine::HasInvokes(const Component* owner) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const InvokeEntry& entry) { return entry.owner == owner && !entry.cancelled; });
}

// ---------------------------------------------------------------------------------------------
// Scenes

const Engine::SceneEntry* Engine::FindScene(std::string_view name) const {
    // The first match wins. The result points into scenes_, so it is good only until the table
    // changes.
    for (const auto& entry : scenes_) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

const Engine::SceneEntry* Engine::FindScene(int buildIndex) const {
    for (const auto& entry : scenes_) {
        if (entry.buildIndex == buildIndex)
            return &entry;
    }
    return nullptr;
}

void Engine::LoadSceneNow(const SceneEntry& found) {
    const SceneEntry entry = found;  // the builder may register scenes and move the table
    for (const auto& root : roots_) {
        if (!root->persistent_)
            QueueDestroy(root.get());
    }
    // The old scene ends before activeScene_ changes, so its OnDestroy calls still see the old
    // one. Objects the builder makes afterwards take the new build index.
    FlushDestroyed();
    if (componentsDirty_)
        CompactComponents();
    activeScene_ = Scene{entry.name, entry.buildIndex};
    Log::Info("Scene loaded: " + entry.name);
    if (entry.builder)
        entry.builder();
    // Raised after the builder, so listeners find the scene's objects in place; their Start comes
    // on the next frame.
    sceneLoaded_.Raise(activeScene_);
}

void Engine::AdvanceSceneLoads() {
    if (pendingLoadIndex_ >= 0) {
        const SceneEntry* entry = FindScene(pendingLoadIndex_);
        // Cleared before loading, so a load requested by the builder itself is kept for the next
        // frame.
        pendingLoadIndex_ = -1;
        if (entry)
            LoadSceneNow(*entry);
    }
    for (std::size_t i = 0; i < asyncLoads_.size(); ++i) {
        auto operation = asyncLoads_[i];
        if (operation->progress < 0.9f) {
            // Progress climbs to 0.9 and stops there until activation is allowed. The step that
            // reaches 0.9 ends this turn, so the scene comes in a later frame at the earliest.
            operation->progress = std::min(0.9f, operation->progress + SceneManager::kProgressPerFrame);
            continue;
        }
        if (!operation->allowSceneActivation)
            continue;
        // Taken off the list before the scene is built, since the builder may start other loads.
        // The local copy of the operation is still needed afterwards to report completion.
        asyncLoads_.erase(asyncLoads_.begin() + static_cast<std::ptrdiff_t>(i));
        if (const SceneEntry* entry = FindScene(operation->scene.buildIndex))
            LoadSceneNow(*entry);
        operation->progress = 1.0f;
        operation->isDone = true;
        break;  // one activation per frame
    }
}

// ---------------------------------------------------------------------------------------------
// Time

float Time::DeltaTime() {
    // These readers fall back to neutral values without an engine, where Engine::Current would
    // stop the program: zero here, and a scale of 1 in TimeScale.
    return Engine::HasCurrent() ? Engine::Current().TimeValues().deltaTime : 0.0f;
}
float Time::UnscaledDeltaTime() {
    return Engine::HasCurrent() ? Engine::Current().TimeValues().unscaledDeltaTime : 0.0f;
}
double Time::TimeSinceStart() {
    return Engine::HasCurrent() ? Engine::Current().TimeValues().time : 0.0;
}
double Time::UnscaledTime() {
    return Engine::HasCurrent() ? Engine::Current().TimeValues().unscaledTime : 0.0;
}
float Time::TimeScale() {
    return Engine::HasCurrent() ? Engine::Current().TimeValues().timeScale : 1.0f;
}
void Time::SetTimeScale(float scale) {
    if (Engine::HasCurrent())
        Engine::Current().TimeValues().timeScale = std::max(0.0f, scale);
}
long Time::FrameCount() {
    return Engine::HasCurrent() ? Engine::Current().TimeValues().frameCount : 0;
}

}  // namespace platform
