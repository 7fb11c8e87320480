#pragma once
// Resumable routines: C++20 coroutines started on a component. Inside one, `co_await` one of
//   WaitForSeconds{s}          scaled seconds (paused while the time scale is 0)
//   WaitForSecondsRealtime{s}  real seconds
//   NextFrame{}                the next frame
//   WaitUntil{condition}       a condition checked once a frame
//   WaitWhile{condition}
//   handle                     another routine (a RoutineHandle) to end
//   SomeRoutine()              a nested routine, started at once on the same component
// A routine runs at once until its first wait, then is resumed in the frame's routine step. It
// ends when its body returns, when stopped by hand, or when its object is deactivated or
// destroyed.
//
//   platform::Routine Blink(Image* image) {
//       while (true) { image->Toggle(); co_await platform::WaitForSeconds{0.5f}; }
//   }
//   StartRoutine(Blink(image));

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

class Component;

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class Routine {
  public:
    enum class WaitKind { None, ScaledTime, RealTime, Frame, Condition, OtherRoutine };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double wakeAt = 0.0;
        long wakeFrame = 0;
        long suspendedFrame = 0;
        std::function<bool()> condition;
        RoutineHandle other;
        Component* owner = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitForSeconds wait);
        Awaiter await_transform(WaitForSecondsRealtime wait);
        Awaiter await_transform(NextFrame wait);
        Awaiter await_transform(WaitUntil wait);
        Awaiter await_transform(WaitWhile wait);
        Awaiter await_transform(RoutineHandle other);
        Awaiter await_transform(Routine&& nested);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Hands the coroutine over to the scheduler.
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

  private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    void Reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace platform
