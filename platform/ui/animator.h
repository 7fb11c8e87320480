#pragma once
// Animation: clips that move values over time, and a controller (a state machine over named
// parameters) that an Animator component plays on its object.
//
// A clip holds curves, each animating one property of the animator's object or of a descendant
// named by a path ("Panel/Title"), and events that call a named handler when the clip's time
// passes them. Properties: position (the anchored position of a UI element, the local position
// otherwise), local scale, local Euler angles, the colour of the object's Graphic, alpha (its
// CanvasGroup when it has one, else its Graphic's colour alpha), the active flag (on when the
// value is 0.5 or more) and custom floats bound by name on the animator. Values between keys are
// interpolated linearly (the active flag steps).
//
// The controller has parameters (bool, trigger, int, float) and layers of states, each state
// playing one clip. Transitions go from a state (or from any state) to another when all their
// conditions hold and, if they have one, when the state's normalized time (elapsed time / clip
// length; it keeps growing past 1 for looping clips) reaches the exit time. Any-state transitions
// are checked first, then the state's own in the order they were added; at most one is taken per
// layer and frame, and it switches at once (no cross-fade). A trigger stays set until a
// transition that uses it is taken. Later layers override the properties earlier ones set.
//
// Each frame, after Update: every active animator advances its states by the frame time (scaled,
// or real time with UpdateMode::UnscaledTime), calls the events whose time was passed, applies
// the clips, then takes transitions (a new state is applied at its time 0 in the same frame).
// Deactivating the object keeps the parameters; reactivating starts again from the default
// states.
//
//   auto showClip = std::make_shared<platform::AnimationClip>("In", 0.3f);
//   showClip->AddCurve("", platform::AnimatedProperty::ScaleX, {{0.0f, 0.0f}, {0.3f, 1.0f}});
//   auto outClip = std::make_shared<platform::AnimationClip>("Out", 0.3f);
//   outClip->AddCurve("", platform::AnimatedProperty::Alpha, {{0.0f, 1.0f}, {0.3f, 0.0f}});
//   outClip->AddEvent(0.3f, "AnimationFinished");
//
//   auto controller = platform::AnimatorControllerBuilder()
//       .Bool("Show")
//       .State("Hidden")                        // the first state is the default
//       .State("Showing", showClip)
//       .State("Outing", outClip)
//       .Transition("Hidden", "Showing").IfTrue("Show")
//       .Transition("Showing", "Outing").IfFalse("Show")
//       .Transition("Outing", "Showing").IfTrue("Show")
//       .Build();
//   auto* animator = panel->AddComponent<platform::Animator>();
//   animator->SetController(controller);
//   animator->AddEventHandler("AnimationFinished", [this](const platform::AnimationEvent&) { ... });
//   animator->SetBool("Show", true);

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"

namespace platform {

enum class AnimatedProperty {
    PositionX,
    PositionY,
    PositionZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    RotationX,  // local Euler angles, degrees
    RotationY,
    RotationZ,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    Alpha,
    Active,
    Custom,  // a float bound by name with Animator::BindFloat
};

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string function;  // the handler's name
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;
};

class AnimationClip {
  public:
    struct Curve {
        std::string path;  // "" = the animator's own object
        AnimatedProperty property = AnimatedProperty::PositionX;
        std::string customName;
        std::vector<Keyframe> keys;  // sorted by time
    };

    // A clip of `length` seconds (at least the time of its last key or event).
    explicit AnimationClip(std::string name = {}, float length = 0.0f, bool loop = false);

    const std::string& Name() const { return name_; }
    float Length() const { return length_; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    AnimationClip& AddCurve(std::string path, AnimatedProperty property, std::vector<Keyframe> keys);
    AnimationClip& AddCustomCurve(std::string path, std::string name, std::vector<Keyframe> keys);
    AnimationClip& AddEvent(float time, std::string function);
    AnimationClip& AddEvent(AnimationEvent event);

    const std::vector<Curve>& Curves() const { return curves_; }
    // Events sorted by time.
    const std::vector<AnimationEvent>& Events() const { return events_; }

    // The curve's value at `time` (held before the first key and after the last).
    static float Sample(const Curve& curve, float time);

  private:
    void Extend(float time) { length_ = std::max(length_, time); }

    std::string name_;
    float length_ = 0.0f;
    bool loop_ = false;
    std::vector<Curve> curves_;
    std::vector<AnimationEvent> events_;
};
using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int destination = -1;  // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalized
};

struct AnimatorState {
    std::string name;
    AnimationClipPtr clip;  // null: an empty state that holds
    float speed = 1.0f;
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
    int defaultState = 0;
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

class AnimatorController {
  public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    const AnimatorParameter* FindParameter(std::string_view name) const;
    // -1 when the layer has no state of that name.
    int FindState(int layer, std::string_view name) const;
};
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

// Builds a controller in code. States and transitions go to the current layer (the first one,
// "Base Layer", until Layer() starts another); the first state of a layer is its default. The
// condition and exit-time calls apply to the transition added last. A transition without
// conditions gets an exit time of 1 (it waits for the clip to end). Mistakes (unknown states or
// parameters) are logged and the faulty piece is left out.
class AnimatorControllerBuilder {
  public:
    AnimatorControllerBuilder();

    AnimatorControllerBuilder& Bool(std::string name, bool value = false);
    AnimatorControllerBuilder& Trigger(std::string name);
    AnimatorControllerBuilder& Int(std::string name, int value = 0);
    AnimatorControllerBuilder& Float(std::string name, float value = 0.0f);

    AnimatorControllerBuilder& Layer(std::string name);
    AnimatorControllerBuilder& State(std::string name, AnimationClipPtr clip = nullptr, float speed = 1.0f);
    AnimatorControllerBuilder& DefaultState(std::string_view name);

    AnimatorControllerBuilder& Transition(std::string_view from, std::string_view to);
    AnimatorControllerBuilder& AnyState(std::string_view to);
    AnimatorControllerBuilder& IfTrue(std::string_view parameter);  // a bool that is true, or a trigger set
    AnimatorControllerBuilder& IfFalse(std::string_view parameter);
    AnimatorControllerBuilder& Greater(std::string_view parameter, float threshold);
    AnimatorControllerBuilder& Less(std::string_view parameter, float threshold);
    AnimatorControllerBuilder& Equals(std::string_view parameter, int value);
    AnimatorControllerBuilder& NotEquals(std::string_view parameter, int value);
    AnimatorControllerBuilder& ExitTime(float normalizedTime);

    AnimatorControllerPtr Build();

  private:
    AnimatorControllerBuilder& Parameter(AnimatorParameter parameter);
    AnimatorControllerBuilder& Condition(std::string_view parameter, ConditionMode mode, float threshold);
    AnimatorLayer& CurrentLayer() { return controller_->layers.back(); }

    struct PendingTransition {
        int layer = 0;
        std::string from;  // empty: any state
        std::string to;
        AnimatorTransition transition;
    };
    std::shared_ptr<AnimatorController> controller_;
    std::vector<PendingTransition> transitions_;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

// Receives the events of an animator's clips that have no handler registered on the animator
// (any component of the animator's object may implement it).
class AnimationEventReceiver {
  public:
    virtual ~AnimationEventReceiver() = default;
    // True when it knew the event.
    virtual bool OnAnimationEvent(const AnimationEvent& event) = 0;
};

class Animator : public Component {
  public:
    using EventHandler = std::function<void(const AnimationEvent&)>;

    const AnimatorControllerPtr& Controller() const { return controller_; }
    // Sets the controller: its parameters take their defaults and its layers their default states.
    void SetController(AnimatorControllerPtr controller);

    // Parameters. An unknown name, or one of another type, logs a warning and changes nothing
    // (getters then return false / 0).
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // The current state of a layer: its name ("" without a controller), whether it is `name`,
    // and its normalized time.
    std::string GetCurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view name, int layer = 0) const;
    float GetNormalizedTime(int layer = 0) const;
    // Jumps to a state at a normalized time (logged and ignored when there is no such state).
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);

    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    AnimatorUpdateMode UpdateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

    // Handlers of clip events by name. Events with no handler go to the AnimationEventReceiver
    // components of the object; an event nobody takes logs a warning.
    void AddEventHandler(std::string name, EventHandler handler);
    void RemoveEventHandler(std::string_view name);
    // A target for AnimatedProperty::Custom curves with this name.
    void BindFloat(std::string name, std::function<void(float)> setter);

    // Advances by `dt` seconds (the animation system calls it every frame; tests may too).
    void Advance(float dt);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct ParameterValue {
        AnimatorParameterType type = AnimatorParameterType::Bool;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        int state = -1;
        float time = 0.0f;          // seconds into the state (grows past the clip's length)
        float eventCursor = -1.0f;  // events at times after this, within the current loop, are due
    };

    ParameterValue* Find(std::string_view name, AnimatorParameterType type, const char* what);
    const ParameterValue* Find(std::string_view name, AnimatorParameterType type, const char* what) const;
    void ResetStates();
    void Enter(int layer, int state, float time);
    void FireEvents(int layer, float from, float to);
    bool ConditionsHold(const AnimatorTransition& transition, float normalizedTime) const;
    void ConsumeTriggers(const AnimatorTransition& transition);
    void Dispatch(const AnimationEvent& event);
    float NormalizedTime(int layer) const;

    // The Euler angles last written to a target's rotation: while the rotation is still the one
    // they give, the angles are read from here instead of from the rotation.
    struct WrittenRotation {
        const SceneObject* target = nullptr;
        glm::vec3 euler{0.0f};
    };
    WrittenRotation* FindWrittenRotation(const SceneObject* target);

    // The objects a layer's clip moves, one per curve (null where its path leads nowhere), found
    // again only when the clip or the engine's hierarchy changed.
    struct ClipTargets {
        const AnimationClip* clip = nullptr;
        std::uint64_t structure = 0;
        std::vector<SceneObject*> objects;
    };
    const std::vector<SceneObject*>& TargetsOf(std::size_t layer, const AnimationClip& clip);
    std::vector<ClipTargets> targets_;  // by layer

    AnimatorControllerPtr controller_;
    std::map<std::string, ParameterValue, std::less<>> parameters_;
    std::vector<LayerState> layers_;
    std::map<std::string, EventHandler, std::less<>> handlers_;
    std::map<std::string, std::function<void(float)>, std::less<>> floats_;
    float speed_ = 1.0f;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    long generation_ = 0;  // bumped on every state change, to stop stale event loops
    std::vector<WrittenRotation> rotations_;
};

// Advances the active animators after Update; a service of the engine, made on first use.
class AnimatorSystem : public Subsystem {
  public:
    void OnAfterUpdate() override;

  private:
    friend class Animator;
    std::vector<Animator*> animators_;
    // The animators of the frame's pass, and the count of animators switched off so far: only a
    // pass in which one was switched off checks that each is still registered.
    std::vector<Animator*> pass_;
    std::uint64_t removals_ = 0;
};

}  // namespace platform
