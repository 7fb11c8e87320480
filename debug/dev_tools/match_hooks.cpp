#include "debug/dev_tools/match_hooks.h"

#include "match/roulette.h"

namespace debug {

DevToolsHooks MatchHooks() {
    DevToolsHooks hooks;
    hooks.forceSpin = [](int number) { Roulette::ForcedNextNumber = number; };
    return hooks;
}

}  // namespace debug
