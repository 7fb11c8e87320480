#pragma once
// Inside platform/http: the rules on addresses that every HTTP client of the program keeps,
// whichever library or browser parses and sends them.

#include <string>

namespace platform::http_address {

std::string Lower(std::string text);
// localhost, ::1 or a dotted address in 127.0.0.0/8.
bool IsLoopbackHost(const std::string& host);
// Why an address may not be asked for, given its parsed scheme and host (both in lower case), or
// empty when it may; `parsed` is false when it is not an address at all.
std::string Problem(bool parsed, const std::string& scheme, const std::string& host);

}  // namespace platform::http_address
