#pragma once
// The start of a test in a real window (CTest runs it inside xvfb-run, with Mesa): the assets and
// the folder for its pictures from CTest's environment (CAMINHOS_ASSETS, CAMINHOS_SHOT_DIR), then a
// 1280 x 720 window without vsync or sound and an engine drawing into it.
//
//   TestWindow window;
//   ASSERT_TRUE(window.Open()) << window.error;
//   window.engine->Frame();
//   window.backend->RequestScreenshot(window.ShotPath("scene.png"));

#include <memory>
#include <string>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine/engine.h"

struct TestWindow {
    std::string shotDir;
    // Why Open failed.
    std::string error;
    // The window; the engine owns it.
    platform::SdlBackend* backend = nullptr;
    std::unique_ptr<platform::Engine> engine;

    // False, with `error` saying why, when the environment is not CTest's or the window can't open.
    bool Open();
    // Where a picture called `name` goes.
    std::string ShotPath(const std::string& name) const;
};
