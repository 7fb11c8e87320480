/*
 * Answers questions about the machine from the network interface list, the environment and the
 * preference store, and starts the browser as a separate process. The network check and the
 * browser each look first at a replaceable function held in a static; when it is empty the real
 * work is done. Those statics and the list of started openers have no lock, so calls that touch
 * them must not overlap between threads.
 */
#include "platform/device/device.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdlib>
#include <random>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"

extern char** environ;

namespace platform::device {
namespace {

// Returned by reference, so one function serves both to read the replacement and to set it. Being
// local, the static exists from its first use, whatever the order in which other globals are made.
std::function<bool()>& ReachabilityOverride() {
    static std::function<bool()> reachable;
    return reachable;
}

std::function<bool(const std::string&)>& BrowserOverride() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}

}  // namespace

bool NetworkReachable() {
    if (ReachabilityOverride())
        return ReachabilityOverride()();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        // An entry can come without an address, so the null test must stand before the family is
        // read below. Linux also lists link-layer entries, which the family test leaves out.
        if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP))
            continue;
        const int family = entry->ifa_addr->sa_family;
        found = family == AF_INET || family == AF_INET6;
    }
    ::freeifaddrs(list);
    return found;
}

void SetNetworkReachability(std::function<bool()> reachable) {
    ReachabilityOverride() = std::move(reachable);
}

std::string PackageIdentifier() {
    return kPackageIdentifier;
}

std::string SystemLanguage() {
    std::string value;
    // This is the POSIX order of precedence, and a variable set to nothing counts as unset: an
    // empty LC_ALL with LANG at "pt_BR.UTF-8" gives "Portuguese".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* text = std::getenv(name);
        if (text && *text) {
            value = text;
            break;
        }
    }
    if (value.starts_with("pt"))
        return "Portuguese";
    if (value.starts_with("es"))
        return "Spanish";
    return "English";
}

std::string LocalNetworkAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    std::string address;
    for (ifaddrs* entry = list; entry && address.empty(); entry = entry->ifa_next) {
        if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK) || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        // The cast holds only because the family was found to be AF_INET above.
        const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            address = text;
    }
    ::freeifaddrs(list);
    return address;
}

std::string DeviceIdentifier() {
    static constexpr const char* kKey = "DeviceIdentifier";
    std::string id = PlayerPrefs::GetString(kKey);
    if (!id.empty())
        return id;
    std::random_device source;
    static constexpr const char* kHex = "0123456789abcdef";
    // 32 hexadecimal digits make 128 random bits. They are stored under the key, so later calls
    // return the same text from the early exit.
    for (int i = 0; i < 32; ++i)
        id += kHex[source() % 16];
    PlayerPrefs::SetString(kKey, id);
    return id;
}

bool OpenInBrowser(const std::string& url) {
    // The replacement is asked before the address is checked, so it also receives addresses the
    // real path would refuse.
    if (BrowserOverride())
        return BrowserOverride()(url);
    if (!url.starts_with("https://") && !url.starts_with("http://")) {
        Log::Warning("Only web addresses are opened in the browser");
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In the web edition: a new tab of the player's browser, which knows nothing of this page.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
#else
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("The system browser could not be opened (xdg-open is missing)");
        return false;
    }
    // xdg-open hands the address to the browser and returns soon; it is not waited for here, and
    // each later call reaps those of its openers that have ended.
    static std::vector<pid_t> openers;
    // With WNOHANG, waitpid answers 0 while the process still runs, its id once it is reaped and
    // -1 on an error; the last two both take it off the list. Only these openers are waited for,
    // so other child processes keep their exit status.
    std::erase_if(openers, [](pid_t opener) { return ::waitpid(opener, nullptr, WNOHANG) != 0; });
    openers.push_back(pid);
    return true;
#endif
}

void SetBrowserOpener(std::function<bool(const std::string&)> opener) {
    BrowserOverride() = std::move(opener);
}

}  // namespace platform::device
