#pragma once
// `caminhos --simulate N`: plays N whole games between computer players through the model,
// headless and as fast as one thread allows, with the computer player's own decisions, and
// prints how they went: speed, length, fortunes, loans, and the win shares by seat, by
// profession and by road at each fork, with the final fortune by profession. It is how the
// balance of the board and catalogue is watched.

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/ai_player.h"
#include "model/bry_board.h"
#include "model/game_scripted_content.h"

namespace debug {

struct SimulateOptions {
    int games = 1000;
    int players = 4;
    // Also take the offers a person might (insurance, shares, the jump card) at random seats.
    bool playOffers = false;
    // The computer player of each seat, cycling; empty: every seat random. With more than one
    // level, each game starts the cycle one seat later, so that every level plays from every
    // seat of the turn order equally often.
    std::vector<AiDecisions::AiLevel> levels;
    // The run's seed: game K of the run is the game `--autoplay` plays as its match K.
    std::uint64_t seed = 0;
    // Where each game's line goes (the line `--autoplay` prints for the same match); none: no line.
    std::ostream* matchLines = nullptr;
};

// One computer player's seats and wins over the games (a seat is one player of one game).
struct LevelFigures {
    long seats = 0;
    long wins = 0;
    // Seats and wins when it played first.
    long firstSeats = 0;
    long firstWins = 0;
    double WinShare() const {
        return seats > 0 ? static_cast<double>(wins) / static_cast<double>(seats) : 0.0;
    }
    // Half the width of the 95 % interval of the win share (normal approximation).
    double Margin95() const;
};

// The players who had one profession, how many of them won, and their final fortunes (sorted).
struct ProfessionFigures {
    long players = 0;
    long wins = 0;
    std::vector<float> fortunes;
    double WinShare() const {
        return players > 0 ? static_cast<double>(wins) / static_cast<double>(players) : 0.0;
    }
};

// One fork: the games in which both ways were taken and which way the winner took, and every
// player who took each way and how many of them won.
struct ForkFigures {
    long contested = 0;
    long contestedWins[2] = {0, 0};
    long takers[2] = {0, 0};
    long takerWins[2] = {0, 0};
    // Way 0 or 1's share of the contested games.
    double WayShare(int way) const {
        return contested > 0 ? static_cast<double>(contestedWins[way]) / static_cast<double>(contested) : 0.0;
    }
};

struct BalanceFigures {
    int games = 0;
    int unfinished = 0;
    double seconds = 0.0;
    // Sorted.
    std::vector<float> turnsPerPlayer, fortunes;
    // Best minus worst final fortune of each game, sorted.
    std::vector<float> spreads;
    // By turn order.
    std::vector<long> winsBySeat;
    // Games whose best final fortune was shared (the earlier seat wins them).
    long tiedAtTheTop = 0;
    long playersSeen = 0;
    long indebted = 0;
    // By profession identifier ("(none)" for a player without one).
    std::map<std::string, ProfessionFigures> byProfession;
    // By the direction box's identifier.
    std::map<int, ForkFigures> byFork;
    // By computer player.
    std::map<AiDecisions::AiLevel, LevelFigures> byLevel;
};

// Plays options.games games of options.players computer players on the content (taxes already
// fixed), the card pool filled anew for each game, and gathers the figures.
BalanceFigures PlayAndMeasure(GameScriptedContent& content, const std::shared_ptr<BryBoard>& board,
                              const SimulateOptions& options);

// Returns the exit code: 0, or 1 when the content can't be read, fails the content checks or a
// game did not finish.
int Simulate(const std::string& assetsDir, const SimulateOptions& options, std::ostream& out);

}  // namespace debug
