/*
 * Works out folders from the environment and from where the executable lies. The data folder is
 * only computed here, neither checked nor created, whereas each assets folder the search tries
 * must pass LooksLikeAssets.
 */
#include "app/paths.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

bool LooksLikeAssets(const fs::path& dir) {
    // With an error_code, a missing or unreadable path counts as no match instead of throwing.
    std::error_code error;
    return fs::is_directory(dir, error) && fs::exists(dir / "versions.txt", error);
}

}  // namespace

std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored and HOME is tried next.
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "caminhos").string();
    const char* home = std::getenv("HOME");
    if (home && *home)
        return (fs::path(home) / ".local" / "share" / "caminhos").string();
    return "caminhos-data";
}

std::string ExecutableDir() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : exe.parent_path().string();
}

std::string FindAssetsDir(const std::string& given) {
    // Returned unchecked, so a mistyped folder isn't silently replaced by another one.
    if (!given.empty())
        return given;
    std::vector<fs::path> candidates;
    if (const char* env = std::getenv("CAMINHOS_ASSETS"); env && *env)
        candidates.emplace_back(env);
    const fs::path exeDir = ExecutableDir();
    candidates.push_back(exeDir / "assets");
    candidates.push_back(exeDir / ".." / "assets");
    candidates.push_back(exeDir / ".." / "share" / "caminhos" / "assets");
#ifdef CAMINHOS_SOURCE_ASSETS_DIR
    candidates.emplace_back(CAMINHOS_SOURCE_ASSETS_DIR);
#endif
    for (const auto& candidate : candidates) {
        // Resolves the "..": /opt/bin/../assets comes back as /opt/assets.
        if (LooksLikeAssets(candidate))
            return fs::weakly_canonical(candidate).string();
    }
    return {};
}

}  // namespace app
