// The simulation's report on the shipped content, its repeatability, and its refusal of content
// that the content check refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "debug/simulate/simulate.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace {

namespace fs = std::filesystem;

std::string Assets() {
    const char* dir = std::getenv("CAMINHOS_ASSETS");
    return dir ? dir : "assets";
}

// The report from the line after the one that holds the time taken (the match lines come before).
std::string Figures(const std::string& report) {
    const std::size_t speed = report.find(" games of ");
    return speed == std::string::npos ? report : report.substr(report.find('\n', speed) + 1);
}

int Simulated(const std::string& assets, int games, std::string& report, std::uint64_t seed = 99) {
    debug::SimulateOptions options;
    options.games = games;
    options.players = 4;
    options.seed = seed;
    std::ostringstream out;
    const int code = debug::Simulate(assets, options, out);
    report = out.str();
    return code;
}

// Plays the games of `options` on the shipped board and catalogue (the careers' taxes worked out
// from their salaries, as the game does at start), from the given seed; `professions` gets the
// number of careers of the catalogue.
void PlayShipped(std::uint64_t seed, const debug::SimulateOptions& options, debug::BalanceFigures& figures,
                 std::size_t* professions = nullptr) {
    auto board = BryBoard::LoadFromFile(Assets() + "/board/board.json");
    auto content = GameScriptedContent::LoadFromFile(Assets() + "/catalogue.json");
    ASSERT_NE(board, nullptr);
    ASSERT_NE(content, nullptr);
    content->FixProfessionTaxes();
    if (professions)
        *professions = content->Professions.size();
    debug::SimulateOptions seeded = options;
    seeded.seed = seed;
    figures = debug::PlayAndMeasure(*content, board, seeded);
}

}  // namespace

TEST(Simulate, ReportsEveryFigureAndRepeatsWithTheSameSeed) {
    platform::LogCapture capture;
    std::string first, second;
    ASSERT_EQ(Simulated(Assets(), 40, first), 0) << first;
    // Whatever else drew from the program's stream in between.
    platform::Random::Seed(1234);
    ASSERT_EQ(Simulated(Assets(), 40, second), 0) << second;
    EXPECT_EQ(Figures(first), Figures(second));
    EXPECT_EQ(first.substr(0, first.find(" games of ")), second.substr(0, second.find(" games of ")))
        << "the same match lines";
    EXPECT_EQ(first.rfind("match 1: ", 0), 0u) << first;
    EXPECT_NE(first.find("\nmatch 40: "), std::string::npos);

    for (const char* expected :
         {"40 games of 4 computer players", "turns per player: average",
          "players with debt at the end: ", "wins by seat: 1: ", "win share by seat: 1: ", "by profession",
          "  Employee ", "  Doctor ", "by road at each fork", "  box 4 EmployeeOrAcademic: way 0 (box 5) ",
          "way 1 (box 13) ", "computer players by seat, cycling: random", "win share by computer player",
          " random 25.0% +- ", "% of 160 seats"})
        EXPECT_NE(first.find(expected), std::string::npos) << expected << " in\n" << first;
    // Every seat's wins add up to the games played.
    std::istringstream seats(first.substr(first.find("wins by seat:") + 13));
    int total = 0;
    for (int seat = 1; seat <= 4; ++seat) {
        std::string label;
        int wins = 0;
        seats >> label >> wins;
        EXPECT_EQ(label, std::to_string(seat) + ":");
        total += wins;
    }
    EXPECT_EQ(total, 40);
}

TEST(Simulate, RefusesContentTheContentCheckRefuses) {
    const fs::path dir = fs::temp_directory_path() / ("caminhos-simulate-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(Assets(), dir, fs::copy_options::recursive);
    // A catalogue that reads well but breaks a rule of the content: the employee's career is not
    // the first.
    std::ifstream in(dir / "catalogue.json");
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string catalogue = text.str();
    const auto at = catalogue.find("\"ID\": \"Employee\"");
    ASSERT_NE(at, std::string::npos);
    catalogue.replace(at, 16, "\"ID\": \"Clerk\"");
    std::ofstream(dir / "catalogue.json", std::ios::binary) << catalogue;

    std::string report;
    EXPECT_EQ(Simulated(dir.string(), 5, report), 1);
    EXPECT_NE(report.find("do not pass the content check"), std::string::npos) << report;
    EXPECT_NE(report.find("Employee"), std::string::npos) << report;
    EXPECT_EQ(report.find("games of"), std::string::npos) << report;
    fs::remove_all(dir);
}

// The shipped content with the computer player: no career, no road at a fork and no seat runs
// away with the game (the tuned figures over 20,000 games are much tighter; these bounds leave
// room for the chance of a short run).
TEST(Simulate, ShippedContentIsBalanced) {
    platform::LogCapture capture;
    debug::SimulateOptions options;
    options.games = 2000;
    debug::BalanceFigures f;
    std::size_t professions = 0;
    ASSERT_NO_FATAL_FAILURE(PlayShipped(2024, options, f, &professions));
    EXPECT_EQ(f.unfinished, 0);

    ASSERT_EQ(f.byProfession.size(), professions);
    for (const auto& [id, profession] : f.byProfession) {
        EXPECT_GT(profession.players, 100) << id;
        EXPECT_GE(profession.WinShare(), 0.10) << id;
        EXPECT_LE(profession.WinShare(), 0.45) << id;
    }
    ASSERT_EQ(f.byFork.size(), 6u);
    for (const auto& [box, fork] : f.byFork) {
        EXPECT_GT(fork.contested, 1000) << "fork at box " << box;
        EXPECT_GE(fork.WayShare(0), 0.35) << "fork at box " << box;
        EXPECT_LE(fork.WayShare(0), 0.65) << "fork at box " << box;
    }
    ASSERT_EQ(f.winsBySeat.size(), 4u);
    EXPECT_LE(std::abs(f.winsBySeat[0] - f.winsBySeat[3]), f.games / 20);
    // 20 to 40 turns a player, and about a third of the players in debt at the end.
    double turns = 0;
    for (float t : f.turnsPerPlayer)
        turns += t;
    turns /= static_cast<double>(f.turnsPerPlayer.size());
    EXPECT_GE(turns, 20.0);
    EXPECT_LE(turns, 40.0);
    const double indebted = static_cast<double>(f.indebted) / static_cast<double>(f.playersSeen);
    EXPECT_GE(indebted, 0.2);
    EXPECT_LE(indebted, 0.45);
}

// Heads-up, the strong computer player against the random one, each in the first seat in every
// other game: the strong one wins clearly more often (over 10,000 games it wins about nine in ten;
// the bound leaves room for a short run).
TEST(Simulate, TheStrongPlayerBeatsTheRandomOneHeadsUp) {
    platform::LogCapture capture;
    debug::SimulateOptions options;
    options.games = 2000;
    options.players = 2;
    options.levels = {AiDecisions::AiLevel::Strong, AiDecisions::AiLevel::Random};
    debug::BalanceFigures f;
    ASSERT_NO_FATAL_FAILURE(PlayShipped(7, options, f));
    EXPECT_EQ(f.unfinished, 0);
    ASSERT_EQ(f.byLevel.size(), 2u);
    const debug::LevelFigures& strong = f.byLevel.at(AiDecisions::AiLevel::Strong);
    const debug::LevelFigures& random = f.byLevel.at(AiDecisions::AiLevel::Random);
    EXPECT_EQ(strong.seats, 2000);
    EXPECT_EQ(strong.firstSeats, 1000);
    EXPECT_EQ(random.firstSeats, 1000);
    EXPECT_EQ(strong.wins + random.wins, 2000);
    EXPECT_GT(strong.WinShare(), 0.55);
    EXPECT_GT(strong.WinShare() - strong.Margin95(), 0.5);
    EXPECT_LT(strong.Margin95(), 0.03);
}
