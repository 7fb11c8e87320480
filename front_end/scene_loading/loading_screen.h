#pragma once
// Scene changes. LoadingScreen is the one way the game goes from scene to scene: at once, or
// through a screen with a turning wheel that stays up at least MinTimeToLoad seconds while the
// next scene loads in the background. It and BackgroundSingleton, the decorative band of the
// front-end screens, are made in the first scene and live for the whole run; copies made by later
// scenes remove themselves.
//
//   LoadingScreen::Get()->LoadNewScene(SceneNames::MainMenu, true, false);   // at once
//   LoadingScreen::Get()->LoadNewScene(SceneNames::GameNew, false, false);   // with the screen
//
// Navigator loads a scene by build index at once; buttons call it.

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"

namespace platform {
class Image;
}

// The game's scenes by build index and name.
namespace SceneNames {
inline constexpr const char* MainMenu = "1_MainMenu";
inline constexpr const char* CharacterSelection = "2_CharacterSelection";
inline constexpr const char* WhoStarts = "3_WhoStarts";
inline constexpr const char* GameNew = "5_Game new";
inline constexpr int MainMenuIndex = 0;
inline constexpr int CharacterSelectionIndex = 1;
inline constexpr int WhoStartsIndex = 2;
inline constexpr int LoadingScreenIndex = 3;  // the loading screen's own scene
inline constexpr int GameIndex = 4;           // not entered by the game's flow
inline constexpr int GameNewIndex = 5;
}  // namespace SceneNames

class LoadingScreen : public platform::Component {
  public:
    static LoadingScreen* instance;
    static LoadingScreen* Get() { return instance; }

    std::string NextSceneName;
    std::string LastScene;
    platform::SceneObject* LoadingWheel = nullptr;
    float RotationVel = -200.0f;  // degrees per second; negative turns clockwise
    float TimeLoading = 0.0f;
    float MinTimeToLoad = 2.0f;
    platform::Image* Background = nullptr;
    // What is shown while loading: the screen's canvas, a child of the component's object (which
    // stays active so that the load's routine runs).
    platform::SceneObject* Screen = nullptr;

    // At once (`instant`): loads the scene and keeps the screen hidden. Otherwise shows the screen
    // and loads the scene in the background. `useFullscreen` has no effect.
    void LoadNewScene(const std::string& sceneName, bool instant, bool useFullscreen = false);

    bool IsShown() const;
    bool IsLoading() const { return loading_; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void Show(bool shown);
    platform::Routine BackgroundLoad();

    bool loading_ = false;
    bool shown_ = false;
    std::shared_ptr<platform::AsyncOperation> operation_;
};

// The decorative band of the front-end screens: along the bottom in the main menu and the
// who-starts screen, along the top in the player set-up, hidden in every other scene.
class BackgroundSingleton : public platform::Component {
  public:
    static BackgroundSingleton* instance;
    static BackgroundSingleton* Get() { return instance; }

    platform::Image* Background = nullptr;

    // Lays the band out for the scene with that build index.
    void ApplyLayout(int buildIndex);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void BottomLayout();
    void TopLayout();

    platform::ScopedSubscription<platform::Scene> sceneLoaded_;
};

class Navigator : public platform::Component {
  public:
    // Loads the scene with build index `level` at once.
    void NavigateTo(int level);
};
