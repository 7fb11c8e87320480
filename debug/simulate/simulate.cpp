/*
 * Plays a batch of games one after another on a single board, tallies each result, and turns the
 * tallies into a text report. Simulate is the entry: it loads and checks the content, fixes the
 * profession taxes, has PlayAndMeasure run the games, then prints from the BalanceFigures it gets
 * back. PlayAndMeasure only adds up counts and collects raw values while the games run, and sorts
 * the lists at the end, because Percentile reads by position and needs sorted input. Shares are
 * worked out at print time from a part and a whole, so an empty group prints as "-".
 */
#include "debug/simulate/simulate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "front_end/localization/language_check.h"
#include "model/bry_player.h"
#include "model/content_check.h"
#include "model/whole_game.h"

namespace debug {
namespace {

// The value at fraction q of a sorted list.
float Percentile(const std::vector<float>& sorted, double q) {
    // An empty list reads as 0, which also keeps size() - 1 below from wrapping round.
    if (sorted.empty())
        return 0.0f;
    // Rounds to the nearest position instead of interpolating: with 200 values and q = 0.95, 0.95
    // * 199 + 0.5 = 189.55, so index 189, the 190th value. The min on the next line keeps the
    // index inside the list.
    const auto at = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

// "25.9%" of part in whole; "-" when whole is 0.
std::string Share(long part, long whole) {
    if (whole <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%",
                  100.0 * static_cast<double>(part) / static_cast<double>(whole));
    return text;
}

}  // namespace

// Half-width is 1.96 standard errors of a proportion. A share of 0.25 over 1000 seats gives 1.96 *
// sqrt(0.1875 / 1000), about 0.027, printed as 2.7%. It shrinks with the square root of the seats,
// so four times the games halve it, and it is 0 when the share is exactly 0 or 1.
double LevelFigures::Margin95() const {
    if (seats <= 0)
        return 0.0;
    const double p = WinShare();
    return 1.96 * std::sqrt(p * (1.0 - p) / static_cast<double>(seats));
}

// Runs the games in index order and folds each result into the figures. A result may lack parts:
// the steps up to the check of result.game use only the result's own lists, those after it need
// the finished game object.
BalanceFigures PlayAndMeasure(GameScriptedContent& content, const std::shared_ptr<BryBoard>& board,
                              const SimulateOptions& options) {
    BalanceFigures f;
    PlayThroughOptions play;
    play.players = options.players;
    play.playOffers = options.playOffers;
    f.games = options.games;
    f.winsBySeat.assign(static_cast<std::size_t>(options.players), 0);
    const auto start = std::chrono::steady_clock::now();
    play.levels = options.levels;
    play.seed = options.seed;
    // One board for every game: checked once, here.
    if (const auto problems = board ? board->CheckPlayable() : std::vector<std::string>{"no board"};
        !problems.empty()) {
        platform::Log::Error("Simulate: no game can be played on the board: " + problems.front());
        f.unfinished = options.games;
        return f;
    }
    play.boardChecked = true;
    for (int game = 0; game < options.games; ++game) {
        // Only the index changes from game to game; it counts from 0, while the printed match
        // number counts from 1.
        play.index = game;
        PlayThroughResult result = PlayRandomGame(content, board, play);
        if (options.matchLines && result.game)
            *options.matchLines << MatchSummary(game + 1, result.turns, *result.game, result.finished)
                                << "\n";
        // An unfinished game is counted here but not skipped: whatever turns, fortunes and seats
        // its result holds still enter the figures below.
        if (!result.finished)
            ++f.unfinished;
        for (int turns : result.turnsPerPlayer)
            f.turnsPerPlayer.push_back(static_cast<float>(turns));
        if (!result.finalFortunes.empty()) {
            const auto [low, high] =
                std::minmax_element(result.finalFortunes.begin(), result.finalFortunes.end());
            f.spreads.push_back(*high - *low);
            // The tie goes to the player earlier in turn order.
            if (std::count(result.finalFortunes.begin(), result.finalFortunes.end(), *high) > 1)
                ++f.tiedAtTheTop;
            f.fortunes.insert(f.fortunes.end(), result.finalFortunes.begin(), result.finalFortunes.end());
        }
        const int winner = result.winnerIndex;
        // A winner index outside the seats credits nobody, so the wins by seat can add up to less
        // than the number of games.
        if (winner >= 0 && winner < options.players)
            ++f.winsBySeat[static_cast<std::size_t>(winner)];
        for (std::size_t seat = 0; seat < result.levels.size(); ++seat) {
            // The map entry starts at zero the first time a level is met. Seats are counted, not
            // games: four seats of one level add 4 seats and at most 1 win per game, so its share
            // then sits at 25% at best.
            LevelFigures& level = f.byLevel[result.levels[seat]];
            const bool won = static_cast<int>(seat) == winner;
            ++level.seats;
            level.wins += won ? 1 : 0;
            if (seat == 0) {
                ++level.firstSeats;
                level.firstWins += won ? 1 : 0;
            }
        }
        if (!result.game)
            continue;
        const auto& players = result.game->Players;
        for (std::size_t seat = 0; seat < players.size(); ++seat) {
            const BryPlayer& p = *players[seat];
            ++f.playersSeen;
            if (p.Debt > 0.0f)
                ++f.indebted;
            // Players without a profession share the "(none)" entry. An entry is created only
            // together with a fortune, so no tally in the map has an empty fortune list.
            ProfessionFigures& tally =
                f.byProfession[p.Profession ? p.Profession->ID : std::string("(none)")];
            ++tally.players;
            tally.wins += static_cast<int>(seat) == winner ? 1 : 0;
            tally.fortunes.push_back(p.GetFinalMoneyResult());
        }
        // Which ways each fork saw taken in this game (a bit per way), and the winner's.
        struct Seen {
            int forkID;
            int ways;
            int winnersWay;
        };
        std::vector<Seen> seen;
        for (std::size_t seat = 0; seat < result.forkChoices.size(); ++seat) {
            for (const ForkChoice& choice : result.forkChoices[seat]) {
                // The way is used below as a shift count and as an index into two-element arrays,
                // so anything but 0 or 1 must be dropped first.
                if (choice.way < 0 || choice.way > 1)
                    continue;
                auto at = std::find_if(seen.begin(), seen.end(),
                                       [&](const Seen& s) { return s.forkID == choice.forkBoxID; });
                // The first choice at a fork in this game adds its record, with no way taken and
                // -1 for the winner's. insert returns an iterator into the grown vector, so it
                // stays usable even if the storage moved.
                if (at == seen.end())
                    at = seen.insert(seen.end(), {choice.forkBoxID, 0, -1});
                // Way 0 sets bit 1 and way 1 sets bit 2, so 3 means that both ways were taken.
                at->ways |= 1 << choice.way;
                const bool won = static_cast<int>(seat) == winner;
                // If the winner chose at the same fork more than once, the last choice stands.
                if (won)
                    at->winnersWay = choice.way;
                ForkFigures& fork = f.byFork[choice.forkBoxID];
                // These count choices: a seat listed twice for one fork is counted twice.
                ++fork.takers[choice.way];
                fork.takerWins[choice.way] += won ? 1 : 0;
            }
        }
        for (const Seen& fork : seen) {
            // Only games in which both ways were taken compare the two roads; if all players went
            // the same way, the winner's way says nothing about it.
            if (fork.ways != 3)
                continue;
            ForkFigures& figures = f.byFork[fork.forkID];
            ++figures.contested;
            // A winner who made no choice at this fork leaves -1. The game still counts as
            // contested, so the two shares can add up to less than 100%.
            if (fork.winnersWay >= 0)
                ++figures.contestedWins[fork.winnersWay];
        }
    }
    // The clock stops before the sorting, but the tallying between games is included.
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto& [id, tally] : f.byProfession)
        std::sort(tally.fortunes.begin(), tally.fortunes.end());
    std::sort(f.turnsPerPlayer.begin(), f.turnsPerPlayer.end());
    std::sort(f.fortunes.begin(), f.fortunes.end());
    std::sort(f.spreads.begin(), f.spreads.end());
    return f;
}

int Simulate(const std::string& assetsDir, const SimulateOptions& options, std::ostream& out) {
    // No figure is printed for content that --check-content refuses.
    ShippedContent shipped = CheckShippedContent(assetsDir);
    // Only the problem list is moved out; the board and content are read from the same struct
    // below.
    auto problems = std::move(shipped.problems);
    for (auto& line : CheckLanguageFiles(assetsDir))
        problems.push_back(std::move(line));
    const auto board = shipped.board;
    const auto content = shipped.content;
    // One problem of any kind stops the run before a game is played, language files included.
    if (!board || !content || !problems.empty()) {
        out << "the shipped board, catalogue or language files do not pass the content check:\n";
        for (const auto& line : problems)
            out << "  " << line << "\n";
        return 1;
    }
    // Has to come before PlayAndMeasure, which expects content whose taxes are already fixed.
    content->FixProfessionTaxes();

    // The caller's options are const, so a copy is made to send the match lines to the report's
    // stream, replacing any stream set there.
    SimulateOptions playing = options;
    playing.matchLines = &out;
    const BalanceFigures f = PlayAndMeasure(*content, board, playing);
    double turnSum = 0;
    for (float t : f.turnsPerPlayer)
        turnSum += t;

    // One buffer serves all formatted lines; snprintf cuts a longer one at 199 characters.
    char line[200];
    std::snprintf(line, sizeof line, "%d games of %d computer players in %.2f s: %.0f games a second\n",
                  options.games, options.players, f.seconds, f.seconds > 0 ? options.games / f.seconds : 0.0);
    out << line;
    out << "computer players by seat, cycling:";
    if (options.levels.empty())
        out << " random";
    for (std::size_t i = 0; i < options.levels.size(); ++i)
        out << (i ? "," : " ") << AiDecisions::AiLevelName(options.levels[i]);
    out << (options.levels.size() > 1 ? " (one seat later each game)\n" : "\n");
    // Fractions 0 and 1 are the ends of the sorted list, hence fewest and most.
    std::snprintf(line, sizeof line,
                  "turns per player: average %.1f, fewest %.0f, 5%% %.0f, 95%% %.0f, most %.0f\n",
                  f.turnsPerPlayer.empty() ? 0.0 : turnSum / static_cast<double>(f.turnsPerPlayer.size()),
                  static_cast<double>(Percentile(f.turnsPerPlayer, 0.0)),
                  static_cast<double>(Percentile(f.turnsPerPlayer, 0.05)),
                  static_cast<double>(Percentile(f.turnsPerPlayer, 0.95)),
                  static_cast<double>(Percentile(f.turnsPerPlayer, 1.0)));
    out << line;
    out << "final fortune: 5% " << FormatAmount(Percentile(f.fortunes, 0.05)) << ", median "
        << FormatAmount(Percentile(f.fortunes, 0.5)) << ", 95% " << FormatAmount(Percentile(f.fortunes, 0.95))
        << "; best minus worst in a game: median " << FormatAmount(Percentile(f.spreads, 0.5)) << "\n";
    out << "players with debt at the end: " << Share(f.indebted, f.playersSeen) << "\n";
    out << "wins by seat:";
    for (std::size_t seat = 0; seat < f.winsBySeat.size(); ++seat)
        out << " " << seat + 1 << ": " << f.winsBySeat[seat];
    out << "\nwin share by seat:";
    for (std::size_t seat = 0; seat < f.winsBySeat.size(); ++seat)
        out << " " << seat + 1 << ": " << Share(f.winsBySeat[seat], f.games);
    out << "; best fortune shared (won by the earlier seat) in " << f.tiedAtTheTop << " games\n";
    out << "win share by computer player (of its seats, with the 95% margin):";
    for (const auto& [level, figures] : f.byLevel) {
        std::snprintf(line, sizeof line, " %s %.1f%% +- %.1f%% of %ld seats (first seat %s)",
                      AiDecisions::AiLevelName(level), 100.0 * figures.WinShare(), 100.0 * figures.Margin95(),
                      figures.seats, Share(figures.firstWins, figures.firstSeats).c_str());
        out << line;
    }
    out << "\n";

    // Professions in catalogue order, then any the catalogue does not list.
    out << "by profession (win share among the players who have it; final fortune):\n";
    std::vector<std::string> order;
    for (const auto& profession : content->Professions)
        order.push_back(profession->ID);
    // Extra identifiers such as "(none)" follow in the map's alphabetical order.
    for (const auto& [id, tally] : f.byProfession) {
        if (std::find(order.begin(), order.end(), id) == order.end())
            order.push_back(id);
    }
    for (const auto& id : order) {
        auto found = f.byProfession.find(id);
        // A catalogue profession that nobody had gets no line, which also keeps the average below
        // from dividing by zero.
        if (found == f.byProfession.end())
            continue;
        const ProfessionFigures& tally = found->second;
        double sum = 0;
        for (float fortune : tally.fortunes)
            sum += fortune;
        std::snprintf(line, sizeof line, "  %-14s wins %6s of %6ld players; fortune median ", id.c_str(),
                      Share(tally.wins, tally.players).c_str(), tally.players);
        out << line << FormatAmount(Percentile(tally.fortunes, 0.5)) << ", average "
            << FormatAmount(static_cast<float>(sum / static_cast<double>(tally.fortunes.size()))) << "\n";
    }

    // Forks in board order, each way named by the box it leads to.
    out << "by road at each fork (win share in the games where both ways are taken; per player):\n";
    for (const auto& box : board->Boxes) {
        auto found = f.byFork.find(box->ID);
        if (found == f.byFork.end())
            continue;
        const ForkFigures& fork = found->second;
        // With 40 contested games, 18 won by way 0 and 20 by way 1, this prints 45.0% and 50.0%;
        // in the other 2 the winner made no choice here. A missing exit is shown as box 0.
        std::snprintf(line, sizeof line,
                      "  box %d %s: way 0 (box %d) %s, way 1 (box %d) %s of %ld games; per player %s / %s\n",
                      box->ID, BryBoardBox::BoxTypeName(box->BoxType),
                      box->NextIDs.empty() ? 0 : box->NextIDs[0],
                      Share(fork.contestedWins[0], fork.contested).c_str(),
                      box->NextIDs.size() < 2 ? 0 : box->NextIDs[1],
                      Share(fork.contestedWins[1], fork.contested).c_str(), fork.contested,
                      Share(fork.takerWins[0], fork.takers[0]).c_str(),
                      Share(fork.takerWins[1], fork.takers[1]).c_str());
        out << line;
    }
    // The report above is printed in full even then; only the exit code tells a caller that some
    // games were cut short.
    if (f.unfinished > 0) {
        out << f.unfinished << " games did not finish\n";
        return 1;
    }
    return 0;
}

}  // namespace debug
