// The layers of the source tree, checked on every include of every source file:
//   platform -> model -> (match, panels, board_world, front_end, account) -> app, debug
// A folder includes only from its own folder and the folders below it; model/ reaches only the
// few engine headers a rule set needs and opens no file itself; SDL and OpenGL stay inside
// platform/backend. services/ (the account server) shares platform/ and model/ and nothing of the
// game's presentation.
// Each offending include is one failure naming the file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#ifndef CAMINHOS_SOURCE_DIR
#error "CAMINHOS_SOURCE_DIR must name the repository root"
#endif

namespace {

namespace fs = std::filesystem;

// The engine headers the model may use: log, random, events, the whole-file reader and the JSON
// reader and writer.
#define MODEL_PLATFORM                                                                                \
    "platform/engine/log.h", "platform/engine/random.h", "platform/engine/event.h", "platform/json/", \
        "platform/engine/file_io.h"

// The front end's app services: every subsystem may use them, and they use none of the subsystems.
#define APP_SERVICES \
    "front_end/common/", "front_end/localization/", "front_end/sound/", "front_end/scene_loading/"

#define GAME "platform/", "model/", "match/", "panels/", "board_world/", "front_end/", "account/"

struct Rule {
    const char* folder;                // files under this folder (the longest match wins)
    std::vector<const char*> reaches;  // may include headers under these folders or of these names
};

// Within the subsystem layer the cross-includes follow who drives whom: the match director drives
// the panels and the board world, and both call back into it; the map panel reads the level; the
// menus create the match and start the sign-in; the app services (common utilities, localization,
// sound, scene loading) serve all of them.
const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules = {
        {"platform/", {"platform/"}},
        {"model/core/", {"model/core/", MODEL_PLATFORM}},
        {"model/", {"model/", MODEL_PLATFORM}},
        // The saved game lives in the preference store.
        {"model/persistence/", {"model/", MODEL_PLATFORM, "platform/engine/player_prefs.h"}},
        {"front_end/common/", {"platform/", "model/", APP_SERVICES}},
        {"front_end/localization/", {"platform/", "model/", APP_SERVICES}},
        {"front_end/sound/", {"platform/", "model/", APP_SERVICES}},
        {"front_end/scene_loading/", {"platform/", "model/", APP_SERVICES}},
        {"front_end/", {"platform/", "model/", "front_end/", "match/", "account/"}},
        {"match/", {"platform/", "model/", "match/", "panels/", "board_world/", APP_SERVICES}},
        {"panels/", {"platform/", "model/", "panels/", "match/", "board_world/", APP_SERVICES}},
        {"board_world/", {"platform/", "model/", "board_world/", "match/", APP_SERVICES}},
        {"account/", {"platform/", "model/", "account/", APP_SERVICES}},
        {"services/", {"platform/", "model/", "services/"}},
        {"debug/", {GAME, "debug/"}},
        {"app/", {GAME, "debug/", "app/"}},
        // The build-time tools that write the manual page and the icons.
        {"packaging/", {GAME, "app/", "packaging/"}},
    };
    return rules;
}

// Includes of the system that only some folders may use, or that some folders may not.
struct SystemRule {
    const char* header;                // <header...>
    std::vector<const char*> folders;  // under these folders
    bool onlyThere;                    // true: only these folders may include it; false: these may not
    const char* why;
};

const std::vector<SystemRule>& SystemRules() {
    static const char* const kBackendOnly = "SDL and OpenGL are called only in platform/backend";
    static const char* const kIcuOnly = "ICU is called only in platform/culture, the culture adapter";
    // The model takes texts and gives results; the engine layer reads the files (file_io.h) and
    // app/ and debug/ print.
    static const char* const kModelReadsNoFile = "the model opens no file and prints nothing itself";
    static const std::vector<SystemRule> rules = {
        {"SDL", {"platform/backend/"}, true, kBackendOnly},
        {"epoxy/", {"platform/backend/"}, true, kBackendOnly},
        {"GL/", {"platform/backend/"}, true, kBackendOnly},
        {"fstream", {"model/"}, false, kModelReadsNoFile},
        {"iostream", {"model/"}, false, kModelReadsNoFile},
        {"filesystem", {"model/"}, false, kModelReadsNoFile},
        {"unicode/", {"platform/culture/"}, true, kIcuOnly},
    };
    return rules;
}

// Includes that break a rule today and are on their way out. Each one is reported as a note until
// its file no longer has it; then its line here goes too.
struct KnownOffender {
    const char* file;
    const char* include;
};
const std::vector<KnownOffender>& KnownOffenders() {
    static const std::vector<KnownOffender> known = {};
    return known;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool Reaches(const std::vector<const char*>& reaches, const std::string& include) {
    return std::any_of(reaches.begin(), reaches.end(), [&](const char* r) {
        const std::string entry = r;
        return entry.back() == '/' ? StartsWith(include, entry) : include == entry;
    });
}

const Rule* RuleFor(const std::string& file) {
    const Rule* best = nullptr;
    for (const auto& rule : Rules()) {
        if (StartsWith(file, rule.folder) &&
            (!best || std::string(rule.folder).size() > std::string(best->folder).size()))
            best = &rule;
    }
    return best;
}

// Why file (a path from the repository root) may not include header, or empty when it may.
// quoted: "header" (a project header, written from the repository root) or <header>.
std::string IncludeProblem(const std::string& file, const std::string& header, bool quoted) {
    if (!quoted) {
        for (const auto& rule : SystemRules()) {
            if (StartsWith(header, rule.header) && Reaches(rule.folders, file) != rule.onlyThere)
                return rule.why;
        }
        return "";
    }
    const Rule* rule = RuleFor(file);
    if (!rule)
        return "";
    if (!Reaches(rule->reaches, header))
        return std::string(rule->folder) + " may not include it (see the layer rules in tests/layering)";
    return "";
}

TEST(LayeringRules, EachLayerReachesOnlyTheLayersBelow) {
    const struct {
        const char* file;
        const char* header;
        bool allowed;
    } cases[] = {
        {"platform/ui/text.cpp", "platform/render/texture.h", true},
        {"platform/engine/scene.cpp", "model/bry_game.h", false},
        {"model/bry_game.cpp", "platform/engine/log.h", true},
        {"model/bry_game.cpp", "platform/json/json.h", true},
        {"model/bry_board.cpp", "platform/engine/file_io.h", true},
        {"model/bry_game.cpp", "platform/engine/scene_object.h", false},
        {"model/bry_game.cpp", "platform/engine/player_prefs.h", false},
        {"model/persistence/persistence_system.cpp", "platform/engine/player_prefs.h", true},
        {"model/bry_game.cpp", "front_end/common/utils.h", false},
        {"model/core/game.cpp", "model/bry_game.h", false},
        {"model/bry_game.cpp", "model/core/game.h", true},
        {"front_end/common/utils.cpp", "model/bry_board.h", true},
        {"front_end/common/utils.cpp", "match/main.h", false},
        {"front_end/localization/language.cpp", "front_end/common/utils.h", true},
        {"front_end/main_menu/menu.cpp", "match/main.h", true},
        {"match/main.cpp", "panels/ingame_panel_base.h", true},
        {"panels/map_panel.cpp", "board_world/level.h", true},
        {"board_world/level.cpp", "panels/map_panel.h", false},
        {"account/login_manager.cpp", "front_end/localization/language.h", true},
        {"account/login_manager.cpp", "front_end/main_menu/menu.h", false},
        {"match/main.cpp", "app/paths.h", false},
        {"match/main.cpp", "debug/play_through.h", false},
        {"services/server.cpp", "model/bry_player.h", true},
        {"services/server.cpp", "front_end/common/utils.h", false},
        {"app/main.cpp", "services/server.h", false},
        {"app/main.cpp", "debug/simulate/simulate.h", true},
        {"debug/simulate/simulate.cpp", "app/paths.h", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncludeProblem(c.file, c.header, true).empty(), c.allowed) << c.file << " -> " << c.header;
}

TEST(LayeringRules, SdlAndOpenGlStayInTheBackendAndTheModelOpensNoFile) {
    EXPECT_TRUE(IncludeProblem("platform/backend/sdl/window.cpp", "SDL.h", false).empty());
    EXPECT_TRUE(IncludeProblem("platform/backend/sdl/gl.cpp", "epoxy/gl.h", false).empty());
    EXPECT_FALSE(IncludeProblem("platform/render/mesh.cpp", "epoxy/gl.h", false).empty());
    EXPECT_FALSE(IncludeProblem("front_end/sound/sound_system.cpp", "SDL2/SDL_mixer.h", false).empty());
    EXPECT_TRUE(IncludeProblem("model/bry_game.cpp", "vector", false).empty());
    EXPECT_FALSE(IncludeProblem("model/bry_board.cpp", "fstream", false).empty());
    EXPECT_FALSE(IncludeProblem("model/persistence/show_save.cpp", "iostream", false).empty());
    EXPECT_TRUE(IncludeProblem("model/persistence/show_save.h", "ostream", false).empty());
    EXPECT_TRUE(IncludeProblem("app/check_commands.cpp", "fstream", false).empty());
}

TEST(LayeringRules, IcuStaysInTheCultureAdapter) {
    EXPECT_TRUE(IncludeProblem("platform/culture/culture.cpp", "unicode/uloc.h", false).empty());
    EXPECT_FALSE(IncludeProblem("panels/choose_panel.cpp", "unicode/numberformatter.h", false).empty());
}

struct Include {
    std::string file;
    int line;
    std::string header;
    bool quoted;
};

// Every #include of the source folders (tests, benchmarks and fuzz targets sit above everything).
std::vector<Include> ScanTree(const fs::path& root) {
    std::vector<Include> found;
    for (const char* top : {"platform", "model", "match", "panels", "board_world", "front_end", "account",
                            "services", "debug", "app", "packaging"}) {
        if (!fs::is_directory(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".cc"))
                continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string text;
            for (int line = 1; std::getline(in, text); ++line) {
                std::size_t i = text.find_first_not_of(" \t");
                if (i == std::string::npos || text[i] != '#')
                    continue;
                i = text.find_first_not_of(" \t", i + 1);
                if (i == std::string::npos || text.compare(i, 7, "include") != 0)
                    continue;
                i = text.find_first_not_of(" \t", i + 7);
                if (i == std::string::npos || (text[i] != '"' && text[i] != '<'))
                    continue;
                const char close = text[i] == '"' ? '"' : '>';
                const std::size_t end = text.find(close, i + 1);
                if (end == std::string::npos)
                    continue;
                found.push_back({file, line, text.substr(i + 1, end - i - 1), close == '"'});
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const Include& a, const Include& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return found;
}

bool IsKnown(const Include& inc) {
    return std::any_of(KnownOffenders().begin(), KnownOffenders().end(),
                       [&](const KnownOffender& k) { return inc.file == k.file && inc.header == k.include; });
}

TEST(Layering, EveryIncludeOfTheTreeFollowsTheLayers) {
    const fs::path root = CAMINHOS_SOURCE_DIR;
    const auto includes = ScanTree(root);
    ASSERT_GT(includes.size(), 100u) << "the source tree was not found at " << root;
    for (const auto& inc : includes) {
        if (inc.quoted && !fs::exists(root / inc.header)) {
            ADD_FAILURE() << inc.file << ":" << inc.line << ": #include \"" << inc.header
                          << "\": not found from the repository root, where project headers are written from";
            continue;
        }
        const std::string problem = IncludeProblem(inc.file, inc.header, inc.quoted);
        if (problem.empty())
            continue;
        const std::string shown = inc.quoted ? "\"" + inc.header + "\"" : "<" + inc.header + ">";
        if (IsKnown(inc)) {
            std::cout << "note: " << inc.file << ":" << inc.line << ": #include " << shown
                      << ": known, on its way out: " << problem << "\n";
            continue;
        }
        ADD_FAILURE() << inc.file << ":" << inc.line << ": #include " << shown << ": " << problem;
    }
}

}  // namespace
