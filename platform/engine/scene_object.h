#pragma once
// A named object of the scene: a transform, an ordered list of children (sibling order is draw
// order for the UI: later siblings over earlier ones) and components. Objects are owned by the
// engine (roots) or by their parent; code holds plain pointers, or Weak<SceneObject> when the
// object may be destroyed first. Destruction is deferred to the end of the frame.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/transform.h"

namespace platform {

class Engine;

class SceneObject {
  public:
    // Creates an active object under `parent` (or at the root of the active scene) in the
    // current engine.
    static SceneObject* Create(std::string name = "SceneObject", SceneObject* parent = nullptr);
    // Destroys the object and its children at the end of the frame (after `delay` scaled seconds).
    static void Destroy(SceneObject* object, float delay = 0.0f);
    static void Destroy(Component* component);
    // Keeps a root object alive across scene loads (its children go with it).
    static void DontDestroyOnLoad(SceneObject* object);

    // Lookups among loaded objects. Find and the tag lookups see active objects only.
    static SceneObject* Find(std::string_view name);
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& GetName() const { return name_; }
    void SetName(std::string name);
    const std::string& GetTag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool IsActiveSelf() const { return activeSelf_; }
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Hierarchy. SetParent(nullptr) makes it a root of the active scene.
    SceneObject* GetParent() const { return parent_; }
    void SetParent(SceneObject* parent, bool worldPositionStays = false);
    std::size_t GetChildCount() const { return children_.size(); }
    SceneObject* GetChild(std::size_t index) const;
    std::vector<SceneObject*> Children() const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingCount()) - 1); }
    // A descendant by path of names ("Panel/Title"), inactive ones included.
    SceneObject* FindChild(std::string_view path) const;
    bool IsChildOf(const SceneObject* ancestor) const;

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth-first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& AllComponents() const { return components_; }

    // Calls `visit` for every loaded object (roots in order, then depth-first), active or not.
    static void ForEachLoaded(const std::function<void(SceneObject*)>& visit);

    bool IsDestroyQueued() const { return destroyQueued_; }
    bool IsPersistent() const;
    // The build index of the scene the object was created in (-1 before any scene was loaded).
    int SceneIndex() const { return sceneIndex_; }
    Engine& GetEngine() const { return *engine_; }
    std::weak_ptr<const bool> LifeToken() const { return alive_; }

  private:
    friend class Engine;
    friend class Transform;
    SceneObject(Engine* engine, std::string name);

    Component* Attach(std::unique_ptr<Component> component);
    std::size_t SiblingCount() const;
    std::vector<std::unique_ptr<SceneObject>>& SiblingList();
    void RefreshActive(bool parentActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    bool persistent_ = false;
    int sceneIndex_ = -1;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{this};
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->kind_ = detail::ComponentKind<T>();
    return static_cast<T*>(Attach(std::move(component)));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& component : components_) {
        if (component->IsDestroyed())
            continue;
        if (auto* typed = ComponentAs<T>(component.get()))
            return typed;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& component : components_) {
        if (component->IsDestroyed())
            continue;
        if (auto* typed = ComponentAs<T>(component.get()))
            out.push_back(typed);
    }
    return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_)
        return;
    for (const auto& component : components_) {
        if (component->IsDestroyed())
            continue;
        if (auto* typed = ComponentAs<T>(component.get())) {
            out.push_back(typed);
            if (firstOnly)
                return;
        }
    }
    for (const auto& child : children_) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
std::vector<T*> SceneObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    ForEachLoaded([&](SceneObject* object) {
        if (!includeInactive && !object->IsActiveInHierarchy())
            return;
        for (const auto& component : object->components_) {
            if (component->IsDestroyed())
                continue;
            if (auto* typed = ComponentAs<T>(component.get()))
                out.push_back(typed);
        }
    });
    return out;
}

template <class T>
T* SceneObject::FindObjectOfType(bool includeInactive) {
    const std::vector<T*> all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* at = this; at; at = at->parent_) {
        if (T* found = at->GetComponent<T>())
            return found;
    }
    return nullptr;
}

}  // namespace platform
