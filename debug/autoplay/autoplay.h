#pragma once
// `caminhos --headless --autoplay N`: whole matches played through the real game scene (director,
// router, panels, roulette, cars, camera), with the engine's clock stepped in long frames as fast
// as the CPU allows. The computer seats play themselves; the person seats of a table given with
// `--new-game` are played by a random person (random_person.h) pressing what is on screen. One
// line per match; a match passes when it reached the end of the game with no error logged, every
// turn's save read back and the random person met no fault.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "match/game_scene.h"
#include "model/ai_player.h"

class WorldBuilder;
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
    // When above 0, a match stops after this many turns and counts as played (a short check).
    int stopAfterTurns = 0;
    // When above 0, the match is left after the save of this turn and resumed from that save, as
    // a player does from the main menu; every car must stand on its saved box from the first frame.
    int resumeAfterTurns = 0;
    // Seconds of game time per engine frame: the clock runs in long frames, each with its fixed
    // steps, so a match takes a fraction of its watching time.
    float frameSeconds = 0.1f;
    // The run's seed: match K is the game `--simulate` plays as its game K.
    std::uint64_t seed = 0;
    // The match's place in the run, from 0 (Autoplay counts it).
    int index = 0;
    // The table, in turn order, when it is given seat by seat (`--new-game`); empty: `players`
    // computer seats at `levels`.
    std::vector<game_scene::Seat> seats;
    // The seed of the random person's own stream (`--seed`).
    std::uint64_t personSeed = 1;
    // The run was given a data directory: a turn's save kept in memory only (the store there
    // can't be used) is a turn that could not be saved.
    bool savesOnDisk = false;
};

struct AutoplayMatch {
    bool ended = false;
    int turns = 0;
    std::string winner;
    std::vector<std::string> names;
    std::vector<float> fortunes;
    // Errors logged during the match, saves that did not read back and the random person's faults.
    std::vector<std::string> errors;
    double gameSeconds = 0.0;
    // What the random person pressed in the match (0 without person seats).
    int presses = 0;
    bool Passed() const { return ended && errors.empty(); }
};

class RandomPerson;

// The cars of `world` that do not stand on their player's box (on the road that holds the box,
// within its point's segment), one line each.
std::vector<std::string> CarsOffTheirBoxes(const WorldBuilder& world);

// Plays one match in `engine` (whose scenes are registered) and reports it; `person` plays the
// person seats (without one they wait).
AutoplayMatch PlayAutoplayMatch(platform::Engine& engine, const AutoplayOptions& options,
                                RandomPerson* person = nullptr);
// Plays options.matches matches, printing one line per match and a summary; 0 when all passed.
int Autoplay(platform::Engine& engine, const AutoplayOptions& options, std::ostream& out);

}  // namespace debug
