#pragma once
// Checks of the authored board and catalogue before they are shipped: the rules of the game's own
// board (careers before paydays, side roads, forks far enough apart...), on top of the ones every
// playable board keeps (BryBoard::CheckPlayable), and the catalogue against the board. The
// command line runs them through --check-content (app/check_commands.h).

#include <set>
#include <string>
#include <vector>

#include "model/bry_board.h"
#include "model/game_scripted_content.h"

// Figures of a board that passed, for the one-line summary.
struct BoardFigures {
    int boxes = 0;
    int forks = 0;
    int paydays = 0;
    int shortestRoad = 0;
    int longestRoad = 0;
    int fewestPaydaysOnARoad = 0;
};

// The rules of a board the game ships, beyond the ones every playable board keeps (those are
// BryBoard::CheckPlayable, which the board must pass first). One line per problem, naming the box.
std::vector<std::string> CheckBoardContent(const BryBoard& board, BoardFigures* figures = nullptr);
// The catalogue on its own and against the board (null: on its own).
std::vector<std::string> CheckCatalogue(const GameScriptedContent& content, const BryBoard* board);
// Every language key of the board and the catalogue must be among keys.
std::vector<std::string> CheckLanguageKeys(const BryBoard& board, const GameScriptedContent& content,
                                           const std::set<std::string>& keys);
