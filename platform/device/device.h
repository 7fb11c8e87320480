#pragma once
// What the game asks of the device: whether a network is there, the app's package identifier,
// the system language, a network address of this machine, and opening an address in the
// system browser.

#include <functional>
#include <string>

namespace platform::device {

// The identifier the game is filed under on the games service.
inline constexpr const char* kPackageIdentifier = "org.caminhos.game";
// The platform name sent with the remote configuration and the analytics.
inline constexpr const char* kPlatformName = "Linux";

// True when a network interface other than loopback is up with an address, or when a test
// replaced the answer.
bool NetworkReachable();
// Replaces the answer of NetworkReachable (tests); an empty function restores the real one.
void SetNetworkReachability(std::function<bool()> reachable);

std::string PackageIdentifier();
// The system language's name in English ("Portuguese", "English", "Spanish"), from LC_ALL,
// LC_MESSAGES or LANG; "English" when none says.
std::string SystemLanguage();
// The first IPv4 address of an interface other than loopback, or empty.
std::string LocalNetworkAddress();
// A stable, random identifier of this installation (kept in the preference store), never
// derived from the machine or the person.
std::string DeviceIdentifier();

// Opens the address in the system browser (xdg-open, passed as one argument, never through a
// shell). Only http and https addresses are opened. False when it could not be started.
bool OpenInBrowser(const std::string& url);
// Replaces what OpenInBrowser does (tests); an empty function restores the real one.
void SetBrowserOpener(std::function<bool(const std::string&)> opener);

}  // namespace platform::device
