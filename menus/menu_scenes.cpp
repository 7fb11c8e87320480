/*
 * Connects each menu scene's name and index to the function that builds its screen.
 */
#include "menus/menu_scenes.h"

#include "front_end/scene_loading/loading_screen.h"
#include "menus/canvas_character_selection.h"
#include "menus/canvas_main_menu.h"
#include "menus/canvas_who_starts.h"
#include "platform/engine/scene.h"

namespace menus {

// Registering only stores the builders with the scene manager; each lambda puts off its build call
// until it is invoked, and discards any result.
void RegisterMenuScenes() {
    platform::SceneManager::Register(SceneNames::MainMenu, SceneNames::MainMenuIndex,
                                     [] { BuildMainMenu(); });
    platform::SceneManager::Register(SceneNames::CharacterSelection, SceneNames::CharacterSelectionIndex,
                                     [] { BuildCharacterSelection(); });
    platform::SceneManager::Register(SceneNames::WhoStarts, SceneNames::WhoStartsIndex,
                                     [] { BuildWhoStarts(); });
}

}  // namespace menus
