#pragma once
// The run-long objects of the account (the services manager, the sign-in manager, the remote
// configuration, the request queue, the news): the one found among the loaded objects, or one
// made on a new object, kept across scene loads either way. None without a running engine. Each
// clears its slot when it is destroyed, so the next engine (a test's) makes its own.

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace TavikModule {

template <class T>
T* FindOrMakeKept(T*& slot, const char* objectName) {
    if (slot)
        return slot;
    if (!platform::Engine::HasCurrent())
        return nullptr;
    const auto found = platform::SceneObject::FindObjectsOfType<T>();
    T* made =
        found.empty() ? platform::SceneObject::Create(objectName)->template AddComponent<T>() : found.front();
    slot = made;  // Awake may have set it already
    platform::SceneObject::DontDestroyOnLoad(made->GetGameObject());
    return made;
}

}  // namespace TavikModule
