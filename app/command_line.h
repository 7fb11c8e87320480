#pragma once
// The command line of `caminhos`: every option is one row of the table in command_line.cpp.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace AiDecisions {
enum class AiLevel;
}

namespace app {

// What the game is, in one line: the first line of --help and the manual page's name line.
inline constexpr const char* kOneLineSummary = "a journey-of-life board game for two to four players";

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    long frames = 0;  // 0: run until quit
    std::optional<std::uint64_t> seed;
    std::string dataDir;    // empty: the XDG data directory
    std::string assetsDir;  // empty: found next to the executable
    std::string logLevel = "info";
    int windowWidth = 1280;  // --window WxH
    int windowHeight = 720;
    // --window was given (--check-layout lays out at that size only then).
    bool windowGiven = false;
    std::string screenshot;  // empty: none; else the PNG written from the last frame
    long benchFrames = 0;    // above 0: time that many frames and print the figures
    std::string scene;       // empty: the first scene of the game
    std::string locale;      // --locale NAME; empty: the environment's locale, or the language's
    bool debug = false;      // --debug: the match's debug tools (overlay, keys, console)
    bool uiProbe = false;    // --ui-probe: the controls in reach and money texts on the console
    // --services-config FILE; empty: $XDG_CONFIG_HOME/caminhos/services.json (or ~/.config/...)
    std::string servicesConfig;
    std::string lang;  // --lang pt|en for this run; empty: the stored setting
    std::string pace;  // --pace normal|fast for this run; empty: the stored setting

    // Not empty: write the game's sounds there as WAV files and exit.
    std::string exportSoundsDir;

    // Not empty: check that board file, print the result and exit.
    std::string checkBoard;
    // Check the shipped board and catalogue together, print the result and exit.
    bool checkContent = false;
    bool checkLayout = false;
    // Print the saved game of the preference store and exit.
    bool showSave = false;
    // Above 0: play that many games between computer players through the model, print how they
    // went and exit.
    long simulateGames = 0;
    int simulatePlayers = 4;
    // The computer players of --simulate, one per seat, cycling; empty: every seat random.
    std::vector<AiDecisions::AiLevel> simulateAi;
    // Not empty: the seats of a match started at once in the game scene ("Ana:human,Bia:cpu").
    std::string newGame;
    // Above 0: play that many whole matches of computer seats through the game scene (headless),
    // print how each went and exit.
    long autoplayMatches = 0;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
    bool ok() const { return error.empty(); }
};

// One row of the option table: the option, the name of its value (null for a flag), its help line.
struct OptionRow {
    const char* name;
    const char* valueName;
    const char* help;
    // Applies the value; returns an error text, empty when the value is good.
    std::function<std::string(Options&, const std::string&)> apply;
};

// Every option, in the order --help lists them.
const std::vector<OptionRow>& OptionTable();

ParseResult ParseCommandLine(const std::vector<std::string>& arguments);
std::string Usage();
std::string VersionText();

// `--show-save`: prints the saved game of the store (see model/persistence/show_save.h).
int ShowSave(const Options& options);

}  // namespace app
