#include "app/check_commands.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <vector>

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

void AddPrefixed(std::vector<std::string>& to, const std::string& prefix, const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        to.push_back(prefix + line);
}

}  // namespace

int CheckBoard(const std::string& file, std::ostream& out) {
    BoardLoadReport report;
    const auto board = BryBoard::LoadFromFile(file, &report);
    for (const auto& line : report.repairs)
        out << file << ": repaired: " << line << "\n";
    std::vector<std::string> problems = board ? board->CheckPlayable() : report.refusals;
    for (auto& line : problems)
        line = file + ": " + line;
    if (problems.empty()) {
        const auto& boxes = board->GameBoxes();
        const auto forks =
            std::count_if(boxes.begin(), boxes.end(), [](const auto& box) { return box->IsThereABranchNext(); });
        out << "ok: " << file << ": a game can be played on it (" << boxes.size() << " boxes, " << forks
            << " forks)\n";
    }
    return Report(problems, out);
}

int CheckContent(const std::string& assetsDir, std::ostream& out) {
    const std::string boardFile = assetsDir + "/board/board.json";
    const std::string catalogueFile = assetsDir + "/catalogue.json";
    const std::string keysFile = assetsDir + "/Lang/keys.txt";
    std::vector<std::string> problems;

    BoardLoadReport report;
    auto board = BryBoard::LoadFromFile(boardFile, &report);
    BoardFigures figures;
    AddPrefixed(problems, boardFile + ": repaired: ", report.repairs);
    AddPrefixed(problems, boardFile + ": ", report.refusals);
    if (board) {
        const auto unplayable = board->CheckPlayable();
        AddPrefixed(problems, boardFile + ": ", unplayable);
        // The shipped board's own rules only mean something on a board a game can be played on.
        if (unplayable.empty())
            AddPrefixed(problems, boardFile + ": ", CheckBoardContent(*board, &figures));
        else
            board = nullptr;
    }

    std::vector<std::string> lines;
    auto content = GameScriptedContent::LoadFromFile(catalogueFile, &lines);
    if (content)
        lines = CheckCatalogue(*content, board.get());
    AddPrefixed(problems, catalogueFile + ": ", lines);

    std::set<std::string> keys;
    std::ifstream keysIn(keysFile);
    if (!keysIn) {
        problems.push_back(keysFile + ": cannot open the list of language keys");
    } else {
        for (std::string line; std::getline(keysIn, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                keys.insert(line);
        }
        if (board && content)
            AddPrefixed(problems, keysFile + ": ", CheckLanguageKeys(*board, *content, keys));
    }

    if (problems.empty()) {
        int pool = 0;
        for (const auto& card : content->Cards)
            pool += card->IsProgrammedByTheProgrammer ? 1 : 0;
        out << "ok: board " << Summary(figures) << "; catalogue " << content->Cards.size() << " cards ("
            << pool << " in the pool), " << content->Professions.size() << " professions, "
            << content->Houses.size() << " houses, " << content->Bifurcations.size() << " fork texts; "
            << keys.size() << " language keys\n";
    }
    const int checked = Report(problems, out);
    const int languages = RunCheckLanguageFiles(assetsDir, out);
    return checked != 0 ? checked : languages;
}

}  // namespace app
