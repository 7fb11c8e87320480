/*
 * Checks an address before handing it to the system's browser, and logs the outcome either way.
 * OpenUrl goes through IsWebAddress first, so a refused address never reaches the Browser service,
 * and log lines show it through Printable.
 */
#include "front_end/common/url_opener.h"

#include <cctype>

#include "platform/engine/browser.h"
#include "platform/engine/log.h"

namespace {

// The prefix must be given in lower case, as only the text's letters are lowered.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// What a log line shows of an address: short, and without its control characters.
std::string Printable(std::string_view url) {
    std::string out;
    // Counts bytes, not characters; those from 0x80 up pass unchanged.
    for (char c : url.substr(0, 120)) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    return url.size() > 120 ? out + "..." : out;
}

}  // namespace

bool UrlOpener::IsWebAddress(std::string_view url) {
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    for (char c : url) {
        // Without the cast, a signed char would make non-ASCII bytes negative and have them
        // refused as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    const std::size_t hostEnd = url.find_first_of("/?#", rest);
    const std::string_view host =
        url.substr(rest, hostEnd == std::string_view::npos ? url.npos : hostEnd - rest);
    return !host.empty();
}

bool UrlOpener::OpenUrl() {
    if (!IsWebAddress(androidUrl)) {
        platform::Log::Warning("UrlOpener: '" + Printable(androidUrl) +
                               "' is not an http or https address; not opened");
        return false;
    }
    std::string error;
    if (!platform::Engine::Current().Subsystem<platform::Browser>().Open(androidUrl, error)) {
        platform::Log::Error("UrlOpener: the system could not open '" + Printable(androidUrl) +
                             "': " + error);
        return false;
    }
    platform::Log::Info("UrlOpener: opened " + Printable(androidUrl));
    return true;
}
