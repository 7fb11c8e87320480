#pragma once
// Plays one whole game through the model alone, step by step in the order the match director
// makes its turn actions, with the computer player's own decisions (model/ai_player.h) at every
// card, spin and box. It is what tests, benchmarks and the tuning of the board and catalogue
// play; the real match runs the same decisions through the director and the presentation.

#include <memory>
#include <vector>

#include "model/ai_player.h"
#include "model/bry_board.h"
#include "model/bry_game.h"
#include "model/game_scripted_content.h"

struct PlayThroughOptions {
    int players = 4;
    // A safety bound: a game still running after this many turns per player stops unfinished.
    int maxTurnsPerPlayer = 500;
    // Also play what a person might and the random computer player never does: insurance and
    // shares offers, and the jump card (random seats only; the strong player weighs them itself).
    bool playOffers = false;
    // The computer player of each seat of the turn order, cycling (strong, random: seats 1 and 3
    // strong, 2 and 4 random); empty: every seat random.
    std::vector<AiDecisions::AiLevel> levels;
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

// Plays a game of options.players computer players on board with the catalogue's content. The
// program-wide card pool is used as it is; fill it first (BryPlayer::FillCardsPool). A board that
// fails BryBoard::CheckPlayable is refused with an error line: no game, nothing played.
PlayThroughResult PlayRandomGame(GameScriptedContent& content, const std::shared_ptr<BryBoard>& board,
                                 const PlayThroughOptions& options = {});
