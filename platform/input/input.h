#pragma once
// Input of the running program: the primary pointer (the left mouse button and the first finger
// alike), the keyboard, typed text and the wheel. There is no SDL here: the backend turns its
// window events into calls of the feed functions below, and tests inject input through the same
// calls.
//
// Timing: what is fed before a frame, or while the backend polls at the start of it, is what that
// frame sees. "Down" and "Up" are true during the one frame in which the press or the release
// happened; "held" is the state at the start of the frame. A press and a release that both arrive
// before the same frame (a quick tap) make that frame see Down and Up, and the pointer not held.
// Input fed in the middle of a frame is seen by the next one.
//
//   platform::Engine engine;
//   platform::Input::PointerDown({100, 200});   // window pixels, origin at the top left
//   engine.Frame();                             // this frame: GetPointerDown() is true
//   platform::Input::PointerUp({100, 200});
//   engine.Frame();                             // this frame: GetPointerUp() is true
//
// Positions are window pixels with the origin at the top-left corner and +Y down (as windowing
// systems report them). The UI converts them to its canvas.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/engine/engine.h"

namespace platform {

// Key codes. Printable keys use their lower-case ASCII code (Key('a'), Key('1'), Key(' ')), the
// others the names below. The backend maps its own codes to these.
enum class Key : int {
    Unknown = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Delete = 127,
    // Non-printable keys above the ASCII range.
    Left = 256,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    KeypadEnter,
    Back,  // a phone's back button
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// The key of a printable character ('A' and 'a' are the same key).
constexpr Key KeyFromChar(char c) {
    if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    return static_cast<Key>(static_cast<unsigned char>(c));
}

// The input state of one engine. The engine owns it as a subsystem; Input::System() reaches the
// current engine's (creating it on first use).
class InputSystem : public Subsystem {
  public:
    // --- Feeding, from the backend or a test -------------------------------------------------
    void PointerDown(glm::vec2 position);
    void PointerUp(glm::vec2 position);
    void PointerMove(glm::vec2 position);
    // A key going down; while it is held, further KeyDown calls are the system's key repeat.
    void KeyDown(Key key);
    void KeyUp(Key key);
    // UTF-8 text typed (already composed by the system: "ç", "ã", a pasted word).
    void TextTyped(std::string_view utf8);
    // Wheel or two-finger scroll: +Y is the wheel turned away from the user (towards the top of a
    // list), +X to the right.
    void Wheel(glm::vec2 delta);
    // The window's size in pixels (the backend sets it at start and on every resize).
    void SetScreenSize(glm::ivec2 size);
    // Forgets held keys and the pointer, as when the window loses focus.
    void ReleaseAll();

    // --- Reading, during a frame --------------------------------------------------------------
    bool PointerPressedThisFrame();
    bool PointerHeld();
    bool PointerReleasedThisFrame();
    glm::vec2 PointerPosition();
    // False until the backend or a test has placed the pointer (moved, pressed or released it):
    // before that its position means nothing.
    bool PointerKnown() const { return pointerKnown_; }
    // Pointer movement since the previous frame, in window pixels.
    glm::vec2 PointerDelta();
    bool KeyPressedThisFrame(Key key);
    // Pressed this frame, or repeated by the system while held (for editing keys).
    bool KeyPressedOrRepeatedThisFrame(Key key);
    bool KeyHeld(Key key);
    bool KeyReleasedThisFrame(Key key);
    bool AnyKeyPressedThisFrame();
    const std::string& TextThisFrame();
    glm::vec2 WheelThisFrame();
    glm::ivec2 ScreenSize() const { return screenSize_; }

    // Whether the pointer's last press or move came from a touch screen (the backend says so with
    // each; a mouse until then).
    void SetPointerIsTouch(bool touch) { pointerIsTouch_ = touch; }
    bool LastPointerWasTouch() const { return pointerIsTouch_; }

    // True while a text field is being edited; the backend shows the on-screen keyboard or starts
    // text composition while it is set.
    void SetTextInputWanted(bool wanted) { textInputWanted_ = wanted; }
    bool TextInputWanted() const { return textInputWanted_; }

    void OnBeginFrame() override { Latch(); }

  private:
    static constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
    static std::size_t Index(Key key);

    // Input gathered since the last latch.
    struct Pending {
        bool pointerDown = false;
        bool pointerUp = false;
        std::array<bool, kKeyCount> keyDown{};
        std::array<bool, kKeyCount> keyUp{};
        std::array<bool, kKeyCount> keyRepeat{};
        std::string text;
        glm::vec2 wheel{0.0f};
    };
    // What the latched frame sees.
    struct FrameState {
        bool pointerDown = false;
        bool pointerUp = false;
        bool pointerHeld = false;
        glm::vec2 pointerPosition{0.0f};
        glm::vec2 pointerDelta{0.0f};
        std::array<bool, kKeyCount> keyDown{};
        std::array<bool, kKeyCount> keyUp{};
        std::array<bool, kKeyCount> keyHeld{};
        std::array<bool, kKeyCount> keyRepeat{};
        std::string text;
        glm::vec2 wheel{0.0f};
    };

    // Moves the pending input into the frame state once per frame (idempotent).
    void Latch();

    Pending pending_;
    FrameState frame_;
    long latchedFrame_ = -1;
    // The live state, as fed.
    bool pointerHeldNow_ = false;
    glm::vec2 pointerPositionNow_{0.0f};
    std::array<bool, kKeyCount> keyHeldNow_{};
    glm::ivec2 screenSize_{1920, 1080};
    bool pointerKnown_ = false;
    bool textInputWanted_ = false;
    bool pointerIsTouch_ = false;
};

// Static access to the current engine's input.
class Input {
  public:
    static InputSystem& System();

    static void PointerDown(glm::vec2 position) { System().PointerDown(position); }
    static void PointerUp(glm::vec2 position) { System().PointerUp(position); }
    static void PointerMove(glm::vec2 position) { System().PointerMove(position); }
    static void KeyDown(Key key) { System().KeyDown(key); }
    static void KeyUp(Key key) { System().KeyUp(key); }
    static void TextTyped(std::string_view utf8) { System().TextTyped(utf8); }
    static void Wheel(glm::vec2 delta) { System().Wheel(delta); }
    static void SetScreenSize(glm::ivec2 size) { System().SetScreenSize(size); }

    static bool GetPointerDown() { return System().PointerPressedThisFrame(); }
    static bool GetPointer() { return System().PointerHeld(); }
    static bool GetPointerUp() { return System().PointerReleasedThisFrame(); }
    static glm::vec2 PointerPosition() { return System().PointerPosition(); }
    static bool GetKeyDown(Key key) { return System().KeyPressedThisFrame(key); }
    static bool GetKey(Key key) { return System().KeyHeld(key); }
    static bool GetKeyUp(Key key) { return System().KeyReleasedThisFrame(key); }
    static bool AnyKeyDown() { return System().AnyKeyPressedThisFrame(); }
    static const std::string& Text() { return System().TextThisFrame(); }
    static glm::vec2 WheelDelta() { return System().WheelThisFrame(); }
    static glm::ivec2 ScreenSize() { return System().ScreenSize(); }
};

}  // namespace platform
