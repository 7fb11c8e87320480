/*
 * Decides whether an address may be requested, from its scheme and host alone; Problem turns to
 * IsLoopbackHost only for plain http.
 */
#include "platform/http/http_address.h"

#include <algorithm>
#include <cctype>

namespace platform::http_address {

std::string Lower(std::string text) {
    // std::tolower is undefined for negative char values, so each byte goes through unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]" || host == "::1")
        return true;
    // 127.0.0.0/8 written as a dotted address.
    if (!host.starts_with("127."))
        return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return dots == 3;
}

std::string Problem(bool parsed, const std::string& scheme, const std::string& host) {
    if (!parsed)
        return "not a web address";
    if (scheme == "https")
        return {};
    if (scheme == "http" && IsLoopbackHost(host))
        return {};
    if (scheme == "http")
        return "plain http is refused except on this machine's loopback";
    return "only https addresses are asked for";
}

}  // namespace platform::http_address
