// The simulation's report on the shipped content, its repeatability, and its refusal of content
// that the content check refuses.
#include <gtest/gtest.h>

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

// The report without its first line, which holds the time taken.
std::string Figures(const std::string& report) {
    return report.substr(report.find('\n') + 1);
}

int Simulated(const std::string& assets, int games, std::string& report) {
    debug::SimulateOptions options;
    options.games = games;
    options.players = 4;
    std::ostringstream out;
    const int code = debug::Simulate(assets, options, out);
    report = out.str();
    return code;
}

}  // namespace

TEST(Simulate, ReportsEveryFigureAndRepeatsWithTheSameSeed) {
    platform::LogCapture capture;
    std::string first, second;
    platform::Random::Seed(99);
    ASSERT_EQ(Simulated(Assets(), 40, first), 0) << first;
    platform::Random::Seed(99);
    ASSERT_EQ(Simulated(Assets(), 40, second), 0) << second;
    EXPECT_EQ(Figures(first), Figures(second));

    for (const char* expected :
         {"40 games of 4 computer players", "turns per player: average", "players with debt at the end: ",
          "wins by seat: 1: ", "win share by seat: 1: ", "by profession", "  Employee ", "  Doctor ",
          "by road at each fork", "  box 4 EmployeeOrAcademic: way 0 (box 5) ", "way 1 (box 13) "})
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
