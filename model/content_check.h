#pragma once
// Checks of the authored board and catalogue before they are shipped or played: the rules every
// playable board keeps, the rules of the game's own board (careers before paydays, side roads,
// forks far enough apart...), and the catalogue against the board. Behind the options
// --check-board FILE and --check-content.

#include <ostream>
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
// BryBoard::CheckStructure). One line per problem, naming the box.
std::vector<std::string> CheckBoardContent(const BryBoard& board, BoardFigures* figures = nullptr);
// The catalogue on its own and against the board (null: on its own).
std::vector<std::string> CheckCatalogue(const GameScriptedContent& content, const BryBoard* board);
// Every language key of the board and the catalogue must be among keys.
std::vector<std::string> CheckLanguageKeys(const BryBoard& board, const GameScriptedContent& content,
                                           const std::set<std::string>& keys);

// Prints "ok: ..." with a summary, or one line per problem; gives the exit code (0 ok, 1 problems).
int RunCheckBoard(const std::string& file, std::ostream& out);
// The shipped board (board/board.json), catalogue (catalogue.json) and key list (Lang/keys.txt)
// of an assets folder, together.
int RunCheckContent(const std::string& assetsDir, std::ostream& out);
