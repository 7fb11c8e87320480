#pragma once
// Whole games without a scene: the turn flow of model/turn_flow.h played step by step, each
// seat answered by the computer player's own decisions (model/ai_player.h). What tests,
// benchmarks, `--simulate` and the tuning of the board and catalogue play is the very flow the
// match director animates on screen; with the same seed a game here is the same game as one
// played through the game scene with `--autoplay`.
//
// Also the set-up both share: how a player joins a game, the computer table of a run's game K,
// and the seed of that game.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ai_player.h"
#include "model/bry_board.h"
#include "model/bry_game.h"
#include "model/game_scripted_content.h"

// ---- Set-up ----

// One seat of a table.
struct TableSeat {
    std::string name;
    bool human = false;
    AiDecisions::AiLevel level = AiDecisions::AiLevel::Random;
};

// The seed of game `index` (from 0) of a run seeded with runSeed: every game of a run has a
// stream of its own, whatever was drawn between them.
std::uint64_t MatchSeed(std::uint64_t runSeed, int index);

// The computer table of game `index` of a run: `players` seats named from the catalogue (drawn
// from the game's stream, no two alike), their levels cycling through `levels` (empty: all
// random), each game starting the cycle one seat later.
std::vector<TableSeat> ComputerTable(const BryGame& game, const GameScriptedContent& content, int players,
                                     const std::vector<AiDecisions::AiLevel>& levels, int index);

// A new player joins the game: name, ID, face (empty: the catalogue's next face), starting money,
// the catalogue colour idColor, humanity, and one card drawn with its notice.
BryPlayer* SeatPlayer(BryGame& game, GameScriptedContent* content, const std::string& name, int id,
                      const std::string& sprite, int idColor, bool isHuman);

// "match K: T turns, winner NAME; fortunes NAME AMOUNT, NAME AMOUNT": how a match of a run went,
// the same line whoever played it (the winner is "none" for a match that did not end).
std::string MatchSummary(int number, int turns, BryGame& game, bool ended);

// ---- Whole games ----

struct PlayThroughOptions {
    int players = 4;
    // A safety bound: a game still running after this many turns per player stops unfinished.
    int maxTurnsPerPlayer = 500;
    // Also play what a person might and the random computer player never does: insurance and
    // shares offers, and the jump card (random seats only; the strong player weighs them itself).
    bool playOffers = false;
    // The computer player of each seat of the turn order, cycling; empty: every seat random.
    std::vector<AiDecisions::AiLevel> levels;
    // The run's seed and the game's place in the run (MatchSeed, ComputerTable).
    std::uint64_t seed = 0;
    int index = 0;
    // The board passed BryBoard::CheckPlayable already (a run of many games on one board checks it
    // once).
    bool boardChecked = false;
};

// The way a player took at a fork: the direction box and the answer given there (0 the main
// road, 1 the side road).
struct ForkChoice {
    int forkBoxID = 0;
    int way = 0;
};

struct PlayThroughResult {
    // Every player reached the end of its road.
    bool finished = false;
    // Turns ended, as the director counts them.
    int turns = 0;
    // By turn order.
    std::vector<int> turnsPerPlayer;
    std::vector<float> finalFortunes;
    // By turn order: each fork the player's piece waited at, in the order reached.
    std::vector<std::vector<ForkChoice>> forkChoices;
    int winnerIndex = -1;
    // By turn order: the computer player of the seat.
    std::vector<AiDecisions::AiLevel> levels;
    std::unique_ptr<BryGame> game;
};

// Plays a game of options.players computer players on board with the catalogue's content. A
// board that fails BryBoard::CheckPlayable is refused with an error line: no game, nothing played.
PlayThroughResult PlayRandomGame(GameScriptedContent& content, const std::shared_ptr<BryBoard>& board,
                                 const PlayThroughOptions& options = {});
