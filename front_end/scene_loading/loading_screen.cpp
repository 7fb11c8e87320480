/*
 * Moves the game from scene to scene and keeps the loading screen and the front-end band alive
 * across those moves. LoadNewScene either switches at once or starts a routine that turns the
 * wheel while the scene loads and lets it activate once both the load and the minimum time are
 * done. Each component's Start claims a static pointer to the copy in use and OnDestroy gives it
 * up. The band lays itself out again from the build index that comes with each scene-loaded event.
 */
#include "front_end/scene_loading/loading_screen.h"

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

LoadingScreen* LoadingScreen::instance = nullptr;
BackgroundSingleton* BackgroundSingleton::instance = nullptr;

namespace {

// Climbs to the topmost parent, so that keeping or destroying takes in the whole tree and not just
// the branch that holds the component.
platform::SceneObject* RootOf(platform::SceneObject* object) {
    while (object->GetParent())
        object = object->GetParent();
    return object;
}

float HeightOf(const platform::Image* image) {
    const platform::RectTransform* rect = image->GetRectTransform();
    return rect ? rect->Size().y : 0.0f;
}

}  // namespace

// --- LoadingScreen -----------------------------------------------------------------------------

void LoadingScreen::Start() {
    // An instance already marked destroyed does not count, so a new copy can take over before the
    // old pointer is cleared.
    if (instance && instance != this && !instance->IsDestroyed()) {
        // The first loading screen stays the one in use.
        platform::SceneObject::Destroy(RootOf(GetGameObject()));
        return;
    }
    instance = this;
    platform::SceneObject::DontDestroyOnLoad(RootOf(GetGameObject()));
    Show(false);
    if (Background) {
        // The backdrop hangs from the bottom edge by its centre, so half its height lifts its
        // lower edge to the screen's bottom: 1600 units high gives y = 800.
        if (platform::RectTransform* rect = Background->GetRectTransform())
            rect->SetAnchoredPosition({0.0f, HeightOf(Background) / 2.0f});
    }
}

void LoadingScreen::OnDestroy() {
    // A duplicate that removed itself also comes through here and must not clear the pointer to
    // the copy still in use.
    if (instance == this)
        instance = nullptr;
}

bool LoadingScreen::IsShown() const {
    return shown_;
}

void LoadingScreen::Show(bool shown) {
    shown_ = shown;
    // The component's own object stays active: switching it off would stop the load's routine.
    if (Screen && Screen != GetGameObject())
        Screen->SetActive(shown);
}

void LoadingScreen::LoadNewScene(const std::string& sceneName, bool instant, bool /*useFullscreen*/) {
    if (loading_) {
        // Two loads at once would activate two scenes, the second over the first's start-up.
        platform::Log::Warning("LoadingScreen: '" + sceneName + "' asked for while '" + NextSceneName +
                               "' is still loading; ignored");
        return;
    }
    NextSceneName = sceneName;
    LastScene = platform::SceneManager::GetActiveScene().name;
    if (instant) {
        platform::SceneManager::LoadScene(sceneName);
        return;
    }
    Show(true);
    TimeLoading = 0.0f;
    // Set before the routine starts, so that a second request is turned away even during the
    // routine's first waiting frame.
    loading_ = true;
    StartRoutine(BackgroundLoad());
}

platform::Routine LoadingScreen::BackgroundLoad() {
    co_await platform::NextFrame{};
    operation_ = platform::SceneManager::LoadSceneAsync(NextSceneName);
    if (!operation_) {
        // Not a scene the game has (the error is logged): stay where we are.
        loading_ = false;
        Show(false);
        co_return;
    }
    // Activation is held back until the loop below allows it. With the default minimum of 2
    // seconds, a load that is ready after 0.5 seconds waits about 1.5 more.
    operation_->allowSceneActivation = false;
    while (!operation_->isDone) {
        // Real time, so that a paused game (time scale 0) still finishes its load.
        const float dt = platform::Time::UnscaledDeltaTime();
        if (LoadingWheel)
            LoadingWheel->GetTransform().Rotate({0.0f, 0.0f, RotationVel * dt});
        TimeLoading += dt;
        // The last condition makes the release happen once; the passes after it just wait for
        // isDone with the screen already hidden.
        if (operation_->progress >= 0.9f && TimeLoading >= MinTimeToLoad &&
            !operation_->allowSceneActivation) {
            operation_->allowSceneActivation = true;
            Show(false);
        }
        co_await platform::NextFrame{};
    }
    operation_.reset();
    // Cleared after isDone and not at the release, so requests are still refused while the new
    // scene activates.
    loading_ = false;
}

// --- BackgroundSingleton -----------------------------------------------------------------------

void BackgroundSingleton::Start() {
    if (instance && instance != this && !instance->IsDestroyed()) {
        platform::SceneObject::Destroy(RootOf(GetGameObject()));
        return;
    }
    instance = this;
    platform::SceneObject::DontDestroyOnLoad(RootOf(GetGameObject()));
    // The band takes the bottom layout without waiting for an event; the subscription below
    // handles the scenes loaded from then on.
    BottomLayout();
    sceneLoaded_ = platform::ScopedSubscription<platform::Scene>(
        platform::SceneManager::SceneLoaded(),
        [this](platform::Scene scene) { ApplyLayout(scene.buildIndex); });
}

void BackgroundSingleton::OnDestroy() {
    // The handler captures this, so it has to be gone before the component is.
    sceneLoaded_.Reset();
    if (instance == this)
        instance = nullptr;
}

void BackgroundSingleton::ApplyLayout(int buildIndex) {
    if (!Background)
        return;
    const bool frontEnd = buildIndex == SceneNames::MainMenuIndex ||
                          buildIndex == SceneNames::CharacterSelectionIndex ||
                          buildIndex == SceneNames::WhoStartsIndex;
    // Tested before frontEnd because character selection is a front-end scene too. Scenes outside
    // the front end leave the layout as it was and just hide the band.
    if (buildIndex == SceneNames::CharacterSelectionIndex)
        TopLayout();
    else if (frontEnd)
        BottomLayout();
    Background->GetGameObject()->SetActive(frontEnd);
}

void BackgroundSingleton::BottomLayout() {
    if (!Background)
        return;
    if (platform::RectTransform* rect = Background->GetRectTransform()) {
        rect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
        // The band's pivot is its top edge, so from the bottom anchor it is raised by its own
        // height: 190 units high gives y = 190.
        rect->SetAnchoredPosition({0.0f, HeightOf(Background)});
    }
}

void BackgroundSingleton::TopLayout() {
    if (!Background)
        return;
    if (platform::RectTransform* rect = Background->GetRectTransform()) {
        rect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rect->SetAnchoredPosition({0.0f, 0.0f});
    }
}

// --- Navigator ---------------------------------------------------------------------------------

void Navigator::NavigateTo(int level) {
    platform::SceneManager::LoadScene(level);
}
