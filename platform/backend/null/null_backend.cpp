/*
 * Supplies headless runs with time from a steady clock, in seconds, and counts frames instead of
 * drawing them.
 */
#include "platform/backend/null/null_backend.h"

#include <chrono>

namespace platform {

double NullBackend::Now() const {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

void NullBackend::Render(Engine& /*engine*/) {
    ++framesRendered_;
}

}  // namespace platform
