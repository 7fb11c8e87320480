#pragma once
// Opening a web address in the player's browser: a service of the engine. The SDL services install
// the system's browser (they work without a window too); the null backend installs one that opens
// nothing and records what it was asked to open, so tests can tell a page was asked for; an engine
// with neither has a stand-in that refuses with "no browser is installed".
//
//   std::string error;
//   if (!platform::Engine::Current().Subsystem<platform::Browser>().Open(url, error)) ...

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace platform {

class Browser : public Subsystem {
  public:
    // The stand-in an engine starts with: every address is refused.
    static std::unique_ptr<Browser> Create(Engine& engine);

    // Hands the address to the browser. False, with the reason in `error`, when it could not. The
    // caller checks the address first.
    virtual bool Open(const std::string& url, std::string& error) = 0;
};

// Opens nothing; records every address it is given and says it opened it.
class NullBrowser : public Browser {
  public:
    bool Open(const std::string& url, std::string& error) override;
    const std::vector<std::string>& Opened() const { return opened_; }

  private:
    std::vector<std::string> opened_;
};

}  // namespace platform
