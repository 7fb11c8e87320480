#include "app/scenes.h"

#include "account/account_scene.h"
#include "match/game_scene.h"
#include "match/roulette_scene.h"
#include "menus/menu_scenes.h"
#include "model/whole_game.h"
#include "panels/panels_scene.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"

namespace app {

void RegisterScenes() {
    // The game's scenes register here as their screens are built.
    menus::RegisterMenuScenes();
    game_scene::RegisterScenes();
    roulette_scene::RegisterScenes();
    // The data sheet, the map and the end of the game show games played by the model.
    panels_scene::RegisterScene(
        [](GameScriptedContent& content, const std::shared_ptr<BryBoard>& board, int turns) {
            PlayThroughOptions options;
            options.seed = platform::Random::NextSeed();
            if (turns > 0)
                options.maxTurnsPerPlayer = turns;
            return PlayRandomGame(content, board, options).game;
        });
    account_scene::RegisterScene();
    // Nothing at all: the window only clears and swaps, the yardstick of the frame figures.
    platform::SceneManager::Register("clear", 90, [] {});
}

void StartFirstScene() {
    if (platform::SceneManager::SceneByIndex(0).IsValid()) {
        platform::SceneManager::LoadScene(0);
    } else {
        platform::Log::Info("No scenes are registered yet; the engine runs an empty world");
    }
}

}  // namespace app
