#pragma once
// A headless engine with a 1920 x 1080 window showing the front-end scenes and the game scene,
// the shipped catalogue and Portuguese texts, an empty preference store, and pointer taps and
// typing on the screens' controls.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "front_end/common/game_settings.h"
#include "front_end/localization/language.h"
#include "front_end/scene_loading/loading_screen.h"
#include "match/game_scene.h"
#include "menus/canvas_character_selection.h"
#include "menus/canvas_main_menu.h"
#include "menus/canvas_who_starts.h"
#include "menus/menu_scenes.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace menus_testing {

class MenusFixture : public ::testing::Test {
  protected:
    platform::Engine engine;
    std::string previousAssets;

    void SetUp() override {
        previousAssets = platform::Resources::AssetsRoot();
        const char* dir = std::getenv("CAMINHOS_ASSETS");
        platform::Resources::SetAssetsRoot(dir ? dir : "assets");
        platform::PlayerPrefs::Close();
        platform::PlayerPrefs::DeleteAll();
        Language::Choose(GameSettings::kPortuguese);
        Language::Unload();
        platform::Input::SetScreenSize({1920, 1080});
        platform::InstallNullAudio(engine);
        menus::RegisterMenuScenes();
        game_scene::RegisterScenes();
        startMatch_ = CanvasWhoStarts::StartMatch;
        resumeMatch_ = CanvasMainMenu::ResumeMatch;
    }
    void TearDown() override {
        CanvasWhoStarts::StartMatch = startMatch_;
        CanvasMainMenu::ResumeMatch = resumeMatch_;
        CanvasMainMenu::SignInPanel = nullptr;
        GameSettings::FullScreenHandler = nullptr;
        platform::PlayerPrefs::DeleteAll();
        Language::Choose(GameSettings::kPortuguese);
        Language::Unload();
        platform::Resources::SetAssetsRoot(previousAssets);
    }

    void Open(const char* scene) {
        platform::SceneManager::LoadScene(scene);
        engine.Frame();
        engine.Frame();
    }
    std::string ActiveScene() const { return platform::SceneManager::GetActiveScene().name; }

    // A press and a release on the middle of an element, each in its own frame, then a frame
    // for a scene change it asked for.
    void Tap(const platform::Component* component) {
        ASSERT_TRUE(component->GetGameObject()->IsActiveInHierarchy())
            << component->GetGameObject()->GetName() << " is not on screen";
        const auto corners =
            component->GetGameObject()->GetComponent<platform::RectTransform>()->ScreenCorners();
        const glm::vec2 pixel = (corners[0] + corners[2]) * 0.5f;
        platform::Input::PointerMove(pixel);
        platform::Input::PointerDown(pixel);
        engine.Frame();
        platform::Input::PointerUp(pixel);
        engine.Frame();
        engine.Frame();
    }
    void Key(platform::Key key) {
        platform::Input::KeyDown(key);
        engine.Frame();
        platform::Input::KeyUp(key);
        engine.Frame();
    }
    // Taps the name field of a slot, clears it, types `name` and presses Return.
    void TypeName(CharacterSelectionPanel* slot, const std::string& name) {
        Tap(slot->NameInputField);
        Key(platform::Key::End);
        for (int i = 0; i < 20; ++i)
            Key(platform::Key::Backspace);
        platform::Input::TextTyped(name);
        engine.Frame();
        Key(platform::Key::Return);
    }

  private:
    std::function<void(const TableSetup&)> startMatch_;
    std::function<void(PersistenceSystem::LoadResult&&)> resumeMatch_;
};

}  // namespace menus_testing
