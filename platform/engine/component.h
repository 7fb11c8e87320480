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

#include "platform/engine/routine.h"

namespace platform {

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

    virtual void Update() { frameCalls_ &= ~kUpdate; }
    virtual void FixedUpdate() { frameCalls_ &= ~kFixedUpdate; }
    virtual void LateUpdate() { frameCalls_ &= ~kLateUpdate; }

    SceneObject* object_ = nullptr;
    Engine* engine_ = nullptr;
    std::uint64_t id_ = 0;
    long createdFrame_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran without its matching OnDisable
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    unsigned char frameCalls_ = kUpdate | kFixedUpdate | kLateUpdate;
    unsigned char listed_ = 0;  // the engine's frame-call lists it is on
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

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
