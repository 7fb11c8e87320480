#pragma once
// Running the engine for the command line: until quit or --frames N, with the last frame saved
// as a PNG for --screenshot, and the frame-time figures printed for --bench-frames.

#include <chrono>
#include <string>

#include "app/command_line.h"
#include "platform/engine/engine.h"

namespace platform {
class SdlBackend;
}

namespace app {

struct RunResult {
    long frames = 0;
    bool screenshotFailed = false;
};

// `window` is the window backend (null when headless); `start` is when the program started.
RunResult RunFrames(platform::Engine& engine, const Options& options, platform::SdlBackend* window,
                    std::chrono::steady_clock::time_point start);

}  // namespace app
