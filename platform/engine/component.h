#pragma once
// The base of every behaviour attached to a scene object. The engine calls, in this order:
//   Awake       when added to an active object, or when the object first becomes active
//   OnEnable    each time the component becomes active and enabled
//   Start       once, before its first Update; a component created during a frame starts on the next
//   FixedUpdate on every fixed step (0.02 s of scaled time)
//   Update      every frame
//   LateUpdate  every frame, after routines and delayed calls
//   OnDisable   each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy   when the object or the component is destroyed (only if Awake ran)
// A component that leaves Update, FixedUpdate or LateUpdate out is called once through the empty
// default and never again: a board of thousands of still objects costs the frame nothing. The
// defaults are private so an override cannot chain to them (it would stop its own calls).

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/routine.h"

namespace platform {

namespace detail {
// Each component type gets a small number (from 1) when the first component of that type is made.
std::uint32_t NextComponentKind();
template <class T>
std::uint32_t ComponentKind() {
    static const std::uint32_t kind = NextComponentKind();
    return kind;
}
}  // namespace detail

class SceneObject;
class Transform;
class Engine;
class Collider;

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject* GetGameObject() const { return object_; }
    Transform& GetTransform() const;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed_; }
    std::uint64_t Id() const { return id_; }

    // Delayed calls, in scaled time. They fire even while the object is inactive and are dropped
    // when the component is destroyed.
    void Invoke(std::function<void()> call, float seconds);
    void InvokeRepeating(std::function<void()> call, float seconds, float interval);
    void CancelInvoke();
    bool IsInvoking() const;

    // Routines; starting one on an inactive object logs an error and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // A token that expires when the component is destroyed (see Weak<T>).
    std::weak_ptr<const bool> LifeToken() const { return alive_; }

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

  public:
    // Physics calls these on the components of both objects when trigger volumes meet or part.
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}

  private:
    friend class Engine;
    friend class SceneObject;
    friend struct Routine::promise_type;

    // The frame calls a component has not shown it leaves out.
    enum FrameCall : unsigned char { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4 };
    static constexpr unsigned char kPendingStart = 8;  // on the engine's list of Start calls to make

    virtual void Update() { frameCalls_ &= ~kUpdate; }
    virtual void FixedUpdate() { frameCalls_ &= ~kFixedUpdate; }
    virtual void LateUpdate() { frameCalls_ &= ~kLateUpdate; }

    template <class T>
    friend T* ComponentAs(Component* component);

    SceneObject* object_ = nullptr;
    Engine* engine_ = nullptr;
    std::uint32_t kind_ = 0;  // the number of its own type (set when it is added; 0: not known)
    std::uint64_t id_ = 0;
    long createdFrame_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran without its matching OnDisable
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    unsigned char frameCalls_ = kUpdate | kFixedUpdate | kLateUpdate;
    unsigned char listed_ = 0;  // the engine's lists it is on (frame calls, pending Start)
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// The component as a T (a type it is or derives from), or null: what dynamic_cast answers. The
// answer for each pair of the component's own type and T is worked out once and kept, so asking
// an object for its components costs a table look-up, not a walk of the type hierarchy (the
// tables are the engine thread's, as the scene objects are).
template <class T>
T* ComponentAs(Component* component) {
    if constexpr (std::is_same_v<T, Component>) {
        return component;
    } else if constexpr (std::is_base_of_v<Component, T> && requires(Component * c) { static_cast<T*>(c); }) {
        const std::uint32_t kind = component->kind_;
        if (kind == 0)
            return dynamic_cast<T*>(component);
        // Per kind: 0 not asked yet, 1 is a T, 2 is not.
        static std::vector<unsigned char> answers;
        if (kind >= answers.size())
            answers.resize(kind + 1, 0);
        unsigned char& answer = answers[kind];
        if (answer == 0)
            answer = dynamic_cast<T*>(component) ? 1 : 2;
        return answer == 1 ? static_cast<T*>(component) : nullptr;
    } else {
        return dynamic_cast<T*>(component);  // an interface beside Component: asked each time
    }
}

// A pointer to a scene object or component that reads as null once its target is destroyed.
template <class T>
class Weak {
  public:
    Weak() = default;
    Weak(T* target) : target_(target), token_(target ? target->LifeToken() : std::weak_ptr<const bool>{}) {}
    T* Get() const { return token_.expired() ? nullptr : target_; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

  private:
    T* target_ = nullptr;
    std::weak_ptr<const bool> token_;
};

}  // namespace platform
