#include "debug/simulate/simulate.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "model/bry_player.h"
#include "model/play_through.h"

namespace debug {
namespace {

// The value at fraction q of a sorted list.
float Percentile(const std::vector<float>& sorted, double q) {
    if (sorted.empty())
        return 0.0f;
    const auto at = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

}  // namespace

int Simulate(const std::string& assetsDir, const SimulateOptions& options, std::ostream& out) {
    auto board = BryBoard::LoadFromFile(assetsDir + "/board/board.json");
    auto content = GameScriptedContent::LoadFromFile(assetsDir + "/catalogue.json");
    if (!board || !content) {
        out << "the shipped board or catalogue can't be read (see the log)\n";
        return 1;
    }
    content->FixProfessionTaxes();

    PlayThroughOptions play;
    play.players = options.players;
    play.playOffers = options.playOffers;
    std::vector<float> turnsPerPlayer, fortunes, spreads;
    std::vector<int> winsBySeat(static_cast<std::size_t>(options.players), 0);
    int unfinished = 0, indebted = 0, playersSeen = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int game = 0; game < options.games; ++game) {
        BryPlayer::FillCardsPool(*content);
        PlayThroughResult result = PlayRandomGame(*content, board, play);
        if (!result.finished)
            ++unfinished;
        for (int turns : result.turnsPerPlayer)
            turnsPerPlayer.push_back(static_cast<float>(turns));
        if (!result.finalFortunes.empty()) {
            const auto [low, high] =
                std::minmax_element(result.finalFortunes.begin(), result.finalFortunes.end());
            spreads.push_back(*high - *low);
            fortunes.insert(fortunes.end(), result.finalFortunes.begin(), result.finalFortunes.end());
        }
        if (result.winnerIndex >= 0 && result.winnerIndex < options.players) {
            ++winsBySeat[static_cast<std::size_t>(result.winnerIndex)];
        }
        if (result.game) {
            for (const auto& p : result.game->Players) {
                ++playersSeen;
                if (p->Debt > 0.0f)
                    ++indebted;
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::sort(turnsPerPlayer.begin(), turnsPerPlayer.end());
    std::sort(fortunes.begin(), fortunes.end());
    std::sort(spreads.begin(), spreads.end());
    double turnSum = 0;
    for (float t : turnsPerPlayer)
        turnSum += t;

    char line[160];
    std::snprintf(line, sizeof line, "%d games of %d computer players in %.2f s: %.0f games a second\n",
                  options.games, options.players, seconds, seconds > 0 ? options.games / seconds : 0.0);
    out << line;
    std::snprintf(line, sizeof line,
                  "turns per player: average %.1f, fewest %.0f, 5%% %.0f, 95%% %.0f, most %.0f\n",
                  turnsPerPlayer.empty() ? 0.0 : turnSum / static_cast<double>(turnsPerPlayer.size()),
                  static_cast<double>(Percentile(turnsPerPlayer, 0.0)),
                  static_cast<double>(Percentile(turnsPerPlayer, 0.05)),
                  static_cast<double>(Percentile(turnsPerPlayer, 0.95)),
                  static_cast<double>(Percentile(turnsPerPlayer, 1.0)));
    out << line;
    out << "final fortune: 5% " << FormatAmount(Percentile(fortunes, 0.05)) << ", median "
        << FormatAmount(Percentile(fortunes, 0.5)) << ", 95% " << FormatAmount(Percentile(fortunes, 0.95))
        << "; best minus worst in a game: median " << FormatAmount(Percentile(spreads, 0.5)) << "\n";
    out << "players with debt at the end: " << (playersSeen ? 100 * indebted / playersSeen : 0) << "%\n";
    out << "wins by seat:";
    for (std::size_t seat = 0; seat < winsBySeat.size(); ++seat)
        out << " " << seat + 1 << ": " << winsBySeat[seat];
    out << "\n";
    if (unfinished > 0) {
        out << unfinished << " games did not finish\n";
        return 1;
    }
    return 0;
}

}  // namespace debug
