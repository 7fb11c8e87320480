#pragma once
// The debug tools wired to the running match: the roulette's forced number, and whatever of the
// match the tools reach.

#include "debug/dev_tools/dev_commands.h"

namespace debug {

// The hooks of the tools on the match of the scene just loaded.
DevToolsHooks MatchHooks();

}  // namespace debug
