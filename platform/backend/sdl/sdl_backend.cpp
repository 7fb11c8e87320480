/*
 * Opens an SDL window with an OpenGL context and feeds an engine from it. Create builds the video
 * subsystem, window, context, renderer and sound in that order, and the destructor takes down
 * whatever part got built. PollInput drains SDL's event queue into the engine's InputSystem;
 * Render draws, saves a requested screenshot and swaps the buffers. Both work from sizes that
 * RefreshSizes stores: the ratio of drawable to window scales pointer positions, and the drawable
 * sets the size of the frame. Events made by PushMouseEvent and PushKeyEvent go through the same
 * queue, so they take the same path as real ones.
 */
#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <epoxy/gl.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <cmath>
#include <cstdlib>

#include "platform/audio/audio_device.h"
#include "platform/backend/sdl/gl_renderer.h"
#include "platform/backend/sdl/sdl_services.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/render/image_codec.h"

namespace platform {
namespace {

// The keys that are not printable characters; printable ones use their ASCII code on both sides.
struct KeyName {
    SDL_Keycode code;
    Key key;
};
// Searched from either side, by TranslateKey for the SDL code and by SdlKeyOf for the key. Each
// code and each key stands here once, so a listed key survives the trip through PushKeyEvent and
// PollInput unchanged.
constexpr KeyName kKeys[] = {
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_TAB, Key::Tab},
    {SDLK_RETURN, Key::Return},
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_DELETE, Key::Delete},
    {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},
    {SDLK_PAGEUP, Key::PageUp},
    {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_INSERT, Key::Insert},
    {SDLK_LSHIFT, Key::LeftShift},
    {SDLK_RSHIFT, Key::RightShift},
    {SDLK_LCTRL, Key::LeftControl},
    {SDLK_RCTRL, Key::RightControl},
    {SDLK_LALT, Key::LeftAlt},
    {SDLK_RALT, Key::RightAlt},
    {SDLK_KP_ENTER, Key::KeypadEnter},
    {SDLK_AC_BACK, Key::Back},
    {SDLK_F1, Key::F1},
    {SDLK_F2, Key::F2},
    {SDLK_F3, Key::F3},
    {SDLK_F4, Key::F4},
    {SDLK_F5, Key::F5},
    {SDLK_F6, Key::F6},
    {SDLK_F7, Key::F7},
    {SDLK_F8, Key::F8},
    {SDLK_F9, Key::F9},
    {SDLK_F10, Key::F10},
    {SDLK_F11, Key::F11},
    {SDLK_F12, Key::F12},
};

Key TranslateKey(SDL_Keycode code) {
    // SDLK_a is 97, inside the range, and goes through KeyFromChar. SDLK_DELETE is 127 and
    // Backspace is 8, so both fall outside it and are found in the table.
    if (code >= 32 && code < 127)
        return KeyFromChar(static_cast<char>(code));
    for (const KeyName& name : kKeys) {
        if (name.code == code)
            return name.key;
    }
    return Key::Unknown;
}

// The SDL key code of a key; SDLK_UNKNOWN for Key::Unknown.
SDL_Keycode SdlKeyOf(Key key) {
    const int value = static_cast<int>(key);
    // The cast back relies on the printable members of Key having their ASCII codes as values; a
    // Key member with another meaning must not take a value from 32 to 126.
    if (value >= 32 && value < 127)
        return static_cast<SDL_Keycode>(value);
    for (const KeyName& name : kKeys) {
        if (name.key == key)
            return name.code;
    }
    return SDLK_UNKNOWN;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(const WindowSettings& settings, std::string& error) {
#ifndef __EMSCRIPTEN__
    // Without a display SDL would pick a "dummy" or "offscreen" video driver on its own; a window
    // nobody sees is not what was asked for.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    // A variable set to an empty string counts as not set. Naming a driver in SDL_VIDEODRIVER
    // passes this test, so an offscreen driver can still be used when it is asked for by name.
    if ((!display || !*display) && (!wayland || !*wayland) && (!forced || !*forced)) {
        error = "no display (DISPLAY is not set); run with --headless, or under xvfb-run";
        return nullptr;
    }
#endif
    // Set before the video subsystem starts and the window exists, so that a high-DPI screen can
    // give a drawable larger than the window.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // In a browser: WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    // The attributes must be set before SDL_CreateWindow and SDL_GL_CreateContext, which read
    // them: later changes would not reach this window or its context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.openGlEs ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        settings.openGlEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The constructor is private, so make_unique can't call it. From here on a failing return
    // destroys this object, and its destructor undoes the steps done so far, including the
    // subsystems started above.
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    backend->windowHandle_ =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.size.x, settings.size.y, flags);
    if (!backend->windowHandle_) {
        error = std::string("the window can't be opened: ") + SDL_GetError();
        return nullptr;
    }
    backend->context_ = SDL_GL_CreateContext(backend->windowHandle_);
    if (!backend->context_) {
        error =
            std::string(settings.openGlEs ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") +
            SDL_GetError();
        return nullptr;
    }
    // glGetString and the renderer's Init need a current context on this thread.
    SDL_GL_MakeCurrent(backend->windowHandle_, backend->context_);
    backend->SetVsync(settings.vsync);
    if (const GLubyte* name = glGetString(GL_RENDERER))
        backend->rendererName_ = reinterpret_cast<const char*>(name);
    // May be null, like the renderer's name above, so the log line below tests it before making a
    // string of it.
    const GLubyte* version = glGetString(GL_VERSION);

    backend->renderer_ = std::make_unique<GlRenderer>();
    if (!backend->renderer_->Init(error)) {
        // The right side is built from the reason already in the string before it is assigned, so
        // that text is kept after the prefix.
        error = "the renderer can't start: " + error;
        return nullptr;
    }
    // A failure here does not fail Create; it only leaves audioOpen_ false, and Attach then
    // installs no sound device.
    if (settings.audio)
        backend->audioOpen_ = OpenSdlAudio();
    // SDL can start with text input on. Turning it off matches textInputOn_, which begins false;
    // PollInput acts only when the wish differs from that flag.
    SDL_StopTextInput();
    backend->RefreshSizes();
    Log::Info("Window " + std::to_string(backend->window_.x) + "x" + std::to_string(backend->window_.y) +
              " (drawable " + std::to_string(backend->drawable_.x) + "x" +
              std::to_string(backend->drawable_.y) + "), OpenGL renderer: " + backend->rendererName_ + ", " +
              (version ? reinterpret_cast<const char*>(version) : "no version"));
    return backend;
}

void SdlBackend::Attach(Engine& engine) {
    InstallSdlServices(engine);
    // Each call makes a new device that the engine owns. It counts as alive until the engine
    // destroys it, and CloseSdlAudio aborts the program if one is left.
    if (audioOpen_)
        engine.Install<AudioDevice>(MakeSdlAudioDevice());
}

SdlBackend::~SdlBackend() {
    // Create may have stopped halfway, so each handle is tested. The context is made current first
    // because OpenGL calls act on the current one, and the renderer must end before its context is
    // deleted.
    if (renderer_ && context_) {
        SDL_GL_MakeCurrent(windowHandle_, context_);
        renderer_->Shutdown();
    }
    renderer_.reset();
    CloseSdlAudio();  // also after a device that could not be opened
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (windowHandle_)
        SDL_DestroyWindow(windowHandle_);
    // SDL counts the starts of each subsystem, so these flags must stay the same as those in
    // Create.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

// Seconds from an arbitrary start, so only differences between two readings mean something. With a
// frequency of 1,000,000, a counter 16,000 higher is 0.016 s later.
double SdlBackend::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::SetVsync(bool vsync) {
#ifdef __EMSCRIPTEN__
    // The browser paces the frames (one each time it paints).
    (void)vsync;
    return;
#endif
    // Adaptive vsync first, plain vsync next; a driver that has neither runs free.
    if (vsync) {
        // An interval of -1 asks for adaptive vsync; a nonzero result means it was refused, and 1
        // then asks for the plain kind.
        if (SDL_GL_SetSwapInterval(-1) != 0)
            SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
}

void SdlBackend::SetFullScreen(bool fullScreen) {
    SDL_SetWindowFullscreen(windowHandle_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // The stored sizes are read again at once, so callers of DrawableSize don't have to wait for
    // the next PollInput.
    RefreshSizes();
}

int SdlBackend::LastDrawCalls() const {
    return renderer_ ? renderer_->DrawCalls() : 0;
}

long SdlBackend::LastTrianglesSent() const {
    return renderer_ ? renderer_->TrianglesSent() : 0;
}

void SdlBackend::PushMouseEvent(MouseAction action, glm::vec2 position) {
    // Zeroing leaves `which` at 0, which is not SDL_TOUCH_MOUSEID, so PollInput takes the event
    // for a mouse and not for a touch.
    SDL_Event event{};
    const Uint32 window = SDL_GetWindowID(windowHandle_);
    // Rounded to whole window units, halves away from zero: 10.5 becomes 11. PollInput scales
    // afterwards, so with a 640x360 window and a 1280x720 drawable, (100, 50) reaches the input as
    // (200, 100).
    const Sint32 x = static_cast<Sint32>(std::lround(position.x));
    const Sint32 y = static_cast<Sint32>(std::lround(position.y));
    if (action == MouseAction::Move) {
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = window;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.type = action == MouseAction::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = window;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = action == MouseAction::Down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    // Only a negative result is an error; 0 means an event filter dropped the event, and that
    // gives no warning.
    if (SDL_PushEvent(&event) < 0)
        Log::Warning(std::string("A mouse event can't be queued: ") + SDL_GetError());
}

// The event's repeat field stays 0, so a pushed F11 switches full screen like a real press. No
// SDL_TEXTINPUT event is queued with it. Key::Unknown travels as SDLK_UNKNOWN and comes back as
// Key::Unknown.
void SdlBackend::PushKeyEvent(KeyAction action, Key key) {
    SDL_Event event{};
    event.type = action == KeyAction::Down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(windowHandle_);
    event.key.state = action == KeyAction::Down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SdlKeyOf(key);
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    if (SDL_PushEvent(&event) < 0)
        Log::Warning(std::string("A key event can't be queued: ") + SDL_GetError());
}

bool SdlBackend::SetIcon(int width, int height, const std::vector<std::uint8_t>& rgba) {
    // The sides are tested first, then widened before multiplying so that large ones can't
    // overflow an int. A 32x32 icon needs exactly 32 * 32 * 4 = 4096 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Warning("The window's icon is not used: " + std::to_string(rgba.size()) +
                     " bytes are no RGBA picture of " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    // SDL copies the pixels; the surface only lends them for the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width,
                                                              height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Warning(std::string("The window's icon is not used: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(windowHandle_, surface);
    // Frees the surface only; the pixels still belong to the caller's vector.
    SDL_FreeSurface(surface);
    return true;
}

bool SdlBackend::IsFullScreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the bit of SDL_WINDOW_FULLSCREEN, so a nonzero result
    // covers either kind of full screen.
    return (SDL_GetWindowFlags(windowHandle_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlBackend::RefreshSizes() {
#ifdef __EMSCRIPTEN__
    // The canvas takes the page's size (its style says so): the window follows it live, in
    // portrait or landscape, and SDL gives the canvas the screen's pixels for it.
    double cssWidth = 0.0, cssHeight = 0.0;
    if (windowHandle_ &&
        emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS) {
        const int width = static_cast<int>(std::lround(cssWidth)),
                  height = static_cast<int>(std::lround(cssHeight));
        int current = 0, currentHeight = 0;
        SDL_GetWindowSize(windowHandle_, &current, &currentHeight);
        // A canvas without a size is ignored, and an unchanged one is left alone, so the window
        // isn't resized on every call.
        if (width > 0 && height > 0 && (width != current || height != currentHeight))
            SDL_SetWindowSize(windowHandle_, width, height);
    }
#endif
    SDL_GetWindowSize(windowHandle_, &window_.x, &window_.y);
    SDL_GL_GetDrawableSize(windowHandle_, &drawable_.x, &drawable_.y);
}

void SdlBackend::PollInput(Engine& engine) {
    InputSystem& input = engine.Subsystem<InputSystem>();
    RefreshSizes();
    // Window coordinates to the drawable's pixels (they differ on high-DPI screens).
    const glm::vec2 scale =
        window_.x > 0 && window_.y > 0 ? glm::vec2(drawable_) / glm::vec2(window_) : glm::vec2(1.0f);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                // Once the focus is gone, the release of a held key goes to another window, so
                // keys would stay down here without this.
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    input.ReleaseAll();
                else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    quit_ = true;
                break;
            case SDL_KEYDOWN:
                // Holding a key sends more SDL_KEYDOWN events with `repeat` set; without the test,
                // holding F11 would switch back and forth. The press is also passed on as an
                // ordinary key below.
                if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                    const bool on = !IsFullScreen();
                    if (FullScreenKeyHandler)
                        FullScreenKeyHandler(on);
                    else
                        SetFullScreen(on);
                }
                input.KeyDown(TranslateKey(event.key.keysym.sym));
                break;
            case SDL_KEYUP:
                input.KeyUp(TranslateKey(event.key.keysym.sym));
                break;
            case SDL_TEXTINPUT:
                input.TextTyped(event.text.text);
                break;
            case SDL_MOUSEMOTION:
                // Set before the move or press is reported, so the input already knows which kind
                // of pointer it comes from.
                input.SetPointerIsTouch(event.motion.which == SDL_TOUCH_MOUSEID);
                input.PointerMove(glm::vec2(event.motion.x, event.motion.y) * scale);
                break;
            case SDL_MOUSEBUTTONDOWN:
                input.SetPointerIsTouch(event.button.which == SDL_TOUCH_MOUSEID);
                if (event.button.button == SDL_BUTTON_LEFT)
                    input.PointerDown(glm::vec2(event.button.x, event.button.y) * scale);
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT)
                    input.PointerUp(glm::vec2(event.button.x, event.button.y) * scale);
                break;
            case SDL_MOUSEWHEEL: {
                // SDL reports reversed values when the system flips the wheel; the sign undoes
                // that, so a preciseY of -1.5 marked as flipped arrives as 1.5.
                const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                input.Wheel(glm::vec2(event.wheel.preciseX, event.wheel.preciseY) * flip);
                break;
            }
            default:
                break;  // touches arrive as mouse events too (SDL's default)
        }
    }
    // The events just handled may have resized the window or switched full screen, so the sizes
    // are read again before the input and Render use them.
    RefreshSizes();
    input.SetScreenSize(drawable_);
    // SDL is called only when the wish changes, not on each frame.
    if (input.TextInputWanted() != textInputOn_) {
        textInputOn_ = input.TextInputWanted();
        if (textInputOn_)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
}

void SdlBackend::Render(Engine& engine) {
    renderer_->Render(engine, drawable_);
    // Pixels are read before the swap, because the back buffer's content is undefined after it.
    if (!screenshotPath_.empty()) {
        std::vector<std::uint8_t> rgba;
        std::string error;
        ImageCodec* codec = GetImageCodec();
        // The tests run left to right: a failed read or a missing codec skips WritePng, leaves
        // `error` empty and so selects the general message below.
        if (renderer_->ReadPixels(drawable_, rgba) && codec &&
            codec->WritePng(screenshotPath_, drawable_.x, drawable_.y, rgba.data(), error)) {
            screenshotWritten_ = true;
            Log::Info("Screenshot written to " + screenshotPath_);
        } else {
            Log::Error("Screenshot '" + screenshotPath_ + "' can't be written: " +
                       (error.empty() ? std::string("no image codec or no frame") : error));
        }
        // Cleared after a failure too, so one request makes one attempt and not one per frame.
        screenshotPath_.clear();
    }
    SDL_GL_SwapWindow(windowHandle_);
}

}  // namespace platform
