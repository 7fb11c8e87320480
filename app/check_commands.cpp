/*
 * Runs the board and content checks and turns their findings into printed lines and an exit code.
 * Both commands gather the problems in a list first, print their ok line only when that list is
 * empty, and then let Report print the list and choose the code. The stream is passed in by the
 * caller, and nothing is kept between calls.
 */
#include "app/check_commands.h"

#include <algorithm>
#include <vector>

#include "board_world/board_authoring.h"
#include "board_world/road_side_colors.h"
#include "front_end/localization/language_check.h"
#include "model/content_check.h"

namespace app {
namespace {

std::string Summary(const BoardFigures& f) {
    return std::to_string(f.boxes) + " boxes, " + std::to_string(f.forks) + " forks, " +
           std::to_string(f.paydays) + " paydays, roads of " + std::to_string(f.shortestRoad) + " to " +
           std::to_string(f.longestRoad) + " boxes with at least " + std::to_string(f.fewestPaydaysOnARoad) +
           " paydays each";
}

int Report(const std::vector<std::string>& problems, std::ostream& out) {
    for (const auto& line : problems)
        out << line << "\n";
    return problems.empty() ? 0 : 1;
}

}  // namespace

int CheckBoard(const std::string& file, std::ostream& out) {
    BoardLoadReport report;
    const auto board = BryBoard::LoadFromFile(file, &report);
    // Repairs are printed first and don't enter the problem list, so a repaired board can still
    // give 0 here.
    for (const auto& line : report.repairs)
        out << file << ": repaired: " << line << "\n";
    // Without a board the loader's refusals are the problems; with one, its own playability check
    // supplies them.
    std::vector<std::string> problems = board ? board->CheckPlayable() : report.refusals;
    // A board a game can be played on must also become the 3D board's roads.
    if (board && problems.empty()) {
        if (const std::string layout = board_authoring::CheckBoardLayout(board); !layout.empty())
            problems.push_back("the 3D board can't be laid out: " + layout);
    }
    for (auto& line : problems)
        line = file + ": " + line;
    if (problems.empty()) {
        const auto& boxes = board->Boxes;
        const auto forks = std::count_if(boxes.begin(), boxes.end(),
                                         [](const auto& box) { return box->IsThereABranchNext(); });
        out << "ok: " << file << ": a game can be played on it (" << boxes.size() << " boxes, " << forks
            << " forks)\n";
    }
    return Report(problems, out);
}

int CheckContent(const std::string& assetsDir, std::ostream& out) {
    const ShippedContent shipped = CheckShippedContent(assetsDir);
    if (shipped.problems.empty()) {
        const ContentFigures& f = shipped.figures;
        out << "ok: board " << Summary(f.board) << "; catalogue " << f.cards << " cards (" << f.poolCards
            << " in the pool), " << f.professions << " professions, " << f.houses << " houses, "
            << f.forkTexts << " fork texts; " << f.languageKeys << " language keys\n";
    }
    // All three checks run before a code is chosen, so a problem in the first doesn't hide the
    // findings of the others. The first non-zero code is returned: codes 0, 1 and 0 give 1.
    const int checked = Report(shipped.problems, out);
    const int languages = RunCheckLanguageFiles(assetsDir, out);
    const int looks = road_side_colors::RunCheck(assetsDir, out);
    return checked != 0 ? checked : languages != 0 ? languages : looks;
}

}  // namespace app
