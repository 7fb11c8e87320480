#pragma once
// `caminhos --simulate N`: plays N whole games between computer players through the model,
// headless and as fast as one thread allows, with the computer player's own decisions, and
// prints how they went: speed, length, fortunes, loans, and the win shares by seat, by
// profession and by road at each fork, with the final fortune by profession. It is how the
// balance of the board and catalogue is watched.

#include <ostream>
#include <string>

namespace debug {

struct SimulateOptions {
    int games = 1000;
    int players = 4;
    // Also take the offers a person might (insurance, shares, the jump card).
    bool playOffers = false;
};

// Returns the exit code: 0, or 1 when the content can't be read, fails the content checks or a
// game did not finish.
int Simulate(const std::string& assetsDir, const SimulateOptions& options, std::ostream& out);

}  // namespace debug
