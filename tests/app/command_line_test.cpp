/*
 * Checks the command line parser against its own option table, and how the data and assets folders
 * are chosen. The option tests walk OptionTable and look up each row in GoodUses, so an option
 * added to the table without a sample there fails until one is written. The help text and the
 * README's table are compared with the same OptionTable, which keeps the three in step. The folder
 * tests change environment variables through ScopedEnv, so one case leaves nothing behind for the
 * next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/paths.h"
#include "model/ai_player.h"

#ifndef CAMINHOS_SOURCE_DIR
#error "CAMINHOS_SOURCE_DIR must name the repository root"
#endif

namespace {

using app::Options;
using app::OptionTable;
using app::ParseCommandLine;

// The arguments of one option: the name alone for a flag, the name and value otherwise.
std::vector<std::string> Arguments(const app::OptionRow& row, const std::string& value) {
    // A null valueName marks a flag, and the value passed in is then dropped: --help gives one
    // argument, while --frames with 100 gives two.
    if (!row.valueName)
        return {row.name};
    return {row.name, value};
}

// A good value for every option of the table (none for a flag) and what it sets.
struct GoodUse {
    const char* name;
    // Null for a flag. It must be null exactly when the table row's valueName is, which the test
    // of both forms asserts before using it.
    const char* value;
    // Looks at the parsed options and tells whether the sample value arrived in the field meant
    // for it.
    std::function<bool(const Options&)> sets;
};
const std::vector<GoodUse>& GoodUses() {
    // Built once, on the first call, and not changed afterwards, so the pointers that GoodUseOf
    // hands out stay valid for the rest of the run.
    static const std::vector<GoodUse> uses = {
        {"--help", nullptr, [](const Options& o) { return o.help; }},
        {"--version", nullptr, [](const Options& o) { return o.version; }},
        {"--headless", nullptr, [](const Options& o) { return o.headless; }},
        {"--frames", "100", [](const Options& o) { return o.frames == 100; }},
        {"--seed", "42", [](const Options& o) { return o.seed == std::optional<std::uint64_t>(42); }},
        {"--data-dir", "/srv/d", [](const Options& o) { return o.dataDir == "/srv/d"; }},
        {"--assets", "/a", [](const Options& o) { return o.assetsDir == "/a"; }},
        {"--window", "800x600",
         [](const Options& o) { return o.windowWidth == 800 && o.windowHeight == 600 && o.windowGiven; }},
        {"--screenshot", "shot.png", [](const Options& o) { return o.screenshot == "shot.png"; }},
        {"--bench-frames", "300", [](const Options& o) { return o.benchFrames == 300; }},
        {"--scene", "showcase", [](const Options& o) { return o.scene == "showcase"; }},
        {"--locale", "de_DE.UTF-8", [](const Options& o) { return o.locale == "de_DE.UTF-8"; }},
        {"--services-config", "s.json", [](const Options& o) { return o.servicesConfig == "s.json"; }},
        {"--lang", "en", [](const Options& o) { return o.lang == "en"; }},
        {"--pace", "fast", [](const Options& o) { return o.pace == "fast"; }},
        {"--export-sounds", "out", [](const Options& o) { return o.exportSoundsDir == "out"; }},
        {"--check-board", "b.json", [](const Options& o) { return o.checkBoard == "b.json"; }},
        {"--check-content", nullptr, [](const Options& o) { return o.checkContent; }},
        {"--check-layout", nullptr, [](const Options& o) { return o.checkLayout; }},
        {"--show-save", nullptr, [](const Options& o) { return o.showSave; }},
        {"--simulate", "60", [](const Options& o) { return o.simulateGames == 60; }},
        {"--players", "3", [](const Options& o) { return o.simulatePlayers == 3; }},
        {"--ai", "strong,random",
         [](const Options& o) {
             // The levels must come out in the order they were written, since comparing vectors is
             // sensitive to order.
             return o.simulateAi == std::vector<AiDecisions::AiLevel>{AiDecisions::AiLevel::Strong,
                                                                      AiDecisions::AiLevel::Random};
         }},
        {"--debug", nullptr, [](const Options& o) { return o.debug; }},
        {"--ui-probe", nullptr, [](const Options& o) { return o.uiProbe; }},
        {"--log-level", "warning", [](const Options& o) { return o.logLevel == "warning"; }},
        {"--new-game", "Ana:human,Bia:cpu",
         [](const Options& o) { return o.newGame == "Ana:human,Bia:cpu"; }},
        {"--autoplay", "200", [](const Options& o) { return o.autoplayMatches == 200; }},
    };
    return uses;
}

// Finds the sample of an option by its text. The result is null when there is none, so a caller
// has to check it before use.
const GoodUse* GoodUseOf(const std::string& name) {
    for (const auto& use : GoodUses()) {
        // One side is a std::string, so this compares characters and not pointer addresses.
        if (name == use.name)
            return &use;
    }
    return nullptr;
}

TEST(CommandLine, TheTableNamesEachOptionOnce) {
    std::set<std::string> names;
    for (const auto& row : OptionTable()) {
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for the prefix "--".
        EXPECT_EQ(std::string(row.name).rfind("--", 0), 0u) << row.name;
        // The second part of insert's result is false when the name was already in the set, which
        // is how a duplicate row shows up.
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " is in the table twice";
        EXPECT_NE(std::string(row.help), "") << row.name;
    }
}

// Parses each option alone, as "--frames 100" and as "--frames=100", and expects the same field to
// be set by both. A flag has only the bare form.
TEST(CommandLine, ReadsEveryOptionWithItsValueInBothForms) {
    for (const auto& row : OptionTable()) {
        const GoodUse* use = GoodUseOf(row.name);
        // These two stop the test instead of letting it go on: the code below dereferences use,
        // and joins use->value to a string whenever the row takes a value.
        ASSERT_NE(use, nullptr) << row.name << " has no case here: add one to GoodUses";
        ASSERT_EQ(use->value == nullptr, row.valueName == nullptr) << row.name;
        // For a flag the empty text only avoids building a string from a null pointer; Arguments
        // ignores it.
        std::vector<std::vector<std::string>> forms = {Arguments(row, use->value ? use->value : "")};
        if (row.valueName)
            forms.push_back({std::string(row.name) + "=" + use->value});
        for (const auto& arguments : forms) {
            const auto result = ParseCommandLine(arguments);
            ASSERT_TRUE(result.ok()) << arguments.front() << ": " << result.error;
            EXPECT_TRUE(use->sets(result.options)) << arguments.front();
        }
    }
    // The loop above proves that each row of the table has a sample. This is the other direction:
    // a sample left in GoodUses after its option was removed or renamed is caught here.
    std::set<std::string> names;
    for (const auto& row : OptionTable())
        names.insert(row.name);
    for (const auto& use : GoodUses())
        EXPECT_EQ(names.count(use.name), 1u) << use.name << " is not an option of the table";
}

TEST(CommandLine, EveryOptionTakingAValueRefusesAMissingOne) {
    for (const auto& row : OptionTable()) {
        if (!row.valueName)
            continue;
        const std::string name = row.name;
        // The whole message is compared, not a part of it, so a change to the parser's wording has
        // to be made here too.
        const std::string expected = "option '" + name + "' needs a value (" + row.valueName + ")";
        // At the end, empty, and followed by the next option instead of a value.
        for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
                 {name}, {name + "="}, {name, ""}, {name, "--headless"}, {"--headless", name}}) {
            // All five forms must give the same error. With "--frames --headless" the second word
            // must not be swallowed as the value, and with "--headless --frames" a valid flag in
            // front must not hide the missing value.
            const auto result = ParseCommandLine(arguments);
            EXPECT_EQ(result.error, expected) << name << " with " << arguments.size() << " arguments";
        }
    }
}

TEST(CommandLine, EveryFlagRefusesAValue) {
    for (const auto& row : OptionTable()) {
        if (row.valueName)
            continue;
        // A flag followed by an equals sign is an error even though the name is known:
        // "--help=yes" must not quietly count as --help.
        const auto result = ParseCommandLine({std::string(row.name) + "=yes"});
        EXPECT_EQ(result.error, std::string("option '") + row.name + "' takes no value");
    }
}

TEST(CommandLine, RefusesBadValuesNamingTheOption) {
    // The values probe different edges: zero and negative counts, a number with trailing text
    // (12abc), a size without its height (1280), a list with an empty last entry ("strong,") and
    // words outside the accepted set.
    const struct {
        std::vector<std::string> arguments;
        // Only a part of the message, so a case can pin the exact wording or merely require that
        // the option is named.
        std::string errorPart;
    } cases[] = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--frames", "0"}, "--frames"},
        {{"--new-game", "Ana:human"}, "--new-game: a match has two to four seats"},
        {{"--new-game", "Ana:human,Bia:robot"}, "--new-game: the seat 'Bia' has the kind 'robot'"},
        {{"--autoplay", "0"}, "--autoplay"},
        {{"--frames", "12abc"}, "--frames"},
        {{"--seed", "-1"}, "--seed"},
        {{"--window", "10x10"}, "--window"},
        {{"--window", "1280"}, "--window"},
        {{"--bench-frames", "-5"}, "--bench-frames"},
        {{"--simulate", "0"}, "--simulate"},
        {{"--players", "5"}, "--players"},
        {{"--ai", "clever"}, "--ai"},
        {{"--ai", "strong,"}, "--ai"},
        {{"--log-level", "debug"}, "--log-level"},
        {{"--lang", "es"}, "--lang"},
        {{"--lang", "pt_BR"}, "--lang"},
        {{"--pace", "quick"}, "--pace"},
    };
    for (const auto& c : cases) {
        const auto result = ParseCommandLine(c.arguments);
        EXPECT_FALSE(result.ok()) << c.arguments.front();
        EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
    }
}

TEST(CommandLine, HelpListsEveryOptionWithItsValueAndMeaning) {
    const std::string usage = app::Usage();
    for (const auto& row : OptionTable()) {
        const std::string shown = row.valueName ? std::string(row.name) + " " + row.valueName : row.name;
        // The spaces on both sides keep a name from being found inside a longer one, and tie the
        // check to the indented layout of the list.
        EXPECT_NE(usage.find("  " + shown + " "), std::string::npos) << shown;
        EXPECT_NE(usage.find(row.help), std::string::npos) << row.name;
    }
}

// The options of the README's command-line table: `--name VALUE` in the first cell of a row.
std::vector<std::string> ReadmeOptions() {
    // The path starts at the source root, so the test does not depend on the folder it is run
    // from. If the file can't be opened the loop reads nothing and the result is empty.
    std::ifstream in(std::string(CAMINHOS_SOURCE_DIR) + "/README.md");
    std::vector<std::string> options;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| `--", 0) != 0)
            continue;
        // Index 2 is the opening backtick, so the text starts at 3. In a row beginning "| `--seed
        // N`" the closing backtick is at 11, and the 8 characters from 3 give "--seed N".
        const std::size_t end = line.find('`', 3);
        if (end != std::string::npos)
            options.push_back(line.substr(3, end - 3));
    }
    return options;
}

TEST(CommandLine, TheReadmeTableListsEveryOptionAsHelpShowsIt) {
    const auto readme = ReadmeOptions();
    // Without this, an unreadable README or a changed table layout would show up only as a
    // confusing mismatch below.
    ASSERT_FALSE(readme.empty()) << "no option table found in README.md";
    // A multiset ignores the order of the rows but keeps repeats, so an option listed twice in the
    // README makes the two sides differ.
    std::multiset<std::string> table;
    for (const auto& row : OptionTable())
        table.insert(row.valueName ? std::string(row.name) + " " + row.valueName : row.name);
    EXPECT_EQ(std::multiset<std::string>(readme.begin(), readme.end()), table)
        << "the README's table lists the options of the program, each once, with the value names of --help";
}

// Sets (or, with no value, unsets) a variable of the environment for one scope and puts back
// what was there before.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the variable is changed, because the pointer from getenv
        // may not survive setenv or unsetenv.
        if (const char* old = std::getenv(name))
            previous_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // An unset variable is unset again, while one that was set to an empty text gets its empty
    // text back.
    ~ScopedEnv() {
        if (previous_)
            ::setenv(name_.c_str(), previous_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    // A copy would restore the variable a second time, possibly after other code had changed it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    // Empty when the variable did not exist, which is different from holding an empty string.
    std::optional<std::string> previous_;
};

TEST(Paths, DataDirFollowsXdgThenHome) {
    // A relative or empty XDG_DATA_HOME counts as not set and HOME is used instead. With neither
    // variable, the result is a folder relative to the working directory.
    const struct {
        const char* xdg;
        const char* home;
        const char* dataDir;
    } cases[] = {
        {"/srv/data", "/home/ana", "/srv/data/caminhos"},
        {"relative/is/ignored", "/home/ana", "/home/ana/.local/share/caminhos"},
        {"", "/home/ana", "/home/ana/.local/share/caminhos"},
        {nullptr, "/home/ana", "/home/ana/.local/share/caminhos"},
        {nullptr, nullptr, "caminhos-data"},
    };
    for (const auto& c : cases) {
        // Both variables are put back at the end of each pass, so no row sees the values of the
        // row before it.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(app::DefaultDataDir(), c.dataDir) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(Paths, ScopedEnvPutsBackWhatWasThere) {
    ::unsetenv("CAMINHOS_TEST_VARIABLE");
    {
        ScopedEnv set("CAMINHOS_TEST_VARIABLE", "1");
        EXPECT_STREQ(std::getenv("CAMINHOS_TEST_VARIABLE"), "1");
        {
            // Nested scopes unwind from the inside out: this one must bring back "1", and the
            // outer one must then remove the variable, as it was unset at the start.
            ScopedEnv unset("CAMINHOS_TEST_VARIABLE", nullptr);
            EXPECT_EQ(std::getenv("CAMINHOS_TEST_VARIABLE"), nullptr);
        }
        EXPECT_STREQ(std::getenv("CAMINHOS_TEST_VARIABLE"), "1");
    }
    EXPECT_EQ(std::getenv("CAMINHOS_TEST_VARIABLE"), nullptr);
}

TEST(Paths, GivenAssetsDirWinsAndTheTreeIsFoundOtherwise) {
    EXPECT_EQ(app::FindAssetsDir("/given"), "/given");
    // Only a non-empty answer is required, since the folder found depends on where the test runs.
    EXPECT_FALSE(app::FindAssetsDir("").empty());
}

}  // namespace
