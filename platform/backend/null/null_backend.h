#pragma once
// The backend without a window: renders nothing, plays nothing, opens no web page (its browser
// records the addresses, platform::NullBrowser), and runs each frame as one fixed step as fast as
// the CPU allows. Headless runs and most tests use it.

#include "platform/engine/engine.h"

namespace platform {

class NullBackend : public Backend {
  public:
    const char* Name() const override { return "null"; }
    void Attach(Engine& engine) override;
    double Now() const override;
    void Render(Engine& engine) override;
    bool QuitRequested() const override { return quit_; }
    void RequestQuit() { quit_ = true; }

    long FramesRendered() const { return framesRendered_; }

  private:
    bool quit_ = false;
    long framesRendered_ = 0;
};

}  // namespace platform
