#pragma once
// The debug tools wired to the running match: the roulette's forced number, and whatever of the
// match the tools reach.

#include <string>
#include "debug/dev_tools/dev_commands.h"

#include "model/bry_player.h"

namespace debug {

// The hooks of the tools on the match of the scene just loaded.
DevToolsHooks MatchHooks();

// Puts the player's car, standing still, on the point of its box on the road that holds the box.
// Empty when it did; otherwise why the car stays where it is (no car, a car driving, no road).
std::string PlaceCarOnItsBox(const BryPlayer& player);

}  // namespace debug
