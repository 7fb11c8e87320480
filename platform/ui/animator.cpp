/*
 * Plays keyframed clips on scene objects, steered by a state machine with named parameters. A
 * builder collects states and transitions by name and turns the names into indices when it builds
 * the controller; an animator then reads that controller while holding its own parameter values
 * and a state and clock per layer. Once a frame the system hands a time step to the registered
 * animators, which go through their layers in order: move the clock, fire events, take at most one
 * transition, sample the clip. The sampled values are gathered first and written to the objects
 * after the last layer. Event handlers run in the middle of this and may change states, so a
 * generation counter tells the running code when what it read is out of date.
 */
#include "platform/ui/animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Clips

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(std::max(0.0f, length)), loop_(loop) {}

// The sort must be stable: keys sharing a time keep the order they were given in, which makes a
// jump. With keys (0, 1), (1, 5), (1, 8), (2, 8) the value climbs towards 5 and is 8 from time 1
// on.
AnimationClip& AnimationClip::AddCurve(std::string path, AnimatedProperty property,
                                       std::vector<Keyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // After the sort the last key is the latest, so its time is the only one the clip's length has
    // to take in. An empty list has no last key to read.
    if (!keys.empty())
        Extend(keys.back().time);
    // The empty braces are the custom name, which AddCustomCurve fills in afterwards.
    curves_.push_back({std::move(path), property, {}, std::move(keys)});
    return *this;
}

// Relies on AddCurve appending: the curve at the back is the one just added, so the name lands on
// it.
AnimationClip& AnimationClip::AddCustomCurve(std::string path, std::string name, std::vector<Keyframe> keys) {
    AddCurve(std::move(path), AnimatedProperty::Custom, std::move(keys));
    curves_.back().customName = std::move(name);
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string function) {
    AnimationEvent event;
    event.time = time;
    event.function = std::move(function);
    return AddEvent(std::move(event));
}

// Keeps the events sorted by time, since FireEvents dispatches them in list order. An event with
// the time of an earlier one goes in behind it, so the two fire in the order they were added. A
// negative time becomes 0.
AnimationClip& AnimationClip::AddEvent(AnimationEvent event) {
    event.time = std::max(0.0f, event.time);
    Extend(event.time);
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float time, const AnimationEvent& e) { return time < e.time; });
    events_.insert(at, std::move(event));
    return *this;
}

float AnimationClip::Sample(const Curve& curve, float time) {
    const auto& keys = curve.keys;
    if (keys.empty())
        return 0.0f;
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // The two checks above leave only times strictly between the first and last key, so a later
    // key is found and there is one before it to step back to.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& key) { return t < key.time; });
    auto previous = next - 1;
    // A flag has no values in between: it keeps the earlier key's value until the next key is
    // reached. Interpolated, it would flip halfway, where Advance's 0.5 threshold lies.
    if (curve.property == AnimatedProperty::Active)
        return previous->value;
    const float span = next->time - previous->time;
    if (span <= 0.0f)
        return next->value;
    const float t = (time - previous->time) / span;
    return previous->value + (next->value - previous->value) * t;
}

// ---------------------------------------------------------------------------------------------
// Controller and builder

const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
    // The pointer returned leads into the vector, so it holds only until another parameter is
    // added.
    for (const auto& parameter : parameters) {
        if (parameter.name == name)
            return &parameter;
    }
    return nullptr;
}

// State names count per layer, so two layers may use the same one. A layer out of range gives -1
// just as an unknown name does, which lets callers pass an unchecked layer and test only the
// result.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size()))
        return -1;
    const auto& states = layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// A controller starts with one layer, so there is a current layer, the last in the list, even when
// Layer is not called.
AnimatorControllerBuilder::AnimatorControllerBuilder() : controller_(std::make_shared<AnimatorController>()) {
    controller_->layers.push_back({"Base Layer", {}, {}, 0});
}

// The first definition of a name stays; a second is logged and dropped. The typed methods below
// come through here, so the rule covers them too.
AnimatorControllerBuilder& AnimatorControllerBuilder::Parameter(AnimatorParameter parameter) {
    if (controller_->FindParameter(parameter.name)) {
        Log::Error("Animator controller: parameter '" + parameter.name + "' is defined twice");
        return *this;
    }
    controller_->parameters.push_back(std::move(parameter));
    return *this;
}

// Bool, Int and Float differ in the type and the default field they fill. SetController copies the
// three defaults alike, and the type decides which one the animator reads.
AnimatorControllerBuilder& AnimatorControllerBuilder::Bool(std::string name, bool value) {
    AnimatorParameter parameter{std::move(name), AnimatorParameterType::Bool};
    parameter.defaultBool = value;
    return Parameter(std::move(parameter));
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Trigger(std::string name) {
    return Parameter({std::move(name), AnimatorParameterType::Trigger});
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Int(std::string name, int value) {
    AnimatorParameter parameter{std::move(name), AnimatorParameterType::Int};
    parameter.defaultInt = value;
    return Parameter(std::move(parameter));
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Float(std::string name, float value) {
    AnimatorParameter parameter{std::move(name), AnimatorParameterType::Float};
    parameter.defaultFloat = value;
    return Parameter(std::move(parameter));
}

// From here on State, DefaultState, Transition and AnyState work on the new layer, because they
// take the last one. A layer has to be finished before the next is begun.
AnimatorControllerBuilder& AnimatorControllerBuilder::Layer(std::string name) {
    controller_->layers.push_back({std::move(name), {}, {}, 0});
    return *this;
}

// The name has to be unique within the current layer, as transitions and Play find a state by
// name. The clip may be null: such a state plays nothing and counts as finished at once.
AnimatorControllerBuilder& AnimatorControllerBuilder::State(std::string name, AnimationClipPtr clip,
                                                            float speed) {
    const int layer = static_cast<int>(controller_->layers.size()) - 1;
    if (controller_->FindState(layer, name) >= 0) {
        Log::Error("Animator controller: state '" + name + "' is defined twice");
        return *this;
    }
    CurrentLayer().states.push_back({std::move(name), std::move(clip), speed, {}});
    return *this;
}

// Looks the name up right away, so the state must have been added before this call, unlike the
// ends of a transition. Without this call the layer keeps index 0, its first state.
AnimatorControllerBuilder& AnimatorControllerBuilder::DefaultState(std::string_view name) {
    const int layer = static_cast<int>(controller_->layers.size()) - 1;
    const int index = controller_->FindState(layer, name);
    if (index < 0)
        Log::Error("Animator controller: no state '" + std::string(name) + "' to make the default");
    else
        CurrentLayer().defaultState = index;
    return *this;
}

// Only notes the names; Build looks them up, so a transition may name states added later. The
// layer index is stored now because a later Layer call changes which layer is current.
AnimatorControllerBuilder& AnimatorControllerBuilder::Transition(std::string_view from, std::string_view to) {
    PendingTransition pending;
    pending.layer = static_cast<int>(controller_->layers.size()) - 1;
    pending.from = std::string(from);
    pending.to = std::string(to);
    // An empty source is how Build recognises an any-state transition, so one passed here has to
    // be turned away or it would apply to the whole layer.
    if (pending.from.empty()) {
        Log::Error("Animator controller: a transition to '" + pending.to + "' has no source state");
        pending.layer = -1;  // dropped at Build
    }
    // Added even when refused: the Condition and ExitTime calls chained after it change the last
    // entry, and would otherwise alter the transition before it.
    transitions_.push_back(std::move(pending));
    return *this;
}

// Leaves the source name empty, which Build takes as the mark for a transition that can start from
// the layer's other states.
AnimatorControllerBuilder& AnimatorControllerBuilder::AnyState(std::string_view to) {
    PendingTransition pending;
    pending.layer = static_cast<int>(controller_->layers.size()) - 1;
    pending.to = std::string(to);
    transitions_.push_back(std::move(pending));
    return *this;
}

// Adds to the transition begun last. Conditions on one transition must all hold together; for an
// alternative, add a second transition between the same states.
AnimatorControllerBuilder& AnimatorControllerBuilder::Condition(std::string_view parameter,
                                                                ConditionMode mode, float threshold) {
    if (transitions_.empty()) {
        Log::Error("Animator controller: condition on '" + std::string(parameter) +
                   "' before any transition");
        return *this;
    }
    transitions_.back().transition.conditions.push_back({std::string(parameter), mode, threshold});
    return *this;
}

// The threshold is ignored by this mode and by IfNot; the 0 only fills the field.
AnimatorControllerBuilder& AnimatorControllerBuilder::IfTrue(std::string_view parameter) {
    return Condition(parameter, ConditionMode::If, 0.0f);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::IfFalse(std::string_view parameter) {
    return Condition(parameter, ConditionMode::IfNot, 0.0f);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::Greater(std::string_view parameter, float threshold) {
    return Condition(parameter, ConditionMode::Greater, threshold);
}
AnimatorControllerBuilder& AnimatorControllerBuilder::Less(std::string_view parameter, float threshold) {
    return Condition(parameter, ConditionMode::Less, threshold);
}
// The int travels as a float and is cast back when it is tested, which is exact for values up to
// 16777216 on either side of zero.
AnimatorControllerBuilder& AnimatorControllerBuilder::Equals(std::string_view parameter, int value) {
    return Condition(parameter, ConditionMode::Equals, static_cast<float>(value));
}
AnimatorControllerBuilder& AnimatorControllerBuilder::NotEquals(std::string_view parameter, int value) {
    return Condition(parameter, ConditionMode::NotEquals, static_cast<float>(value));
}

// The time is counted in clip lengths: 0.5 is halfway through, and on a looping clip 2 is the end
// of the second round. A second call on the same transition replaces the first.
AnimatorControllerBuilder& AnimatorControllerBuilder::ExitTime(float normalizedTime) {
    if (transitions_.empty()) {
        Log::Error("Animator controller: exit time before any transition");
        return *this;
    }
    transitions_.back().transition.hasExitTime = true;
    transitions_.back().transition.exitTime = std::max(0.0f, normalizedTime);
    return *this;
}

// Turns the noted transitions into indices and hands out the finished controller. A transition
// that names an unknown state or a parameter of the wrong type is logged and left out, and the
// rest are still built. They keep the order they were added in, which Advance uses as their
// priority.
AnimatorControllerPtr AnimatorControllerBuilder::Build() {
    for (PendingTransition& pending : transitions_) {
        if (pending.layer < 0)
            continue;
        AnimatorTransition transition = pending.transition;
        const int to = controller_->FindState(pending.layer, pending.to);
        if (to < 0) {
            Log::Error("Animator controller: transition to unknown state '" + pending.to + "' left out");
            continue;
        }
        transition.destination = to;
        bool valid = true;
        for (const auto& condition : transition.conditions) {
            const AnimatorParameter* parameter = controller_->FindParameter(condition.parameter);
            const bool numeric =
                condition.mode == ConditionMode::Greater || condition.mode == ConditionMode::Less;
            const bool equality =
                condition.mode == ConditionMode::Equals || condition.mode == ConditionMode::NotEquals;
            // Greater and Less take a float or an int, Equals and NotEquals only an int, If and
            // IfNot a bool or a trigger. The null test comes first, as an unknown parameter has no
            // type to read.
            const bool fits =
                parameter && (numeric ? parameter->type == AnimatorParameterType::Float ||
                                            parameter->type == AnimatorParameterType::Int
                              : equality ? parameter->type == AnimatorParameterType::Int
                                         : parameter->type == AnimatorParameterType::Bool ||
                                               parameter->type == AnimatorParameterType::Trigger);
            if (!fits) {
                Log::Error("Animator controller: condition on unknown or unsuitable parameter '" +
                           condition.parameter + "'; transition to '" + pending.to + "' left out");
                // The loop goes on after a misfit, so one build logs the transition's other bad
                // conditions as well.
                valid = false;
            }
        }
        if (!valid)
            continue;
        // With neither a condition nor an exit time the transition would hold on the first frame
        // and the source state would hardly be seen. It waits for the end of the clip instead.
        if (transition.conditions.empty() && !transition.hasExitTime) {
            transition.hasExitTime = true;
            transition.exitTime = 1.0f;
        }
        AnimatorLayer& layer = controller_->layers[static_cast<std::size_t>(pending.layer)];
        if (pending.from.empty()) {
            layer.anyStateTransitions.push_back(std::move(transition));
            continue;
        }
        const int from = controller_->FindState(pending.layer, pending.from);
        if (from < 0) {
            Log::Error("Animator controller: transition from unknown state '" + pending.from + "' left out");
            continue;
        }
        layer.states[static_cast<std::size_t>(from)].transitions.push_back(std::move(transition));
    }
    transitions_.clear();
    // The builder lets go of what it built and starts on a fresh controller, again with its base
    // layer. Later calls on the builder therefore can't change a controller already in use.
    AnimatorControllerPtr built = controller_;
    controller_ = std::make_shared<AnimatorController>();
    controller_->layers.push_back({"Base Layer", {}, {}, 0});
    return built;
}

// ---------------------------------------------------------------------------------------------
// Animator

namespace {

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        default:
            return "trigger";
    }
}

// The values a frame's clips give one object, applied together: one slot per property, in the
// order of AnimatedProperty (the active flag as 1 or 0), and a bit for each slot given.
static_assert(
    static_cast<int>(AnimatedProperty::PositionY) == static_cast<int>(AnimatedProperty::PositionX) + 1 &&
        static_cast<int>(AnimatedProperty::ScaleZ) == static_cast<int>(AnimatedProperty::ScaleX) + 2 &&
        static_cast<int>(AnimatedProperty::RotationZ) == static_cast<int>(AnimatedProperty::RotationX) + 2 &&
        static_cast<int>(AnimatedProperty::ColorA) == static_cast<int>(AnimatedProperty::ColorR) + 3 &&
        static_cast<int>(AnimatedProperty::Custom) < 32,
    "a pose keeps one slot per property, channels of one kind side by side");
struct Pose {
    Pose() {}
    std::uint32_t given = 0;
    // Custom gives the array its size and so has no slot of its own. Set must not be called with
    // it; Advance keeps custom values in a separate list.
    float value[static_cast<int>(AnimatedProperty::Custom)] = {};

    void Set(AnimatedProperty property, float v) {
        value[static_cast<int>(property)] = v;
        given |= 1u << static_cast<int>(property);
    }
    bool Has(AnimatedProperty property) const { return (given >> static_cast<int>(property)) & 1u; }
    // Whether any of the `count` properties from `first` on was given.
    bool Any(AnimatedProperty first, int count) const {
        // Shifts the first property's bit down to bit 0 and masks the next ones. For the three
        // scale channels the mask is (1 << 3) - 1 = 7, which is right only while the channels are
        // neighbours in the enum.
        return (given >> static_cast<int>(first)) & ((1u << count) - 1u);
    }
    // A slot that was not given reads as 0, so check Has first to tell it from a real 0.
    float operator[](AnimatedProperty property) const { return value[static_cast<int>(property)]; }
};

// The lists of Advance's last call, used again (without their entries) so that a frame allocates
// none; a call made while another runs finds them taken and makes its own.
thread_local std::vector<std::pair<SceneObject*, Pose>> posesKept;
thread_local std::vector<std::pair<std::function<void(float)>*, float>> customsKept;

}  // namespace

// Starts over with the controller's defaults: parameter values set earlier are lost, even when the
// same controller is set again. A null controller leaves the animator without parameters or
// layers.
void Animator::SetController(AnimatorControllerPtr controller) {
    controller_ = std::move(controller);
    // The target cache knows a clip by its address, and a clip of the new controller could be
    // given the address of one just freed.
    targets_.clear();
    parameters_.clear();
    if (controller_) {
        for (const auto& parameter : controller_->parameters) {
            ParameterValue value;
            value.type = parameter.type;
            value.f = parameter.defaultFloat;
            value.i = parameter.defaultInt;
            value.b = parameter.defaultBool;
            parameters_[parameter.name] = value;
        }
    }
    ResetStates();
}

// Shares the lookup and its warnings with the const overload. Without as_const this would call
// itself without end. Dropping const from the result is allowed because the animator here isn't
// const.
Animator::ParameterValue* Animator::Find(std::string_view name, AnimatorParameterType type,
                                         const char* what) {
    return const_cast<ParameterValue*>(std::as_const(*this).Find(name, type, what));
}

// Both an unknown name and a wrong type log a warning and give null. The setters then change
// nothing, and the getters answer false or 0.
const Animator::ParameterValue* Animator::Find(std::string_view name, AnimatorParameterType type,
                                               const char* what) const {
    auto it = parameters_.find(name);
    const std::string owner = GetGameObject() ? GetGameObject()->GetName() : std::string("?");
    if (it == parameters_.end()) {
        Log::Warning("Animator on '" + owner + "': parameter '" + std::string(name) + "' does not exist (" +
                     what + ")");
        return nullptr;
    }
    if (it->second.type != type) {
        Log::Warning("Animator on '" + owner + "': parameter '" + std::string(name) + "' is a " +
                     TypeName(it->second.type) + ", not a " + TypeName(type));
        return nullptr;
    }
    return &it->second;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto* parameter = Find(name, AnimatorParameterType::Bool, "SetBool"))
        parameter->b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const auto* parameter = Find(name, AnimatorParameterType::Bool, "GetBool");
    return parameter && parameter->b;
}
// The trigger stays set until a transition that tests it is taken or ResetTrigger is called,
// however many frames that takes. Setting it twice before then counts once.
void Animator::SetTrigger(std::string_view name) {
    if (auto* parameter = Find(name, AnimatorParameterType::Trigger, "SetTrigger"))
        parameter->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto* parameter = Find(name, AnimatorParameterType::Trigger, "ResetTrigger"))
        parameter->b = false;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (auto* parameter = Find(name, AnimatorParameterType::Int, "SetInteger"))
        parameter->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const auto* parameter = Find(name, AnimatorParameterType::Int, "GetInteger");
    return parameter ? parameter->i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (auto* parameter = Find(name, AnimatorParameterType::Float, "SetFloat"))
        parameter->f = value;
}
float Animator::GetFloat(std::string_view name) const {
    const auto* parameter = Find(name, AnimatorParameterType::Float, "GetFloat");
    return parameter ? parameter->f : 0.0f;
}
// Asks about the name whatever its type, and logs nothing, so it can be used to avoid the warnings
// of Find.
bool Animator::HasParameter(std::string_view name) const {
    return parameters_.find(name) != parameters_.end();
}

std::string Animator::GetCurrentStateName(int layer) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size()))
        return {};
    const int state = layers_[static_cast<std::size_t>(layer)].state;
    const auto& states = controller_->layers[static_cast<std::size_t>(layer)].states;
    // A layer that has no state to play gives an empty name.
    if (state < 0 || state >= static_cast<int>(states.size()))
        return {};
    return states[static_cast<std::size_t>(state)].name;
}

bool Animator::IsInState(std::string_view name, int layer) const {
    return GetCurrentStateName(layer) == name;
}

// The layer must exist and have a state; GetNormalizedTime checks both for outside callers. The
// result goes past 1 because the clock isn't wrapped: a clip of length 2 at time 5 gives 2.5,
// halfway through the third round of a loop. A state with no clip, or one of length 0, counts as
// finished.
float Animator::NormalizedTime(int layer) const {
    const LayerState& current = layers_[static_cast<std::size_t>(layer)];
    const AnimatorState& state =
        controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(current.state)];
    const float length = state.clip ? state.clip->Length() : 0.0f;
    if (length <= 0.0f)
        return 1.0f;
    return current.time / length;
}

float Animator::GetNormalizedTime(int layer) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size()) ||
        layers_[static_cast<std::size_t>(layer)].state < 0)
        return 0.0f;
    return NormalizedTime(layer);
}

// Enters the state at once, with no regard to transitions, and restarts it if it is already
// playing. The start is given in clip lengths: 0.5 on a clip of length 2 starts at time 1. An
// unknown state or layer is logged and the current state plays on.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    const int index = controller_ ? controller_->FindState(layer, state) : -1;
    if (index < 0 || layer >= static_cast<int>(layers_.size())) {
        Log::Warning("Animator on '" + GetGameObject()->GetName() + "': no state '" + std::string(state) +
                     "' to play");
        return;
    }
    const auto& clip =
        controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(index)].clip;
    Enter(layer, index, normalizedTime * (clip ? clip->Length() : 0.0f));
}

// A second handler under the same name replaces the first. While a name has a handler, its events
// go there and not to the object's components.
void Animator::AddEventHandler(std::string name, EventHandler handler) {
    handlers_[std::move(name)] = std::move(handler);
}

void Animator::RemoveEventHandler(std::string_view name) {
    auto it = handlers_.find(name);
    if (it != handlers_.end())
        handlers_.erase(it);
}

// The name is matched with the one given to AddCustomCurve. Advance calls the setter with the
// sampled value after the frame's positions, scales, rotations and colours are written. A custom
// curve without a setter has no effect.
void Animator::BindFloat(std::string name, std::function<void(float)> setter) {
    floats_[std::move(name)] = std::move(setter);
}

// Puts the layers back to the start of their default states and leaves the parameters as they are.
// The clamp keeps the default index inside the layer's list; a layer without states isn't entered,
// and Advance passes over it while its state is negative.
void Animator::ResetStates() {
    layers_.clear();
    if (!controller_)
        return;
    layers_.resize(controller_->layers.size());
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const auto& layer = controller_->layers[i];
        if (!layer.states.empty())
            Enter(static_cast<int>(i),
                  std::clamp(layer.defaultState, 0, static_cast<int>(layer.states.size()) - 1), 0.0f);
    }
}

// Start times are in the clip's own time, not in clip lengths. At a start of 0 the cursor goes to
// -1, since FireEvents takes only events later than the cursor and would miss one at 0. The raised
// generation tells a running FireEvents or Advance that its state was changed.
void Animator::Enter(int layer, int state, float time) {
    LayerState& current = layers_[static_cast<std::size_t>(layer)];
    current.state = state;
    current.time = time;
    // Events at the start time (and after) are still to come.
    current.eventCursor = time > 0.0f ? time : -1.0f;
    ++generation_;
}

// A handler registered under the event's name takes it alone. Otherwise the object's components
// that can receive events are offered it, and a warning follows if none accepts.
void Animator::Dispatch(const AnimationEvent& event) {
    auto it = handlers_.find(event.function);
    if (it != handlers_.end()) {
        const EventHandler handler = it->second;  // a copy: the handler may remove itself
        handler(event);
        return;
    }
    bool taken = false;
    // The components are listed before the first is called, because a receiver may add or destroy
    // some while it runs.
    std::vector<Component*> components;
    for (const auto& component : GetGameObject()->AllComponents())
        components.push_back(component.get());
    for (Component* component : components) {
        if (component->IsDestroyed())
            continue;
        // The call stands left of the || so that a later receiver still gets the event after an
        // earlier one has accepted it.
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(component))
            taken = receiver->OnAnimationEvent(event) || taken;
    }
    if (!taken) {
        Log::Warning("Animator on '" + GetGameObject()->GetName() + "': animation event '" + event.function +
                     "' has no receiver");
    }
}

// Fires the events later than from and no later than to. Leaving out the start and taking in the
// end means an event on the border of two frames fires once, as the next frame starts from this
// one's end.
void Animator::FireEvents(int layer, float from, float to) {
    const LayerState& current = layers_[static_cast<std::size_t>(layer)];
    const AnimatorState& state =
        controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(current.state)];
    if (!state.clip || state.clip->Events().empty() || to <= from)
        return;
    const AnimationClipPtr clip = state.clip;  // kept alive while handlers run
    // Compared after each handler: if it changed a state or switched the animator off, the
    // remaining events belong to something no longer playing and are dropped.
    const long generation = generation_;
    const float length = clip->Length();
    constexpr int kMaxEventsPerFrame = 1000;
    int fired = 0;
    // The clock of a clip that doesn't loop runs on past its end, but its events have one time
    // each and so come up once. A length of 0 also goes this way, as the cycles below divide by
    // it.
    if (!clip->Loop() || length <= 0.0f) {
        for (const AnimationEvent& event : clip->Events()) {
            if (event.time > from && event.time <= to) {
                Dispatch(event);
                if (generation != generation_ || !IsActiveAndEnabled())
                    return;
            }
        }
        return;
    }
    // Goes through the rounds the step touches. With length 2, an event at 0.5 and a step from 1.8
    // to 4.6, these are rounds 0 to 2; the event falls at 0.5, 2.5 and 4.5, and the last two fire.
    // The max turns the -1 cursor of a fresh state into round 0.
    const int firstCycle = static_cast<int>(std::floor(std::max(from, 0.0f) / length));
    const int lastCycle = static_cast<int>(std::floor(to / length));
    for (int cycle = firstCycle; cycle <= lastCycle && fired < kMaxEventsPerFrame; ++cycle) {
        for (const AnimationEvent& event : clip->Events()) {
            const float at = static_cast<float>(cycle) * length + event.time;
            if (at > from && at <= to) {
                Dispatch(event);
                // The count is a ceiling for a long step over a very short clip, which could
                // otherwise go round an enormous number of times in one frame.
                if (++fired >= kMaxEventsPerFrame || generation != generation_ || !IsActiveAndEnabled())
                    return;
            }
        }
    }
}

// Only tests and changes nothing, so several transitions can look at the same trigger;
// ConsumeTriggers clears it once one of them is chosen.
bool Animator::ConditionsHold(const AnimatorTransition& transition, float normalizedTime) const {
    // The time isn't wrapped, so an exit time of 0.75 on a looping clip stays met in later rounds:
    // 1.2 passes too.
    if (transition.hasExitTime && normalizedTime < transition.exitTime)
        return false;
    for (const auto& condition : transition.conditions) {
        auto it = parameters_.find(condition.parameter);
        if (it == parameters_.end())
            return false;
        const ParameterValue& value = it->second;
        // Lets Greater and Less work on ints and floats alike; the equality modes compare the int
        // itself.
        const float number =
            value.type == AnimatorParameterType::Float ? value.f : static_cast<float>(value.i);
        bool holds = false;
        switch (condition.mode) {
            case ConditionMode::If:
                holds = value.b;
                break;
            case ConditionMode::IfNot:
                holds = !value.b;
                break;
            case ConditionMode::Greater:
                holds = number > condition.threshold;
                break;
            case ConditionMode::Less:
                holds = number < condition.threshold;
                break;
            case ConditionMode::Equals:
                holds = value.i == static_cast<int>(condition.threshold);
                break;
            case ConditionMode::NotEquals:
                holds = value.i != static_cast<int>(condition.threshold);
                break;
        }
        if (!holds)
            return false;
    }
    return true;
}

// Clears just the triggers the chosen transition tests. Others stay set and can start a later
// transition.
void Animator::ConsumeTriggers(const AnimatorTransition& transition) {
    for (const auto& condition : transition.conditions) {
        auto it = parameters_.find(condition.parameter);
        if (it != parameters_.end() && it->second.type == AnimatorParameterType::Trigger)
            it->second.b = false;
    }
}

// Plays one step: the layers first, gathering values, then the objects. Where two layers move the
// same property of an object, the later layer's value replaces the earlier one's; nothing is
// blended.
void Animator::Advance(float dt) {
    if (!controller_ || layers_.empty())
        return;
    // A negative step counts as 0, so a negative speed stops the clips instead of running them
    // backwards.
    const float step = std::max(0.0f, dt * speed_);
    // The pose of each object the clips move, in the order of the objects' addresses (the order
    // they are applied in); few objects, so a short list.
    std::vector<std::pair<SceneObject*, Pose>> poses = std::move(posesKept);
    poses.clear();
    // Finds the object's pose or inserts an empty one at its place in the sorted list. The
    // reference holds only until the next insertion, which may move the entries.
    auto poseOf = [&poses](SceneObject* target) -> Pose& {
        auto at = std::lower_bound(poses.begin(), poses.end(), target,
                                   [](const auto& entry, SceneObject* key) { return entry.first < key; });
        if (at == poses.end() || at->first != target) {
            at = poses.emplace(at);
            at->first = target;
        }
        return at->second;
    };
    std::vector<std::pair<std::function<void(float)>*, float>> customs = std::move(customsKept);
    customs.clear();
    SceneObject* self = GetGameObject();

    for (std::size_t l = 0; l < layers_.size(); ++l) {
        const int layer = static_cast<int>(l);
        if (layers_[l].state < 0)
            continue;
        // Advance and fire the events passed.
        {
            LayerState& current = layers_[l];
            const AnimatorState& state =
                controller_->layers[l].states[static_cast<std::size_t>(current.state)];
            current.time += step * std::max(0.0f, state.speed);
            const float from = current.eventCursor;
            const float to = current.time;
            // The cursor moves before the events fire. If a handler enters a new state, the cursor
            // Enter sets must stand, and writing it afterwards would overwrite that.
            current.eventCursor = to;
            const long generation = generation_;
            FireEvents(layer, from, to);
            // A handler may have switched the animator off or taken its controller away. The step
            // ends here, and what earlier layers gathered isn't written.
            if (!IsActiveAndEnabled() || !controller_)
                return;
            // The counter is shared by the layers, so a handler that enters a state in another
            // layer also makes this one go without transitions and pose for the frame.
            if (generation != generation_)
                continue;  // a handler changed the state; it is applied next frame
        }
        // Transitions: any state first, then the state's own.
        {
            const LayerState& current = layers_[l];
            const AnimatorLayer& definition = controller_->layers[l];
            const float normalized = NormalizedTime(layer);
            const AnimatorTransition* taken = nullptr;
            for (const auto& transition : definition.anyStateTransitions) {
                // The first transition that holds wins. One that leads to the state already
                // playing is passed over, or a condition that stays true would restart it frame
                // after frame. A state's own transitions may lead back to itself.
                if (transition.destination != current.state && ConditionsHold(transition, normalized)) {
                    taken = &transition;
                    break;
                }
            }
            if (!taken) {
                for (const auto& transition :
                     definition.states[static_cast<std::size_t>(current.state)].transitions) {
                    if (ConditionsHold(transition, normalized)) {
                        taken = &transition;
                        break;
                    }
                }
            }
            if (taken) {
                // Clears triggers only for the transition taken, so one that was merely tested can
                // still be used by later layers.
                ConsumeTriggers(*taken);
                // The new state starts at 0 and is sampled below in this same frame, so the old
                // state's pose isn't gathered again. Its own transitions are looked at next frame
                // at the earliest.
                Enter(layer, taken->destination, 0.0f);
            }
        }
        // The pose of the state now playing.
        const LayerState& current = layers_[l];
        // Looked up again, since a transition may just have changed the state.
        const AnimatorState& state = controller_->layers[l].states[static_cast<std::size_t>(current.state)];
        if (!state.clip)
            continue;
        const float length = state.clip->Length();
        float time = current.time;
        // Only this copy is wrapped or held at the end; the layer's clock runs on for events and
        // exit times. At time 5 a clip of length 2 is sampled at 1 if it loops and at 2 if it
        // doesn't.
        if (state.clip->Loop() && length > 0.0f)
            time = std::fmod(time, length);
        else
            time = std::min(time, length);
        const std::vector<SceneObject*>& targets = TargetsOf(l, *state.clip);
        const auto& curves = state.clip->Curves();
        for (std::size_t c = 0; c < curves.size(); ++c) {
            const AnimationClip::Curve& curve = curves[c];
            // The targets stand in the order of the curves, so one index serves both. A null entry
            // is a path that led to no object.
            SceneObject* target = targets[c];
            if (!target)
                continue;
            const float value = AnimationClip::Sample(curve, time);
            Pose& pose = poseOf(target);
            switch (curve.property) {
                case AnimatedProperty::Active:
                    pose.Set(curve.property, value >= 0.5f ? 1.0f : 0.0f);
                    break;
                case AnimatedProperty::Custom: {
                    // A custom curve's path must lead to an object too, or the check above skips
                    // it before its setter is looked up.
                    auto it = floats_.find(curve.customName);
                    if (it != floats_.end())
                        customs.emplace_back(&it->second, value);
                    break;
                }
                default:  // a position, scale, rotation or colour channel, or the alpha
                    // Layers come in order, so a value set here replaces what an earlier layer
                    // gave the same property.
                    pose.Set(curve.property, value);
                    break;
            }
        }
    }

    using P = AnimatedProperty;
    for (auto& [target, pose] : poses) {
        Transform& transform = target->GetTransform();
        if (pose.Any(P::PositionX, 3)) {
            // On a rectangle x and y are the anchored position, while z has no place there and
            // goes to the transform. An axis the clips don't give keeps its present value.
            if (auto* rect = target->GetComponent<RectTransform>()) {
                glm::vec2 anchored = rect->AnchoredPosition();
                if (pose.Has(P::PositionX))
                    anchored.x = pose[P::PositionX];
                if (pose.Has(P::PositionY))
                    anchored.y = pose[P::PositionY];
                rect->SetAnchoredPosition(anchored);
                if (pose.Has(P::PositionZ)) {
                    // Read after the anchored position is set, so that writing z puts back the x
                    // and y that now apply.
                    glm::vec3 local = transform.LocalPosition();
                    local.z = pose[P::PositionZ];
                    transform.SetLocalPosition(local);
                }
            } else {
                glm::vec3 local = transform.LocalPosition();
                for (int i = 0; i < 3; ++i) {
                    const auto property = static_cast<P>(static_cast<int>(P::PositionX) + i);
                    if (pose.Has(property))
                        local[i] = pose[property];
                }
                transform.SetLocalPosition(local);
            }
        }
        if (pose.Any(P::ScaleX, 3)) {
            glm::vec3 scale = transform.LocalScale();
            for (int i = 0; i < 3; ++i) {
                const auto property = static_cast<P>(static_cast<int>(P::ScaleX) + i);
                if (pose.Has(property))
                    scale[i] = pose[property];
            }
            transform.SetLocalScale(scale);
        }
        if (pose.Any(P::RotationX, 3)) {
            // The angles written last time stand for the rotation while nothing else turned it:
            // no round trip through the quaternion, and nothing to write when they stay.
            WrittenRotation* written = FindWrittenRotation(target);
            // The transform knows whether its rotation still comes from the same angles without
            // working it out; if not, it is compared with the one those angles give.
            const bool unturned =
                written && (transform.RotationFromEuler(written->euler) ||
                            Transform::FromEuler(written->euler) == transform.LocalRotation());
            // Different angles can give the same rotation, so angles read back from the transform
            // may not be those written. An axis the clip leaves alone would then jump, which is
            // why the remembered angles are preferred.
            glm::vec3 euler = unturned ? written->euler : transform.LocalEulerAngles();
            for (int i = 0; i < 3; ++i) {
                const auto property = static_cast<P>(static_cast<int>(P::RotationX) + i);
                if (pose.Has(property))
                    euler[i] = pose[property];
            }
            // When something else turned the object, the angles are written even if they equal the
            // remembered ones, as the transform no longer has them.
            if (!unturned || euler != written->euler) {
                transform.SetLocalEulerAngles(euler);
                // A record may exist already although the object was turned since; it is then
                // reused, which keeps one record per object.
                if (!written)
                    written = &rotations_.emplace_back();
                *written = {target, euler};
            }
        }
        const bool colored = pose.Any(P::ColorR, 4);
        const bool faded = pose.Has(P::Alpha);
        // The component is looked up only when a colour or alpha was given.
        Graphic* graphic = colored || faded ? target->GetComponent<Graphic>() : nullptr;
        if (graphic && colored) {
            Color color = graphic->GetColor();
            // In the order of the colour properties, so the loop's index picks the same channel in
            // both.
            float* channels[4] = {&color.r, &color.g, &color.b, &color.a};
            for (int i = 0; i < 4; ++i) {
                const auto property = static_cast<P>(static_cast<int>(P::ColorR) + i);
                if (pose.Has(property))
                    *channels[i] = pose[property];
            }
            graphic->SetColor(color);
        }
        if (faded) {
            // Alpha goes to the object's group if it has one, and to its graphic otherwise. It
            // comes after the colour, so on a graphic it has the last word over the colour's own
            // alpha channel.
            if (auto* group = target->GetComponent<CanvasGroup>())
                group->SetAlpha(pose[P::Alpha]);
            else if (graphic)
                graphic->SetAlpha(pose[P::Alpha]);
        }
    }
    for (auto& [setter, value] : customs)
        (*setter)(value);
    // Active flags last: switching an object off may switch this animator off.
    for (auto& [target, pose] : poses) {
        if (pose.Has(P::Active) && target != self)
            target->SetActive(pose[P::Active] != 0.0f);
    }
    // The animator's own object comes after the others, so their flags are already written if this
    // switches the animator off.
    for (auto& [target, pose] : poses) {
        if (pose.Has(P::Active) && target == self)
            target->SetActive(pose[P::Active] != 0.0f);
    }
    posesKept = std::move(poses);
    customsKept = std::move(customs);
}

// Resolving paths means searching the object tree, so the result is kept per layer. It is worked
// out again when the layer plays another clip, the clip has a different number of curves or the
// engine's structure version has moved.
const std::vector<SceneObject*>& Animator::TargetsOf(std::size_t layer, const AnimationClip& clip) {
    if (targets_.size() <= layer)
        targets_.resize(layer + 1);
    ClipTargets& kept = targets_[layer];
    SceneObject* self = GetGameObject();
    const std::uint64_t structure = self->GetEngine().StructureVersion();
    const auto& curves = clip.Curves();
    if (kept.clip == &clip && kept.objects.size() == curves.size() && kept.structure == structure)
        return kept.objects;
    kept.clip = &clip;
    kept.structure = structure;
    kept.objects.clear();
    // An empty path means the animator's own object. A path that isn't found still takes an entry,
    // or the later ones would no longer match their curves.
    for (const auto& curve : curves)
        kept.objects.push_back(curve.path.empty() ? self : self->FindChild(curve.path));
    return kept.objects;
}

// The pointer holds only until a record is added, which may move the list.
Animator::WrittenRotation* Animator::FindWrittenRotation(const SceneObject* target) {
    for (WrittenRotation& written : rotations_) {
        if (written.target == target)
            return &written;
    }
    return nullptr;
}

// The search keeps an animator from being listed twice and so advanced twice a frame. Switching on
// starts the states from the beginning but keeps the parameter values.
void Animator::OnEnable() {
    auto& animators = Engine::Current().Subsystem<AnimatorSystem>().animators_;
    if (std::find(animators.begin(), animators.end(), this) == animators.end())
        animators.push_back(this);
    ResetStates();
}

void Animator::OnDisable() {
    // Asks for the system by pointer and copes with there being none, in which case there is no
    // list to leave.
    if (auto* system = Engine::Current().GetSubsystem<AnimatorSystem>()) {
        auto& animators = system->animators_;
        animators.erase(std::remove(animators.begin(), animators.end(), this), animators.end());
        // Tells a pass under way that its own copy of the list may now hold animators that have
        // left.
        ++system->removals_;
    }
    // The objects it turned may go with it; their angles are read again next time.
    rotations_.clear();
}

void AnimatorSystem::OnAfterUpdate() {
    // The animators registered when the pass starts; one switched on during it starts next frame.
    std::vector<Animator*> animators = std::move(pass_);
    // Goes over a copy, because events fired on the way may switch animators on or off and so
    // change the registered list. The copy uses the last pass's storage, handed back at the end.
    animators.assign(animators_.begin(), animators_.end());
    // While this number stands, no animator has left and the search below is skipped. Once it
    // moves, a pointer is looked for among the registered ones before it is used, as its animator
    // may be gone.
    const std::uint64_t removals = removals_;
    for (Animator* animator : animators) {
        // Still registered: an earlier animator's event may have switched this one off.
        if (removals_ != removals &&
            std::find(animators_.begin(), animators_.end(), animator) == animators_.end())
            continue;
        if (!animator->IsActiveAndEnabled())
            continue;
        // The clock is chosen per animator, so animators in one pass may move by different steps.
        const float dt = animator->UpdateMode() == AnimatorUpdateMode::UnscaledTime
                             ? Time::UnscaledDeltaTime()
                             : Time::DeltaTime();
        animator->Advance(dt);
    }
    pass_ = std::move(animators);
}

}  // namespace platform
