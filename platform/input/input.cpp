/*
 * Turns input fed at any moment into a state that stays fixed for a whole frame. The feed
 * functions update the live state (the `...Now_` fields) and record presses, releases, text and
 * wheel in `pending_`. Latch copies both into `frame_` once per frame and empties `pending_`; the
 * reading functions call it first, so they agree with each other whichever runs first.
 */
#include "platform/input/input.h"

#include <algorithm>

#include "platform/engine/time.h"

namespace platform {

InputSystem& Input::System() {
    return Engine::Current().Subsystem<InputSystem>();
}

// Slot 0 takes negative codes and those from Key::Count up. KeyDown and KeyUp drop it, so reading
// such a key gives false.
std::size_t InputSystem::Index(Key key) {
    const int value = static_cast<int>(key);
    if (value <= 0 || value >= static_cast<int>(Key::Count))
        return 0;  // Key::Unknown collects every code we do not know
    return static_cast<std::size_t>(value);
}

void InputSystem::PointerDown(glm::vec2 position) {
    PointerMove(position);
    if (pointerHeldNow_)
        return;  // a second finger or button while the first is down is not the primary pointer
    pointerHeldNow_ = true;
    pending_.pointerDown = true;
}

void InputSystem::PointerUp(glm::vec2 position) {
    PointerMove(position);
    if (!pointerHeldNow_)
        return;
    pointerHeldNow_ = false;
    pending_.pointerUp = true;
}

void InputSystem::PointerMove(glm::vec2 position) {
    pointerPositionNow_ = position;
    pointerKnown_ = true;
}

void InputSystem::KeyDown(Key key) {
    const std::size_t index = Index(key);
    if (index == 0)
        return;
    if (keyHeldNow_[index]) {
        pending_.keyRepeat[index] = true;  // key repeat: not a new press
        return;
    }
    keyHeldNow_[index] = true;
    pending_.keyDown[index] = true;
}

void InputSystem::KeyUp(Key key) {
    const std::size_t index = Index(key);
    // A release without a recorded press is ignored, so the real key-up that follows ReleaseAll is
    // not reported twice.
    if (index == 0 || !keyHeldNow_[index])
        return;
    keyHeldNow_[index] = false;
    pending_.keyUp[index] = true;
}

void InputSystem::TextTyped(std::string_view utf8) {
    pending_.text.append(utf8);
}

void InputSystem::Wheel(glm::vec2 delta) {
    pending_.wheel += delta;
}

void InputSystem::SetScreenSize(glm::ivec2 size) {
    // Keeps each side at least 1: (0, 720) is stored as (1, 720).
    screenSize_ = glm::max(size, glm::ivec2(1));
}

// Records releases as if they had been fed, so the next latch reports them, and a later KeyDown
// counts as a new press, not a repeat.
void InputSystem::ReleaseAll() {
    if (pointerHeldNow_) {
        pointerHeldNow_ = false;
        pending_.pointerUp = true;
    }
    for (std::size_t i = 1; i < kKeyCount; ++i) {
        if (keyHeldNow_[i]) {
            keyHeldNow_[i] = false;
            pending_.keyUp[i] = true;
        }
    }
}

void InputSystem::Latch() {
    const long frame = Engine::HasCurrent() ? Time::FrameCount() : 0;
    if (frame == latchedFrame_)
        return;
    latchedFrame_ = frame;
    frame_.pointerDown = pending_.pointerDown;
    frame_.pointerUp = pending_.pointerUp;
    frame_.pointerHeld = pointerHeldNow_;
    // Must come before the position is overwritten: from (100, 200) to (110, 205) the delta is
    // (10, 5).
    frame_.pointerDelta = pointerPositionNow_ - frame_.pointerPosition;
    frame_.pointerPosition = pointerPositionNow_;
    frame_.keyDown = pending_.keyDown;
    frame_.keyUp = pending_.keyUp;
    // Copied from the live state, not from `pending_`, so a key held over two frames has keyDown
    // only in the first but keyHeld in both.
    frame_.keyHeld = keyHeldNow_;
    frame_.keyRepeat = pending_.keyRepeat;
    frame_.text = std::move(pending_.text);
    frame_.wheel = pending_.wheel;
    pending_ = Pending{};
}

bool InputSystem::PointerPressedThisFrame() {
    Latch();
    return frame_.pointerDown;
}

bool InputSystem::PointerHeld() {
    Latch();
    return frame_.pointerHeld;
}

bool InputSystem::PointerReleasedThisFrame() {
    Latch();
    return frame_.pointerUp;
}

glm::vec2 InputSystem::PointerPosition() {
    Latch();
    return frame_.pointerPosition;
}

glm::vec2 InputSystem::PointerDelta() {
    Latch();
    return frame_.pointerDelta;
}

bool InputSystem::KeyPressedThisFrame(Key key) {
    Latch();
    return frame_.keyDown[Index(key)];
}

bool InputSystem::KeyPressedOrRepeatedThisFrame(Key key) {
    Latch();
    const std::size_t index = Index(key);
    // KeyDown records a repeat only in keyRepeat, so both arrays are needed.
    return frame_.keyDown[index] || frame_.keyRepeat[index];
}

bool InputSystem::KeyHeld(Key key) {
    Latch();
    return frame_.keyHeld[Index(key)];
}

bool InputSystem::KeyReleasedThisFrame(Key key) {
    Latch();
    return frame_.keyUp[Index(key)];
}

bool InputSystem::AnyKeyPressedThisFrame() {
    Latch();
    return std::any_of(frame_.keyDown.begin() + 1, frame_.keyDown.end(), [](bool down) { return down; });
}

const std::string& InputSystem::TextThisFrame() {
    Latch();
    return frame_.text;
}

glm::vec2 InputSystem::WheelThisFrame() {
    Latch();
    return frame_.wheel;
}

}  // namespace platform
