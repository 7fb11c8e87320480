// The layers of the source tree, checked on every include of every source file:
//   platform -> model -> front_end -> (board_world, panels, account) -> match -> menus -> app, debug
// A folder includes only from its own folder and the folders below it; model/ reaches only the
// few engine headers a rule set needs and opens no file itself; SDL and OpenGL stay inside
// platform/backend, and only the programs' own code (app/, and packaging/'s build-time tools)
// chooses a backend; the rest reaches the backend's features through the engine's services.
// services/ (the account server) shares platform/ and model/ and nothing of the game's
// presentation.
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
        "platform/engine/file_io.h", "platform/engine/fail_if.h", "platform/engine/result.h"

// The front end's app services: every subsystem may use them, and they use none of the subsystems.
#define APP_SERVICES "front_end/"

#define GAME "platform/", "model/", "front_end/", "board_world/", "panels/", "account/", "match/", "menus/"

bool Reaches(const std::vector<const char*>& reaches, const std::string& include);

struct Rule {
    const char* folder;                // files under this folder (the longest match wins)
    std::vector<const char*> reaches;  // may include headers under these folders or of these names
};

// Above the app services (common utilities, localization, sound, scene loading), which serve every
// subsystem, the board world, the panels and the account sit side by side; of them only the panels
// read another (the map panel reads the level). The match drives the panels and the board world,
// which reach it only through what it hands them. The menus sit above the match and the account:
// they create the match and start the sign-in.
const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules = {
        {"platform/", {"platform/"}},
        {"model/core/", {"model/core/", MODEL_PLATFORM}},
        {"model/", {"model/", MODEL_PLATFORM}},
        // The saved game lives in the preference store.
        {"model/persistence/", {"model/", MODEL_PLATFORM, "platform/engine/player_prefs.h"}},
        {"front_end/", {"platform/", "model/", APP_SERVICES}},
        {"board_world/", {"platform/", "model/", APP_SERVICES, "board_world/"}},
        {"panels/", {"platform/", "model/", APP_SERVICES, "board_world/", "panels/"}},
        {"account/", {"platform/", "model/", APP_SERVICES, "account/"}},
        {"match/", {"platform/", "model/", APP_SERVICES, "board_world/", "panels/", "account/", "match/"}},
        {"menus/",
         {"platform/", "model/", APP_SERVICES, "board_world/", "panels/", "account/", "match/", "menus/"}},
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

// Only the programs choose a backend: the engine layer itself, app/ and packaging/'s build-time
// tools. Everything else reaches the window, the sound device, the image codec and the browser
// through the engine's services.
bool MayIncludeABackend(const std::string& file) {
    return Reaches({"platform/", "app/", "packaging/"}, file);
}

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
    if (StartsWith(header, "platform/backend/") && !MayIncludeABackend(file))
        return "only app/ (and packaging/'s tools) choose a backend; the rest reaches it through the "
               "engine's "
               "services";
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
        {"front_end/common/utils.cpp", "board_world/board_art.h", false},
        {"front_end/common/game_sprites.cpp", "front_end/common/style.h", true},
        {"front_end/scene_loading/loading_screen.cpp", "match/main.h", false},
        {"front_end/scene_loading/loading_screen.cpp", "menus/menu_kit.h", false},
        {"menus/canvas_main_menu.cpp", "match/main_director.h", true},
        {"menus/canvas_main_menu.cpp", "account/panel_login.h", true},
        {"menus/menu_kit.cpp", "front_end/scene_loading/loading_screen.h", true},
        {"match/main_director.cpp", "menus/menu_kit.h", false},
        {"account/panel_login.cpp", "menus/menu_kit.h", false},
        {"account/panel_login.cpp", "match/main_director.h", false},
        {"panels/panel_end_game.cpp", "match/main_director.h", false},
        {"panels/panel_end_game.cpp", "front_end/common/game_sprites.h", true},
        {"board_world/movement.cpp", "match/main_director.h", false},
        {"board_world/movement.cpp", "panels/panel_kit.h", false},
        {"match/transitions.cpp", "board_world/board_art.h", true},
        {"match/main.cpp", "panels/ingame_panel_base.h", true},
        {"panels/map_panel.cpp", "board_world/level.h", true},
        {"board_world/level.cpp", "panels/map_panel.h", false},
        {"account/login_manager.cpp", "front_end/localization/language.h", true},
        {"account/login_manager.cpp", "front_end/common/utils.h", true},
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

TEST(LayeringRules, OnlyTheProgramsChooseABackend) {
    const struct {
        const char* file;
        const char* header;
        bool allowed;
    } cases[] = {
        {"platform/backend/sdl/sdl_backend.cpp", "platform/backend/sdl/sdl_services.h", true},
        {"platform/render/texture.cpp", "platform/backend/null/null_backend.h", true},
        {"app/main.cpp", "platform/backend/sdl/sdl_backend.h", true},
        {"packaging/make_icons.cpp", "platform/backend/sdl/sdl_services.h", true},
        {"front_end/common/url_opener.cpp", "platform/backend/sdl/sdl_services.h", false},
        {"menus/menu_scenes.cpp", "platform/backend/null/null_backend.h", false},
        {"match/game_scene.cpp", "platform/backend/sdl/sdl_backend.h", false},
        {"debug/showcase/showcase.cpp", "platform/backend/sdl/sdl_backend.h", false},
        {"model/bry_game.cpp", "platform/backend/null/null_backend.h", false},
        {"services/server.cpp", "platform/backend/null/null_backend.h", false},
        {"front_end/common/url_opener.cpp", "platform/engine/browser.h", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncludeProblem(c.file, c.header, true).empty(), c.allowed) << c.file << " -> " << c.header;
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

// The source folders (tests, benchmarks and fuzz targets sit above everything).
constexpr const char* kSourceFolders[] = {"platform", "model",   "front_end", "board_world",
                                          "panels",   "account", "match",     "menus",
                                          "services", "debug",   "app",       "packaging"};

// Every #include of the source folders; a source folder that is missing is a failure.
std::vector<Include> ScanTree(const fs::path& root) {
    std::vector<Include> found;
    for (const char* top : kSourceFolders) {
        if (!fs::is_directory(root / top)) {
            ADD_FAILURE() << root / top
                          << ": a source folder of the layers is missing (renamed? update the rules)";
            continue;
        }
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
