#include <filesystem>
#include <iostream>

#include "app/command_line.h"
#include "app/paths.h"
#include "model/bry_player.h"
#include "model/game_scripted_content.h"
#include "model/persistence/show_save.h"
#include "platform/engine/player_prefs.h"

namespace app {

int ShowSave(const Options& options) {
    const std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    // No store yet means no saved game; don't create one just to look.
    std::error_code error;
    const auto store = std::filesystem::path(dataDir) / platform::PlayerPrefs::kFileName;
    if (!std::filesystem::exists(std::filesystem::symlink_status(store, error))) {
        std::cout << "no saved game\n";
        return 0;
    }
    const std::string assets = FindAssetsDir(options.assetsDir);
    auto content = assets.empty() ? nullptr : GameScriptedContent::LoadFromFile(assets + "/catalogue.json");
    if (!content) {
        std::cerr
            << "caminhos: can't read the catalogue (needed to restore cards and faces); pass --assets DIR\n";
        return 1;
    }
    content->FixProfessionTaxes();
    // Read only: looking at the save must not change the store in any way.
    std::string why;
    if (!platform::PlayerPrefs::OpenReadOnly(dataDir, why)) {
        std::cerr << "caminhos: can't read the saved game: " << why << "\n";
        return 1;
    }
    const int code = ShowSavedGame(*content, std::cout);
    platform::PlayerPrefs::Close();
    return code;
}

}  // namespace app
