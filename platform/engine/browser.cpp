#include "platform/engine/browser.h"

namespace platform {
namespace {

// What an engine has until a backend installs a browser.
class NoBrowser final : public Browser {
  public:
    bool Open(const std::string& /*url*/, std::string& error) override {
        error = "no browser is installed";
        return false;
    }
};

}  // namespace

std::unique_ptr<Browser> Browser::Create(Engine& /*engine*/) {
    return std::make_unique<NoBrowser>();
}

bool NullBrowser::Open(const std::string& url, std::string& /*error*/) {
    opened_.push_back(url);
    return true;
}

}  // namespace platform
