#pragma once
// Scenes: registered by name and build index with a builder function that creates the scene's
// objects. Loading a scene destroys every object that is not kept across loads, runs the
// builder and raises SceneManager::SceneLoaded() with the scene. A load requested during a frame
// happens at the end of that frame; outside a frame it happens at once.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/event.h"

namespace platform {

struct Scene {
    std::string name;
    int buildIndex = -1;
    bool IsValid() const { return buildIndex >= 0; }
};

// A scene load running in the background. Its progress climbs over frames to 0.9 and waits
// there until `allowSceneActivation` is true; then the scene is activated and it is done.
class AsyncOperation {
  public:
    float progress = 0.0f;
    bool isDone = false;
    bool allowSceneActivation = true;
    Scene scene;
};

class SceneManager {
  public:
    using Builder = std::function<void()>;

    // Registers (or replaces) a scene; names and indices are both unique.
    static void Register(std::string name, int buildIndex, Builder builder);
    static bool IsRegistered(std::string_view name);
    static Scene SceneByName(std::string_view name);
    static Scene SceneByIndex(int buildIndex);

    // False, with a logged error, for a scene that is not registered.
    static bool LoadScene(std::string_view name);
    static bool LoadScene(int buildIndex);
    // Null, with a logged error, for a scene that is not registered.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    static Scene GetActiveScene();
    static Event<Scene>& SceneLoaded();

    // Progress added to a background load each frame until it reaches 0.9.
    static constexpr float kProgressPerFrame = 0.3f;
};

}  // namespace platform
