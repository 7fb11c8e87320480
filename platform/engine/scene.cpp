/*
 * Registers scenes and requests their loading. SceneManager holds no state itself: the scene
 * table, active scene, pending load and background loads live in the current Engine. A failed
 * lookup becomes an invalid Scene, false or null. The index overloads of the load calls only
 * resolve the name and pass it on to the name overloads.
 */
#include "platform/engine/scene.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace platform {

void SceneManager::Register(std::string name, int buildIndex, Builder builder) {
    auto& scenes = Engine::Current().scenes_;
    // One new entry can displace two old ones: with "Menu" at 0 and "Game" at 1, registering
    // "Menu" at 1 removes both, so the loop can't stop at the first match.
    for (auto it = scenes.begin(); it != scenes.end();) {
        if (it->name == name || it->buildIndex == buildIndex) {
            it = scenes.erase(it);
        } else {
            ++it;
        }
    }
    scenes.push_back({std::move(name), buildIndex, std::move(builder)});
}

bool SceneManager::IsRegistered(std::string_view name) {
    return Engine::Current().FindScene(name) != nullptr;
}

Scene SceneManager::SceneByName(std::string_view name) {
    const auto* entry = Engine::Current().FindScene(name);
    return entry ? Scene{entry->name, entry->buildIndex} : Scene{};
}

Scene SceneManager::SceneByIndex(int buildIndex) {
    const auto* entry = Engine::Current().FindScene(buildIndex);
    return entry ? Scene{entry->name, entry->buildIndex} : Scene{};
}

bool SceneManager::LoadScene(std::string_view name) {
    Engine& engine = Engine::Current();
    const auto* entry = engine.FindScene(name);
    if (!entry) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return false;
    }
    // Loading at once here could destroy objects whose code is still on the call stack. Only one
    // index is kept, so a later request replaces one still pending.
    if (engine.inFrame_ || engine.routineDepth_ > 0) {
        engine.pendingLoadIndex_ = entry->buildIndex;
    } else {
        engine.LoadSceneNow(*entry);
    }
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    const auto* entry = Engine::Current().FindScene(buildIndex);
    if (!entry) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return false;
    }
    return LoadScene(entry->name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    Engine& engine = Engine::Current();
    const auto* entry = engine.FindScene(name);
    if (!entry) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    operation->scene = Scene{entry->name, entry->buildIndex};
    // Engine and caller share the operation, so the caller can still change allowSceneActivation
    // after this returns.
    engine.asyncLoads_.push_back(operation);
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    const auto* entry = Engine::Current().FindScene(buildIndex);
    if (!entry) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return nullptr;
    }
    return LoadSceneAsync(entry->name);
}

Scene SceneManager::GetActiveScene() {
    return Engine::Current().activeScene_;
}

Event<Scene>& SceneManager::SceneLoaded() {
    return Engine::Current().sceneLoaded_;
}

}  // namespace platform
