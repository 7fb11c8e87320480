#include "platform/backend/null/null_backend.h"

#include <chrono>
#include <memory>

#include "platform/engine/browser.h"

namespace platform {

double NullBackend::Now() const {
    using Clock = std::chrono::steady_clock;
    // The steady clock's epoch is arbitrary, so only differences between two results mean
    // anything.
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

void NullBackend::Attach(Engine& engine) {
    engine.Install<Browser>(std::make_unique<NullBrowser>());
}

void NullBackend::Render(Engine& /*engine*/) {
    ++framesRendered_;
}

}  // namespace platform
