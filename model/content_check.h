#pragma once
// Checks of the authored board and catalogue before they are shipped: the rules of the game's own
// board (careers before paydays, side roads, forks far enough apart...), on top of the ones every
// playable board keeps (BryBoard::CheckPlayable), and the catalogue against the board. The
// command line runs them through --check-content (app/check_commands.h).

#include <memory>
#include <optional>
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

// The language keys of a list of keys (Lang/keys.txt: one a line, CR LF or LF endings, empty lines
// left out), in the file's order. Nothing, with a line in `problems`, when the file can't be read.
std::optional<std::vector<std::string>> ReadLanguageKeyList(const std::string& path,
                                                            std::vector<std::string>& problems);

// The figures of shipped content that passed, for the one-line summary.
struct ContentFigures {
    BoardFigures board;
    int cards = 0;
    int poolCards = 0;
    int professions = 0;
    int houses = 0;
    int forkTexts = 0;
    int languageKeys = 0;
};

// The shipped content of an assets folder, checked together, and what was loaded of it.
struct ShippedContent {
    // Null when it could not be loaded (the board also when a game cannot be played on it).
    std::shared_ptr<BryBoard> board;
    std::shared_ptr<GameScriptedContent> content;
    // One line per problem, each starting with the file's path; empty when all is well.
    std::vector<std::string> problems;
    ContentFigures figures;
};

// The board (board/board.json: read with no repair, playable, and keeping the shipped board's
// rules), the catalogue (catalogue.json, on its own and against the board) and the list of
// language keys (Lang/keys.txt) of an assets folder. The language files themselves are checked
// by the localization (CheckLanguageFiles).
ShippedContent CheckShippedContent(const std::string& assetsDir);
