#pragma once
// The one way the game's code refuses a bad state: the condition is logged as an error with the
// file, the line and the reason, and the function returns (with a value, for FAIL_IF_V).
//
//   FAIL_IF(!game, "there is no game");
//   FAIL_IF_V(index < 0, nullptr, "no player at " + std::to_string(index));
//
// The reason is built only when the condition holds.

#include <string>
#include <string_view>

#include "platform/engine/log.h"

namespace platform {

// "file:line: reason", as an error line.
void LogFailure(const char* file, int line, std::string_view reason);

}  // namespace platform

#define FAIL_IF(condition, reason)                                \
    do {                                                          \
        if (condition) {                                          \
            ::platform::LogFailure(__FILE__, __LINE__, (reason)); \
            return;                                               \
        }                                                         \
    } while (false)

#define FAIL_IF_V(condition, value, reason)                       \
    do {                                                          \
        if (condition) {                                          \
            ::platform::LogFailure(__FILE__, __LINE__, (reason)); \
            return value;                                         \
        }                                                         \
    } while (false)
