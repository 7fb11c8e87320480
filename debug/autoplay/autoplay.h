#pragma once
// `caminhos --headless --autoplay N`: whole matches of computer seats played through the real
// game scene (director, router, panels, roulette, cars, camera), with the engine's clock stepped
// in long frames as fast as the CPU allows. One line per match; a match passes when it reached
// the end of the game with no error logged and every turn's save read back.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/ai_player.h"

namespace platform {
class Engine;
}

namespace debug {

struct AutoplayOptions {
    int matches = 1;
    int players = 4;
    // The computer player of each seat, cycling; empty: every seat random.
    std::vector<AiDecisions::AiLevel> levels;
    // A match still running after this many turns per seat counts as failed.
    int maxTurnsPerSeat = 100;
    // Seconds of game time per engine frame: the clock runs in long frames, each with its fixed
    // steps, so a match takes a fraction of its watching time.
    float frameSeconds = 0.1f;
    // The run's seed: match K is the game `--simulate` plays as its game K.
    std::uint64_t seed = 0;
    // The match's place in the run, from 0 (Autoplay counts it).
    int index = 0;
};

struct AutoplayMatch {
    bool ended = false;
    int turns = 0;
    std::string winner;
    std::vector<std::string> names;
    std::vector<float> fortunes;
    // Errors logged during the match (the rules' notes of a card that found nothing to take are
    // not errors of the match) and saves that did not read back.
    std::vector<std::string> errors;
    double gameSeconds = 0.0;
    bool Passed() const { return ended && errors.empty(); }
};

// The rules' note of a card played against a player with nothing to take: expected in play.
bool IsExpectedRuleNote(const std::string& logLine);

// Plays one match in `engine` (whose scenes are registered) and reports it.
AutoplayMatch PlayAutoplayMatch(platform::Engine& engine, const AutoplayOptions& options);
// Plays options.matches matches, printing one line per match and a summary; 0 when all passed.
int Autoplay(platform::Engine& engine, const AutoplayOptions& options, std::ostream& out);

}  // namespace debug
