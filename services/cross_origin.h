#pragma once
// Calls from the game in a web browser: a page of another origin (https://play.example.org) may
// call the services only when its origin is in the configuration's allowed_origins. Its answers
// then name that one origin (never "*") with "Vary: Origin", and its preflights (OPTIONS with
// Access-Control-Request-Method) are answered with the methods and headers the calls use. The
// game's requests carry their credential in the Authorization header and send no cookies, so
// no answer allows credentials. A request from an origin that is not listed gets no such header
// (the browser then keeps the answer from the page), and its preflight is refused with 403.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/api.h"

namespace services {

// An origin as the configuration may list it, in the form browsers send it: the scheme (http or
// https) and host in lower case, the port only when it is not the scheme's default
// ("HTTPS://Play.Example.org:443" -> "https://play.example.org"). Nothing, with the reason in
// `error`, for anything else ("*", "null", a path, a user, a query).
std::optional<std::string> NormalisedOrigin(std::string_view text, std::string& error);

// True when the request's Origin header is one of the allowed origins.
bool OriginAllowed(const std::vector<std::string>& allowed, std::string_view origin);

// A preflight: an OPTIONS request with an Origin and an Access-Control-Request-Method.
bool IsPreflight(std::string_view method, std::string_view origin, std::string_view preflightMethod);
// The answer to a preflight: 204 with the allowed methods and headers for an allowed origin,
// 403 otherwise.
ApiResponse PreflightAnswer(const std::vector<std::string>& allowed, const ApiRequest& request);
// Adds the cross-origin headers to an answer for the request's origin, when it is allowed.
void AddCrossOriginHeaders(const std::vector<std::string>& allowed, std::string_view origin,
                           ApiResponse& answer);

}  // namespace services
