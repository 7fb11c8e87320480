#pragma once
// The content checks of the command line: `--check-board FILE` and `--check-content`. They print
// one line per finding and give the exit code; the checks themselves belong to the model
// (model/content_check.h, BryBoard::CheckPlayable) and to the language files
// (front_end/localization/language_check.h).

#include <ostream>
#include <string>

namespace app {

// Loads the board file and prints each repair the loader made ("FILE: repaired: ..."), then
// "ok: FILE: ..." when a game can be played on the board and its 3D roads can be laid out, or
// one line per reason it cannot.
// 0 when a game can be played on it, 1 otherwise.
int CheckBoard(const std::string& file, std::ostream& out);

// The shipped board (board/board.json), catalogue (catalogue.json), language keys
// (Lang/keys.txt), language files and road side colours (board/road_side_colors.json) of an
// assets folder, together, by the rules of shipped content: a board that needed a repair fails
// too. 0 when all is well, 1 otherwise.
int CheckContent(const std::string& assetsDir, std::ostream& out);

}  // namespace app
