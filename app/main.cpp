// caminhos: the game's executable. Reads the command line, finds the assets and the data
// directory, opens the preference store, and runs the engine with the scenes of the game.

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "account/account_start.h"
#include "app/check_commands.h"
#include "app/check_layout.h"
#include "app/command_line.h"
#include "app/game_window.h"
#include "app/paths.h"
#include "app/run_loop.h"
#include "app/scenes.h"
#include "debug/autoplay/autoplay.h"
#include "debug/dev_tools/dev_tools.h"
#include "debug/dev_tools/match_hooks.h"
#include "debug/dev_tools/ui_probe.h"
#include "debug/showcase/showcase.h"
#include "debug/simulate/simulate.h"
#include "front_end/common/game_settings.h"
#include "front_end/localization/language.h"
#include "front_end/sound/game_sounds.h"
#include "front_end/sound/sound_cache.h"
#include "match/game_scene.h"
#include "model/persistence/show_save.h"
#include "platform/backend/null/null_backend.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/sdl_services.h"
#include "platform/culture/culture.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/render/canvas_draw.h"

namespace {

// The assets folder, or empty after telling the player how to name it.
std::string FindAssetsOrSay(const app::Options& options) {
    std::string dir = app::FindAssetsDir(options.assetsDir);
    if (dir.empty())
        std::cerr << "caminhos: can't find the assets folder; pass --assets DIR\n";
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    const auto startTime = std::chrono::steady_clock::now();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(arguments);
    if (!parsed.ok()) {
        std::cerr << "caminhos: " << parsed.error << "\n" << app::Usage();
        return 2;
    }
    const app::Options& options = parsed.options;
    if (options.help) {
        std::cout << app::VersionText() << ": " << app::kOneLineSummary << "\n\n" << app::Usage();
        return 0;
    }
    if (options.version) {
        std::cout << app::VersionText() << "\n";
        return 0;
    }

    platform::LogLevel level = platform::LogLevel::Info;
    platform::Log::ParseLevel(options.logLevel, level);
    platform::Log::SetLevel(level);

    // The made sounds are kept in the user's cache folder, so that later runs only read them.
    GameSounds::UseCacheFile(sound_cache::DefaultFile());
    if (!options.exportSoundsDir.empty()) {
        std::string report, error;
        if (!GameSounds::ExportWav(options.exportSoundsDir, report, error)) {
            std::cerr << "caminhos: " << error << "\n";
            return 1;
        }
        std::cout << report;
        return 0;
    }

    if (!options.checkBoard.empty())
        return app::CheckBoard(options.checkBoard, std::cout);
    if (options.checkContent) {
        const std::string assetsDir = FindAssetsOrSay(options);
        if (assetsDir.empty())
            return 1;
        return app::CheckContent(assetsDir, std::cout);
    }
    if (options.checkLayout) {
        app::LayoutCheckOptions check;
        check.assetsDir = FindAssetsOrSay(options);
        if (check.assetsDir.empty())
            return 1;
        if (options.windowGiven)
            check.sizes = {{options.windowWidth, options.windowHeight}};
        if (!options.lang.empty())
            check.languages = {options.lang == "pt" ? "Portuguese" : "English"};
        return app::CheckLayout(check, std::cout);
    }

    if (options.showSave)
        return app::ShowSave(options);
    if (options.simulateGames > 0) {
        const std::string assetsDir = FindAssetsOrSay(options);
        if (assetsDir.empty())
            return 1;
        debug::SimulateOptions simulate;
        simulate.seed = options.seed ? *options.seed : platform::Random::SeedFromSystem();
        simulate.games = static_cast<int>(options.simulateGames);
        simulate.players = options.simulatePlayers;
        simulate.levels = options.simulateAi;
        return debug::Simulate(assetsDir, simulate, std::cout);
    }

    const std::uint64_t runSeed = options.seed ? *options.seed : platform::Random::SeedFromSystem();
    if (options.seed)
        platform::Random::Seed(runSeed);
    platform::Log::Info("Random seed " + std::to_string(runSeed));

    const std::string assets = FindAssetsOrSay(options);
    if (assets.empty())
        return 1;
    platform::Resources::SetAssetsRoot(assets);
    platform::Log::Info("Assets: " + assets);

    if (options.autoplayMatches > 0 && !options.headless) {
        std::cerr << "caminhos: --autoplay runs without a window; add --headless\n";
        return 2;
    }
    if (options.autoplayMatches > 0 && options.dataDir.empty()) {
        // The matches' saves stay in memory: a player's saved game is never replaced by them.
        platform::Log::Info("Preference store: in memory for --autoplay");
    } else {
        const std::string dataDir = options.dataDir.empty() ? app::DefaultDataDir() : options.dataDir;
        platform::PlayerPrefs::Open(dataDir);
        platform::Log::Info("Preference store: " + platform::PlayerPrefs::FilePath());
    }

    // The texts' language: --lang for this run, else the player's setting (the system's on the
    // first start).
    Language::Choose(GameSettings::StartLanguage(options.lang, GameSettings::SystemLanguage()));
    platform::Log::Info("Texts in " + Language::Get().ISOID);
    // The pace of the matches: --pace for this run, else the player's setting.
    if (!options.pace.empty())
        GameSettings::SetRunPace(GameSettings::PaceFromName(options.pace));

    // Money is shown in one culture for the whole run, chosen before anything is on screen.
    const platform::culture::CultureChoice culture =
        platform::culture::ChooseCulture(options.locale, Language::Get().ISOID);
    platform::culture::SetCulture(culture.culture);
    platform::Log::Info("Money is shown in the culture " + platform::culture::CurrentCulture() + ", from " +
                        culture.reason);

    std::unique_ptr<platform::Backend> backend;
    platform::SdlBackend* window = nullptr;
    if (options.headless) {
        if (!options.screenshot.empty()) {
            std::cerr << "caminhos: --screenshot needs a window; leave out --headless\n";
            platform::PlayerPrefs::Close();
            return 2;
        }
        backend = std::make_unique<platform::NullBackend>();
    } else {
        platform::WindowSettings settings;
        settings.size = {options.windowWidth, options.windowHeight};
        settings.vsync = options.benchFrames == 0;  // the figures measure the work, not the display
        // A screenshot or a benchmark keeps the window's size whatever the setting says.
        settings.fullScreen =
            GameSettings::FullScreen() && options.screenshot.empty() && options.benchFrames == 0;
        std::string error;
        auto sdl = platform::SdlBackend::Create(settings, error);
        if (!sdl) {
            std::cerr << "caminhos: " << error << "\n";
            platform::PlayerPrefs::Close();
            return 1;
        }
        window = sdl.get();
        app::ConnectGameWindow(*window);
        backend = std::move(sdl);
    }

    app::RunResult run;
    {
#ifdef __EMSCRIPTEN__
        // In a browser the page goes on after main has handed its loop over (RunFrames never
        // returns there, and the stack is the page's again): the engine lives with the page.
        platform::Engine& engine = *new platform::Engine(std::move(backend));
#else
        platform::Engine engine(std::move(backend));
#endif
        if (!window) {
            platform::InstallSdlServices(engine);  // real text measurement and images, without a window
            // Nothing shows the UI's quads without a window: the UI lays out and takes input, but
            // does not fill the draw list.
            engine.Subsystem<platform::CanvasDrawList>().SetRecording(false);
        }
        // The account's services; without a configuration the game plays on without them.
        account_start::StartAccount(options.servicesConfig);
        app::RegisterScenes();
        debug::RegisterShowcaseScene();
        // The debug tools exist only in a run started with --debug.
        if (options.debug)
            debug::EnableDevTools(debug::MatchHooks);
        if (options.uiProbe)
            debug::EnableUiProbe(std::cout);
        if (options.autoplayMatches > 0) {
            debug::AutoplayOptions autoplay;
            autoplay.matches = static_cast<int>(options.autoplayMatches);
            autoplay.players = options.simulatePlayers;
            autoplay.levels = options.simulateAi;
            autoplay.seed = runSeed;
            if (!options.newGame.empty()) {
                // Checked with the command line.
                std::string error;
                game_scene::ParseSeats(options.newGame, autoplay.seats, error);
                // Once every seat has played twice, the table leaves and resumes the match.
                autoplay.resumeAfterTurns = 2 * static_cast<int>(autoplay.seats.size());
            }
            autoplay.personSeed = runSeed;
            autoplay.savesOnDisk = !options.dataDir.empty();
            const int code = debug::Autoplay(engine, autoplay, std::cout);
            engine.NotifyApplicationQuit();
            platform::PlayerPrefs::Close();
            return code;
        }
        if (!options.newGame.empty()) {
            std::vector<game_scene::Seat> seats;
            std::string error;
            game_scene::ParseSeats(options.newGame, seats, error);  // checked with the command line
            game_scene::StartNewGame(seats);
            platform::SceneManager::LoadScene(game_scene::kGameNewSceneName);
        } else if (!options.scene.empty()) {
            if (!platform::SceneManager::IsRegistered(options.scene)) {
                std::cerr << "caminhos: there is no scene named '" << options.scene << "'\n";
                platform::PlayerPrefs::Close();
                return 2;
            }
            platform::SceneManager::LoadScene(options.scene);
        } else {
            app::StartFirstScene();
        }
        run = app::RunFrames(engine, options, window, startTime);
        if (window)
            app::DisconnectGameWindow(*window);
    }
    platform::PlayerPrefs::Close();
    platform::Log::Info("Ran " + std::to_string(run.frames) + " frames");
    if (run.screenshotFailed) {
        std::cerr << "caminhos: the screenshot '" << options.screenshot << "' could not be written\n";
        return 1;
    }
    return 0;
}
