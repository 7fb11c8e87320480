#pragma once
// The window backend: an SDL2 window with an OpenGL 3.3 core (or ES 3.0) context (through libepoxy), input
// from its events, the renderer, and sound through SDL2_mixer.
//
// The window is resizable, high-DPI aware (sizes and pointer positions are the drawable's pixels),
// F11 switches full screen (through FullScreenKeyHandler when one is set), closing it quits.
// Frames are timed by the real clock.
//
//   std::string error;
//   auto backend = platform::SdlBackend::Create({1280, 720}, error);   // null when no display
//   platform::Engine engine(std::move(backend));                       // installs its services
//
// The engine owns the services the backend gives it and ends them before the backend itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/engine.h"
#include "platform/input/input.h"

struct SDL_Window;

namespace platform {

class AudioDevice;
class GlRenderer;

struct WindowSettings {
    glm::ivec2 size{1280, 720};
    std::string title = "Caminhos";
    bool vsync = true;
    bool fullScreen = false;
    bool audio = true;  // open the sound device (a missing one is logged, not fatal)
    // An OpenGL ES 3.0 context instead of 3.3 core: the one a browser's WebGL 2 gives, tried here.
    bool openGlEs = false;
};

class SdlBackend : public Backend {
  public:
    // Null, with `error` set, when there is no display or no OpenGL 3.3 (ES 3.0 when asked).
    static std::unique_ptr<SdlBackend> Create(const WindowSettings& settings, std::string& error);
    ~SdlBackend() override;

    const char* Name() const override { return "sdl"; }
    // Gives the engine the TrueType text service, the PNG codec and (when the sound card opened)
    // the SDL2_mixer sound device.
    void Attach(Engine& engine) override;
    double Now() const override;
    void PollInput(Engine& engine) override;
    void Render(Engine& engine) override;
    bool QuitRequested() const override { return quit_; }
    bool RealTime() const override { return true; }

    // Saves the next rendered frame as a PNG (after drawing, before it is shown).
    void RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
    // True when the last requested screenshot was written.
    bool ScreenshotWritten() const { return screenshotWritten_; }

    glm::ivec2 DrawableSize() const { return drawable_; }
    glm::ivec2 WindowSize() const { return window_; }
    void SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;
    // F11 asks for full screen on (true) or off; with no handler the window switches at once.
    // The game's handler keeps the player's setting and switches the window through it.
    std::function<void(bool)> FullScreenKeyHandler;
    // The window's icon, from `width` x `height` RGBA pixels, rows from the top. False, with a
    // warning, when the pixels are not that picture or SDL refuses them.
    bool SetIcon(int width, int height, const std::vector<std::uint8_t>& rgba);
    void SetVsync(bool vsync);
    const std::string& RendererName() const { return rendererName_; }
    // Draw calls of the last frame drawn.
    int LastDrawCalls() const;
    // Triangles sent to OpenGL in the last frame drawn.
    long LastTrianglesSent() const;

    // Puts a left-button mouse event for this window in SDL's queue, as the system would; the
    // next PollInput reads it like the player's mouse (tests drive the game through SDL with it).
    // `position` is in window coordinates.
    enum class MouseAction { Down, Move, Up };
    void PushMouseEvent(MouseAction action, glm::vec2 position);
    // Puts a key event for this window in SDL's queue, the same way.
    enum class KeyAction { Down, Up };
    void PushKeyEvent(KeyAction action, Key key);

  private:
    SdlBackend() = default;
    void RefreshSizes();

    SDL_Window* windowHandle_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    glm::ivec2 drawable_{0};
    glm::ivec2 window_{0};
    bool quit_ = false;
    bool textInputOn_ = false;
    bool audioOpen_ = false;
    std::string screenshotPath_;
    bool screenshotWritten_ = false;
    std::string rendererName_;
};

// Opens SDL2_mixer on the sound card. False, with a warning, when there is no sound device (the
// engine keeps its null device).
bool OpenSdlAudio();
// The sound device on the open mixer, for an engine to own (null when the mixer is not open).
std::unique_ptr<AudioDevice> MakeSdlAudioDevice();
// Closes the mixer and the audio subsystem; nothing happens when neither is up. Every device made
// by MakeSdlAudioDevice must have ended by then.
void CloseSdlAudio();

}  // namespace platform
