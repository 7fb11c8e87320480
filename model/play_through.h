#pragma once
// Plays one whole game through the model alone, step by step in the order the match director
// makes its turn actions, answering every question at random the way a computer player does.
// It is what tests, benchmarks and the tuning of the board and catalogue play; the real match
// runs through the director, the computer player and the presentation.

#include <memory>
#include <vector>

#include "model/bry_board.h"
#include "model/bry_game.h"
#include "model/game_scripted_content.h"

struct PlayThroughOptions {
    int players = 4;
    // A safety bound: a game still running after this many turns per player stops unfinished.
    int maxTurnsPerPlayer = 500;
    // Also play what a person might: insurance and shares offers, and the jump card.
    bool playOffers = false;
};

struct PlayThroughResult {
    // Every player reached the end of its road.
    bool finished = false;
    int turns = 0;
    // By turn order.
    std::vector<int> turnsPerPlayer;
    std::vector<float> finalFortunes;
    int winnerIndex = -1;
    std::unique_ptr<BryGame> game;
};

// Plays a game of options.players computer players on board with the catalogue's content. The
// program-wide card pool is used as it is; fill it first (BryPlayer::FillCardsPool).
PlayThroughResult PlayRandomGame(GameScriptedContent& content, const std::shared_ptr<BryBoard>& board,
                                 const PlayThroughOptions& options = {});
