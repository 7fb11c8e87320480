/*
 * Maps resource names to files under one process-wide root folder and reads their text. LoadText
 * goes through PathOf, which checks the name before it touches the disk and gives an empty path
 * both for a refused name and for a missing file.
 */
#include "platform/engine/resources.h"

#include <filesystem>

#include "platform/engine/file_io.h"
#include "platform/engine/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string& Root() {
    static std::string root = "assets";
    return root;
}

bool SafeName(std::string_view name) {
    if (name.empty())
        return false;
    const fs::path path{std::string(name)};
    if (path.is_absolute())
        return false;
    // Whole components are compared, so "a..b" passes while "a/../b" is refused.
    for (const auto& part : path) {
        if (part == "..")
            return false;
    }
    return true;
}

}  // namespace

void Resources::SetAssetsRoot(std::string root) {
    Root() = std::move(root);
}

const std::string& Resources::AssetsRoot() {
    return Root();
}

std::string Resources::PathOf(std::string_view name) {
    if (!SafeName(name)) {
        Log::Error("Resources: refused the name '" + std::string(name) + "'");
        return {};
    }
    const fs::path base = fs::path(Root()) / std::string(name);
    for (const char* suffix : {"", ".txt", ".json"}) {
        fs::path candidate = base;
        // Appends to the last component without a separator: "Lang/Portuguese" becomes
        // "Lang/Portuguese.txt". The bare name is tried first and wins.
        candidate += suffix;
        std::error_code error;
        if (fs::is_regular_file(candidate, error))
            return candidate.string();
    }
    return {};
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    const std::string path = PathOf(name);
    if (path.empty())
        return std::nullopt;
    std::string error;
    std::optional<std::string> text = ReadTextFile(path, error);
    if (!text)
        Log::Error("Resources: " + error);
    return text;
}

}  // namespace platform
