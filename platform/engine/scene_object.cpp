/*
 * Maintains the tree of named scene objects, passes component requests on to the engine, and
 * records what a suspended routine is waiting for. An object is owned through a unique_ptr in its
 * parent's children or, without a parent, in the engine's roots, and reparenting moves that
 * pointer. Active state runs downwards: SetActive and SetParent call RefreshActive, which informs
 * the engine about the components and then descends into the children. Destruction, delayed calls
 * and routines are handed to the engine, so most component methods check engine_ first. Each
 * co_await in a routine fills wait fields in its promise.
 */
#include "platform/engine/scene_object.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace platform {

SceneObject::SceneObject(Engine* engine, std::string name) : engine_(engine), name_(std::move(name)) {}

// Clearing by hand sets the order. Members are otherwise destroyed in reverse order of
// declaration, so the transform and components would go before the children. Here the transform
// and life token still exist while both lists are emptied.
SceneObject::~SceneObject() {
    // Children before components, so that nothing below still points at this object.
    children_.clear();
    components_.clear();
}

void SceneObject::SetName(std::string name) {
    name_ = std::move(name);
    // Reparenting, reordering and attaching raise the same counter, so a reader can compare it to
    // notice a change of names or structure.
    ++engine_->structureVersion_;
}

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    return Engine::Current().CreateObject(std::move(name), parent);
}

void SceneObject::Destroy(SceneObject* object, float delay) {
    if (!object)
        return;
    Engine& engine = *object->engine_;
    if (delay > 0.0f) {
        // The object may be destroyed by another route before the delay ends, so the call holds a
        // weak reference and does nothing if it is gone. It has no owning component, and the
        // interval of -1 marks a single call.
        Weak<SceneObject> weak(object);
        engine.AddInvoke(
            nullptr,
            [weak, &engine] {
                if (SceneObject* alive = weak.Get())
                    engine.QueueDestroy(alive);
            },
            delay, -1.0f);
        return;
    }
    engine.QueueDestroy(object);
}

void SceneObject::Destroy(Component* component) {
    if (component && component->engine_)
        component->engine_->QueueDestroy(component);
}

void SceneObject::DontDestroyOnLoad(SceneObject* object) {
    if (!object)
        return;
    if (object->parent_) {
        Log::Warning("DontDestroyOnLoad only keeps root objects; '" + object->name_ + "' has a parent");
    }
    // The flag is stored even for a child, but IsPersistent() reads only the topmost object's
    // flag, so it has no effect until this object becomes a root itself.
    object->persistent_ = true;
}

bool SceneObject::IsPersistent() const {
    const SceneObject* root = this;
    while (root->parent_)
        root = root->parent_;
    return root->persistent_;
}

// Without a current engine nothing is visited. The walk iterates directly over the children
// vectors, so `visit` must not add, remove or reorder children in a list being walked.
void SceneObject::ForEachLoaded(const std::function<void(SceneObject*)>& visit) {
    if (!Engine::HasCurrent())
        return;
    std::function<void(SceneObject*)> walk = [&](SceneObject* object) {
        // Returning before the recursion hides the whole subtree of an object queued for
        // destruction, even where a descendant has no such mark itself.
        if (object->destroyQueued_)
            return;
        visit(object);
        for (const auto& child : object->children_)
            walk(child.get());
    };
    for (SceneObject* root : Engine::Current().Roots())
        walk(root);
}

SceneObject* SceneObject::Find(std::string_view name) {
    SceneObject* found = nullptr;
    ForEachLoaded([&](SceneObject* object) {
        // The walk cannot be stopped early, so the test of `found` keeps the first match in tree
        // order. Without it the last match would win.
        if (!found && object->activeInHierarchy_ && object->name_ == name)
            found = object;
    });
    return found;
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    ForEachLoaded([&](SceneObject* object) {
        if (!found && object->activeInHierarchy_ && object->tag_ == tag)
            found = object;
    });
    return found;
}

std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> found;
    ForEachLoaded([&](SceneObject* object) {
        if (object->activeInHierarchy_ && object->tag_ == tag)
            found.push_back(object);
    });
    return found;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Recomputes the effective state from the parent's state and this object's own switch. If the
// result is unchanged the subtree needs no update: switching on a child of an inactive parent sets
// activeSelf_ but still gives false here, so nothing below is touched.
void SceneObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_)
        return;
    activeInHierarchy_ = now;
    if (!now)
        engine_->StopRoutinesOf(this);
    // Both loops use an index and read size() again on each pass, so an element appended during a
    // call cannot leave them with a dangling iterator.
    for (std::size_t i = 0; i < components_.size(); ++i)
        engine_->UpdateEnabledState(components_[i].get());
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->RefreshActive(activeInHierarchy_);
}

std::vector<std::unique_ptr<SceneObject>>& SceneObject::SiblingList() {
    return parent_ ? parent_->children_ : engine_->roots_;
}

std::size_t SceneObject::SiblingCount() const {
    return parent_ ? parent_->children_.size() : engine_->roots_.size();
}

// The search starts at the parent, so an object is not its own descendant. SetParent therefore
// tests for `this` separately before using it to rule out cycles.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* at = parent_; at; at = at->parent_) {
        if (at == ancestor)
            return true;
    }
    return false;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    if (parent == this || (parent && parent->IsChildOf(this))) {
        Log::Error("SetParent: '" + name_ + "' cannot become a child of itself or of its descendant");
        return;
    }
    // World values must be read before the move, because afterwards the same calls would resolve
    // against the new parent.
    const glm::vec3 position = transform_.Position();
    const glm::quat rotation = transform_.Rotation();
    const glm::vec3 scale = transform_.LossyScale();

    auto& from = SiblingList();
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& owned) { return owned.get() == this; });
    if (it == from.end())
        return;
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    parent_ = parent;
    SiblingList().push_back(std::move(self));
    ++engine_->structureVersion_;
    transform_.Changed();  // its world values now come from the new parent

    if (worldPositionStays) {
        transform_.SetPosition(position);
        transform_.SetRotation(rotation);
        const glm::vec3 parentScale = parent_ ? parent_->GetTransform().LossyScale() : glm::vec3(1.0f);
        // A world scale of 2 under a parent scale of 4 becomes a local 0.5. The floor of 1e-6
        // prevents division by zero under a parent flattened to zero scale.
        transform_.SetLocalScale(scale / glm::max(parentScale, glm::vec3(1e-6f)));
    }
    // The object's own switch is untouched, but its effective state can differ under the new
    // parent.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

SceneObject* SceneObject::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

std::vector<SceneObject*> SceneObject::Children() const {
    std::vector<SceneObject*> out;
    out.reserve(children_.size());
    for (const auto& child : children_)
        out.push_back(child.get());
    return out;
}

int SceneObject::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : engine_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this)
            return static_cast<int>(i);
    }
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    const int from = GetSiblingIndex();
    if (from < 0)
        return;
    // Out-of-range indices go to the nearest end. The list cannot be empty here, since this object
    // was just found in it.
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to)
        return;
    std::unique_ptr<SceneObject> self = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    // `to` is the final position, counted after the removal: moving A from 0 to 2 in A B C D gives
    // B C A D.
    list.insert(list.begin() + to, std::move(self));
    ++engine_->structureVersion_;
}

// Takes one name per pass: "Panel/Title" finds the child Panel, then Title below it. The first
// sibling with a matching name is followed without backtracking, so a second Panel is not
// searched. An empty path gives null, and children queued for destruction can still be found.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& child : at->children_) {
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        }
        if (!next)
            return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<SceneObject*>(at);
}

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The back pointer and ownership are in place before the engine is told about the component.
    raw->object_ = this;
    components_.push_back(std::move(component));
    ++engine_->structureVersion_;
    engine_->RegisterComponent(raw);
    // The component is still owned and registered, so the returned pointer is valid, but its
    // enabled state is not applied.
    if (destroyQueued_) {
        Log::Warning("AddComponent on '" + name_ + "', which is being destroyed");
        return raw;
    }
    engine_->UpdateEnabledState(raw);
    return raw;
}

// ---------------------------------------------------------------------------------------------
// Component

Transform& Component::GetTransform() const {
    return object_->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // The value is kept even without an engine; Attach applies it later through
    // UpdateEnabledState.
    enabled_ = enabled;
    if (engine_)
        engine_->UpdateEnabledState(this);
}

bool Component::IsActiveAndEnabled() const {
    return !destroyed_ && enabled_ && object_ && object_->IsActiveInHierarchy();
}

void Component::Invoke(std::function<void()> call, float seconds) {
    if (engine_ && !destroyed_)
        engine_->AddInvoke(this, std::move(call), seconds, -1.0f);
}

void Component::InvokeRepeating(std::function<void()> call, float seconds, float interval) {
    // Invoke passes -1 for a single call, so a negative interval is raised to 0 to remain a
    // repeating one.
    if (engine_ && !destroyed_)
        engine_->AddInvoke(this, std::move(call), seconds, std::max(0.0f, interval));
}

void Component::CancelInvoke() {
    if (engine_)
        engine_->CancelInvokes(this);
}

bool Component::IsInvoking() const {
    return engine_ && engine_->HasInvokes(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!engine_) {
        Log::Error("StartRoutine on a component that is not attached to an object");
        return {};
    }
    return engine_->StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (engine_)
        engine_->StopRoutine(handle);
}

void Component::StopAllRoutines() {
    if (engine_)
        engine_->StopRoutines(this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return engine_ && engine_->IsRoutineRunning(handle);
}

// ---------------------------------------------------------------------------------------------
// Routine waits

void Routine::promise_type::unhandled_exception() {
    // This runs while the exception is being handled, so a bare throw raises it again to find its
    // type. Both handlers swallow it, which ends only this routine and keeps the exception from
    // reaching whoever resumed it.
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Error(std::string("A routine ended with an exception: ") + error.what());
    } catch (...) {
        Log::Error("A routine ended with an unknown exception");
    }
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSeconds wait) {
    waitKind = WaitKind::ScaledTime;
    // At time 10 a wait of 2 wakes at 12, and a negative wait counts as 0. `owner` must be set
    // before the routine reaches its first wait.
    wakeAt = owner->engine_->TimeValues().time + std::max(0.0f, wait.seconds);
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime wait) {
    waitKind = WaitKind::RealTime;
    // wakeAt is shared with scaled waits, so waitKind must tell which clock it belongs to.
    wakeAt = owner->engine_->TimeValues().unscaledTime + std::max(0.0f, wait.seconds);
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
    waitKind = WaitKind::Frame;
    wakeFrame = owner->engine_->TimeValues().frameCount + 1;
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil wait) {
    waitKind = WaitKind::Condition;
    condition = std::move(wait.condition);
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitWhile wait) {
    waitKind = WaitKind::Condition;
    auto inner = std::move(wait.condition);
    // Inverts the test so that WaitWhile shares the Condition kind with WaitUntil. An empty
    // function counts as already satisfied and does not block.
    condition = [inner] { return !inner || !inner(); };
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(RoutineHandle handle) {
    waitKind = WaitKind::OtherRoutine;
    other = handle;
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(Routine&& nested) {
    // Release() takes the coroutine handle out of the temporary, and the engine starts it under
    // the same owner. An empty routine leaves a default handle to wait on.
    auto handle = nested.Release();
    waitKind = WaitKind::OtherRoutine;
    other = handle ? owner->engine_->StartHandle(owner, handle) : RoutineHandle{};
    // Starting the nested routine reset nothing of ours; keep waiting for it.
    waitKind = WaitKind::OtherRoutine;
    return {};
}

}  // namespace platform
