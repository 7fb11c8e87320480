#pragma once
// A button's action that opens a web page in the player's browser (the engine's Browser service).
// Only http and https addresses are handed to it; anything else (a file, a program's scheme, an
// address with spaces or control characters) is logged and refused.
//
//   auto* opener = button->GetGameObject()->AddComponent<UrlOpener>();
//   opener->androidUrl = "https://example.org/caminhos";
//   button->OnClick().Subscribe([opener] { opener->OpenUrl(); });

#include <string>
#include <string_view>

#include "platform/engine/component.h"

class UrlOpener : public platform::Component {
  public:
    std::string androidUrl;  // the page opened
    std::string iOSUrl;      // kept with the scene; not used on this platform

    // Opens androidUrl; false (with a logged line) when it is refused or the system could not.
    bool OpenUrl();

    // An address of the form http://host... or https://host... (the scheme in any case), with a
    // host and no white space or control character anywhere.
    static bool IsWebAddress(std::string_view url);
};
