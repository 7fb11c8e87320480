#pragma once
// The base of scene components that must exist once for the whole run. Instance finds the one
// in the loaded scenes, or creates a kept-alive object "(singleton) <type>" carrying it. Once the
// instance has been destroyed (the app is quitting) no new one is made.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

template <class T>
class Singleton : public platform::Component {
  public:
    // The single instance, or null after it was destroyed or when no engine runs.
    static T* Instance();

    static inline T* _instance = nullptr;
    // Guards the creation; recursive, so a component that asks for its own instance while it
    // is being created does not lock itself out.
    static inline std::recursive_mutex _lock;
    static inline bool applicationIsQuitting = false;

    // The type's readable name ("VersionTrackerFromFile").
    static std::string TypeName();

  protected:
    // Derived classes that override OnDestroy call this one too.
    void OnDestroy() override {
        if (_instance == static_cast<void*>(this)) {
            _instance = nullptr;
            applicationIsQuitting = true;
        }
    }
};

template <class T>
std::string Singleton<T>::TypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(T).name());
}

template <class T>
T* Singleton<T>::Instance() {
    if (applicationIsQuitting) {
        platform::Log::Warning(
            "[Singleton] Instance '" + TypeName() +
            "' already destroyed on application quit. Won't create again - returning null.");
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (_instance)
        return _instance;
    if (!platform::Engine::HasCurrent()) {
        platform::Log::Error("[Singleton] No engine is running, so no '" + TypeName() +
                             "' can be found or made");
        return nullptr;
    }
    const std::vector<T*> found = platform::SceneObject::FindObjectsOfType<T>();
    if (!found.empty()) {
        _instance = found.front();
        if (found.size() > 1) {
            platform::Log::Error(
                "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                "Reopenning "
                "the scene might fix it.");
            return _instance;
        }
        platform::Log::Info("[Singleton] Using instance already created: " +
                            _instance->GetGameObject()->GetName());
        return _instance;
    }
    platform::SceneObject* object = platform::SceneObject::Create("(singleton) " + TypeName());
    T* made = object->AddComponent<T>();
    platform::SceneObject::DontDestroyOnLoad(object);
    if (!_instance)
        _instance = made;
    platform::Log::Info("[Singleton] An instance of " + TypeName() + " is needed in the scene, so '" +
                        object->GetName() + "' was created and is kept across scene loads.");
    return _instance;
}
