/*
 * Brings configured origins into the exact text a browser sends and tests a request's Origin
 * header against that list. NormalisedOrigin does all the folding of case and default ports, so
 * OriginAllowed can be a plain equality test, which works only on a list of already normalised
 * entries. PreflightAnswer takes its Vary and Allow-Origin headers from AddCrossOriginHeaders,
 * which the server's early refusals use as well. No state is kept between calls.
 */
#include "services/cross_origin.h"

#include <algorithm>
#include <cctype>

namespace services {
namespace {

// How long a browser may keep a preflight's answer.
constexpr const char* kPreflightSeconds = "600";

bool IsHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

bool IsIpv6Char(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

}  // namespace

std::optional<std::string> NormalisedOrigin(std::string_view text, std::string& error) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string_view rest = lower;
    std::string scheme;
    if (rest.starts_with("https://"))
        scheme = "https";
    else if (rest.starts_with("http://"))
        scheme = "http";
    if (scheme.empty()) {
        error =
            "must be an origin like https://play.example.org (http or https, no * and no null: the calls "
            "carry credentials)";
        return std::nullopt;
    }
    // Skips the scheme and the three characters of "://", so "https" takes off 5 + 3 = 8.
    rest.remove_prefix(scheme.size() + 3);
    std::string_view host = rest;
    std::string_view port;
    if (rest.starts_with("[")) {
        const std::size_t close = rest.find(']');
        // The shortest address, "::", puts the closing bracket at index 3, so a smaller index
        // means too little between the brackets.
        if (close == std::string_view::npos || close < 3 ||
            !std::all_of(rest.begin() + 1, rest.begin() + static_cast<std::ptrdiff_t>(close), IsIpv6Char)) {
            error = "has a bad IPv6 address";
            return std::nullopt;
        }
        host = rest.substr(0, close + 1);
        // The address's own colons go with the host, so the search for ':' in the port check finds
        // only the one before a port.
        rest.remove_prefix(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            error = "must be only a scheme, a host and a port (no path, query or user)";
            return std::nullopt;
        }
        port = rest.empty() ? std::string_view() : rest.substr(1);
    } else {
        const std::size_t colon = rest.find(':');
        host = rest.substr(0, colon);
        port = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        // A '/', '?' or '@' is no host character, so "play.example.org/a" is refused here; after a
        // colon it fails the digit test instead, and "play.example.org:80/a" is reported as a bad
        // port.
        if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostChar) || host.front() == '.' ||
            host.back() == '.') {
            error = "must be only a scheme, a host and a port (no path, query or user)";
            return std::nullopt;
        }
    }
    // The order matters: stoi throws on text that is no number or does not fit, so length and
    // digits are tested first. A colon with nothing after it is refused too.
    if (rest.find(':') != std::string_view::npos &&
        (port.empty() || port.size() > 5 ||
         !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
         std::stoi(std::string(port)) < 1 || std::stoi(std::string(port)) > 65535)) {
        error = "has a bad port (1 to 65535)";
        return std::nullopt;
    }
    std::string origin = scheme + "://" + std::string(host);
    // Browsers leave the scheme's own port out of the origin they send.
    const int number = port.empty() ? 0 : std::stoi(std::string(port));
    // A number of 0 stands for "no port", since a written 0 was refused above. Port 443 is dropped
    // for https but kept for http.
    const bool defaultPort = (scheme == "https" && number == 443) || (scheme == "http" && number == 80);
    if (number != 0 && !defaultPort)
        origin += ":" + std::to_string(number);
    return origin;
}

bool OriginAllowed(const std::vector<std::string>& allowed, std::string_view origin) {
    return !origin.empty() && std::find(allowed.begin(), allowed.end(), origin) != allowed.end();
}

bool IsPreflight(std::string_view method, std::string_view origin, std::string_view preflightMethod) {
    return method == "OPTIONS" && !origin.empty() && !preflightMethod.empty();
}

ApiResponse PreflightAnswer(const std::vector<std::string>& allowed, const ApiRequest& request) {
    if (!OriginAllowed(allowed, request.origin))
        return ErrorAnswer(403, "this origin may not call the services");
    ApiResponse answer;
    answer.status = 204;
    answer.contentType = "text/plain; charset=utf-8";
    AddCrossOriginHeaders(allowed, request.origin, answer);
    answer.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST");
    answer.headers.emplace_back("Access-Control-Allow-Headers", "Authorization, Content-Type");
    answer.headers.emplace_back("Access-Control-Max-Age", kPreflightSeconds);
    return answer;
}

void AddCrossOriginHeaders(const std::vector<std::string>& allowed, std::string_view origin,
                           ApiResponse& answer) {
    // With no origin configured the answers do not differ by origin, so Vary is not needed either.
    if (allowed.empty())
        return;
    // Every answer of a path may differ by origin, so caches keep them apart.
    answer.headers.emplace_back("Vary", "Origin");
    if (OriginAllowed(allowed, origin))
        answer.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
}

}  // namespace services
