#pragma once
// The account's start in the game: reads the services configuration (`--services-config FILE`,
// else the XDG location), says in the log whether the account is available (never what the
// credential is), and makes the run-long objects: the services manager, the sign-in manager,
// the request queue and the analytics.

#include <string>

namespace account_start {

// Returns whether the account is available.
bool StartAccount(const std::string& configOption);

}  // namespace account_start
