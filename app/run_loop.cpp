#include "app/run_loop.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine/log.h"
#include "platform/render/frame_stats.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace app {

#ifdef __EMSCRIPTEN__
namespace {

// In a browser the page owns the loop: each frame is one call from the browser when it paints,
// and the engine never blocks it. The console gets the first frame's time since the page opened
// and, every few seconds, the median frame of the last ones.
struct BrowserFrames {
    platform::Engine* engine = nullptr;
    double last = 0.0;
    long frames = 0;
    std::vector<double> frameMs;
};

void BrowserFrame(void* data) {
    auto& loop = *static_cast<BrowserFrames*>(data);
    platform::Backend& backend = loop.engine->GetBackend();
    const double now = backend.Now();
    const float dt =
        loop.frames == 0 ? platform::Engine::kDefaultFrameTime : static_cast<float>(now - loop.last);
    if (loop.frames > 0)
        loop.frameMs.push_back((now - loop.last) * 1000.0);
    loop.last = now;
    loop.engine->Frame(dt);
    if (loop.frames++ == 0)
        EM_ASM(console.log("caminhos: first frame " + performance.now().toFixed(0) +
                           " ms after the page opened"));
    if (loop.frameMs.size() >= 300) {
        const platform::FrameStats stats = platform::FrameStats::FromTimes(loop.frameMs);
        std::printf("caminhos: frames %s\n", stats.Describe().c_str());
        std::fflush(stdout);
        loop.frameMs.clear();
    }
    if (loop.engine->QuitRequested()) {
        // A page can't close itself: it says the game has ended and how to start again.
        emscripten_cancel_main_loop();
        loop.engine->NotifyApplicationQuit();
        EM_ASM({
            const canvas = Module.canvas;
            if (canvas)
                canvas.style.visibility = "hidden";
            const note = document.createElement("div");
            note.id = "ended";
            note.textContent = navigator.language.startsWith("pt")
                                   ? "Caminhos terminou. Recarregue a página para jogar de novo."
                                   : "Caminhos has ended. Reload the page to play again.";
            note.style.cssText =
                "position:fixed;left:0;right:0;top:45%;text-align:center;color:#fff;font:18px sans-serif";
            document.body.appendChild(note);
        });
    }
}

}  // namespace
#endif

RunResult RunFrames(platform::Engine& engine, const Options& options, platform::SdlBackend* window,
                    std::chrono::steady_clock::time_point start) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };

    long limit = options.benchFrames > 0 ? options.benchFrames : options.frames;
    if (!options.screenshot.empty() && limit == 0)
        limit = 60;

    RunResult result;
#ifdef __EMSCRIPTEN__
    // Hands the loop to the browser and never returns: main's frame, the engine with it, stays
    // as it is while the page runs.
    static BrowserFrames browser;
    browser.engine = &engine;
    browser.last = engine.GetBackend().Now();
    (void)window;
    (void)start;
    emscripten_set_main_loop_arg(BrowserFrame, &browser, 0, 1);
#endif
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<std::size_t>(limit > 0 ? limit : 1024));
    std::vector<long> triangles;  // sent each frame, for the bench's median
    if (window && options.benchFrames > 0)
        triangles.reserve(frameMs.capacity());
    double firstFrameMs = 0.0;
    platform::Backend& backend = engine.GetBackend();
    double last = backend.Now();
    Clock::time_point previousEnd = Clock::now();
    while (!engine.QuitRequested()) {
        if (window && !options.screenshot.empty() && limit > 0 && result.frames == limit - 1)
            window->RequestScreenshot(options.screenshot);
        float dt = platform::Engine::kDefaultFrameTime;
        // A screenshot is of frame N at N fixed frame times, so the same command gives the
        // same picture on any machine.
        if (backend.RealTime() && options.screenshot.empty()) {
            const double now = backend.Now();
            // The first frame's time is one ordinary frame, not the start-up.
            dt = result.frames == 0 ? platform::Engine::kDefaultFrameTime : static_cast<float>(now - last);
            last = now;
        }
        engine.Frame(dt);
        const Clock::time_point end = Clock::now();
        if (result.frames == 0)
            firstFrameMs = ms(end - start);
        else
            frameMs.push_back(ms(end - previousEnd));
        previousEnd = end;
        if (window && options.benchFrames > 0)
            triangles.push_back(window->LastTrianglesSent());
        ++result.frames;
        if (limit > 0 && result.frames >= limit)
            break;
    }
    engine.NotifyApplicationQuit();

    if (window && !options.screenshot.empty() && !window->ScreenshotWritten())
        result.screenshotFailed = true;
    if (options.benchFrames > 0) {
        const platform::FrameStats stats = platform::FrameStats::FromTimes(frameMs);
        std::cout << "bench: " << stats.Describe() << "\n";
        char line[120];
        std::snprintf(line, sizeof(line), "bench: first frame %.1f ms after start", firstFrameMs);
        std::cout << line << "\n";
        if (window) {
            std::cout << "bench: " << window->DrawableSize().x << "x" << window->DrawableSize().y << " on "
                      << window->RendererName() << "\n";
            std::cout << "bench: " << window->LastDrawCalls() << " draw calls in the last frame\n";
            if (!triangles.empty()) {
                std::vector<long> sorted = triangles;
                std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
                std::cout << "bench: triangles sent a frame: median " << sorted[sorted.size() / 2]
                          << ", last frame " << triangles.back() << "\n";
            }
        }
    }
    return result;
}

}  // namespace app
