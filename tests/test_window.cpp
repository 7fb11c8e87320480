/*
 * Checks the environment first, then prepares folders, window and engine, stopping at the first
 * failure with the reason in error.
 */
#include "tests/test_window.h"

#include <cstdlib>
#include <filesystem>

#include "platform/engine/resources.h"

bool TestWindow::Open() {
    const char* assets = std::getenv("CAMINHOS_ASSETS");
    const char* dir = std::getenv("CAMINHOS_SHOT_DIR");
    if (!assets || !dir) {
        error = "run through CTest (CAMINHOS_ASSETS and CAMINHOS_SHOT_DIR)";
        return false;
    }
    platform::Resources::SetAssetsRoot(assets);
    shotDir = dir;
    // Does nothing when the folder already exists, so tests can share it.
    std::filesystem::create_directories(shotDir);

    platform::WindowSettings settings;
    settings.size = {1280, 720};
    settings.vsync = false;
    settings.audio = false;
    std::unique_ptr<platform::SdlBackend> window = platform::SdlBackend::Create(settings, error);
    if (!window)
        return false;
    // Taken before the move below, which empties window; the pointer is valid only while the
    // engine lives.
    backend = window.get();
    engine = std::make_unique<platform::Engine>(std::move(window));
    return true;
}

std::string TestWindow::ShotPath(const std::string& name) const {
    return (std::filesystem::path(shotDir) / name).string();
}
