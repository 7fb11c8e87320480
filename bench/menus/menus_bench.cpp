// The front-end screens drawn in a real 1280 x 720 window, one frame per iteration: the main menu,
// its settings, the set-up with four seats, and the who-starts draw while the wheel spins and
// once the bands are in place. Needs a display (xvfb-run -a build/release/bench/menus_bench);
// the median_ms counter is the median frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/brief.h"
#include "front_end/common/game_settings.h"
#include "front_end/localization/language.h"
#include "menus/canvas_character_selection.h"
#include "menus/canvas_main_menu.h"
#include "menus/canvas_who_starts.h"
#include "menus/menu_kit.h"
#include "menus/menu_scenes.h"
#include "menus/panel_settings.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"

namespace {

// Builds the table the who-starts screens use: seats 0 and 2 are human, 1 and 3 are not, and each
// seat takes its own index as colour. Seat 0 gets the face "Faces/face01", seat 3 "Faces/face04";
// the fixed "0" in that name holds only up to nine seats.
TableSetup FourSeats() {
    TableSetup table;
    const char* names[] = {"Conceição", "João", "Inês", "Zé"};
    for (int i = 0; i < 4; ++i) {
        SeatSetup seat;
        seat.Name = names[i];
        seat.Face = "Faces/face0" + std::to_string(i + 1);
        seat.ColorIndex = i;
        seat.IsHuman = i % 2 == 0;
        table.Seats.push_back(seat);
    }
    return table;
}

// Opens `scene` in a window, runs `prepare`, then times one frame per iteration.
void RunScreen(benchmark::State& state, const char* scene,
               const std::function<void(platform::Engine&)>& prepare) {
    const char* assets = std::getenv("CAMINHOS_ASSETS");
    platform::Resources::SetAssetsRoot(assets ? assets : CAMINHOS_SOURCE_ASSETS_DIR);
    platform::Log::SetLevel(platform::LogLevel::Error);
    Language::Choose(GameSettings::kPortuguese);
    platform::WindowSettings settings;
    settings.size = {1280, 720};
    // With vsync on, a frame would wait for the display and the median would show the refresh
    // interval instead of the drawing cost.
    settings.vsync = false;
    settings.audio = false;
    std::string error;
    auto backend = platform::SdlBackend::Create(settings, error);
    if (!backend) {
        // A skipped benchmark must also return here: the engine below takes over the backend,
        // which is null in this case.
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    platform::Engine engine(std::move(backend));
    menus::RegisterMenuScenes();
    platform::SceneManager::LoadScene(scene);
    // Ten untimed frames let the scene come up first, because the prepare functions use the
    // screens' Instance pointers without testing them.
    engine.StepFrames(10);
    prepare(engine);
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine.Frame();
        // The clock is read before push_back runs, so growth of the vector stays out of this
        // frame's own sample.
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frames.begin(), frames.end());
    // For an even count this is the upper of the two middle frames: 300 frames give index 150, the
    // 151st shortest. A run with no frames reports 0.
    state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
}

void BM_MainMenuFrame(benchmark::State& state) {
    RunScreen(state, "1_MainMenu", [](platform::Engine&) {});
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(bench::Sized(300, 3));

void BM_SettingsFrame(benchmark::State& state) {
    RunScreen(state, "1_MainMenu", [](platform::Engine& engine) {
        CanvasMainMenu::Instance->OpenSettings();
        engine.StepFrames(2);
    });
}
BENCHMARK(BM_SettingsFrame)->Unit(benchmark::kMillisecond)->Iterations(bench::Sized(300, 3));

void BM_SetUpWithFourSeatsFrame(benchmark::State& state) {
    RunScreen(state, "2_CharacterSelection", [](platform::Engine& engine) {
        CanvasCharacterSelection* setup = CanvasCharacterSelection::Instance;
        // Slot 0 stays as the screen sets it up. The two Selected calls take no slot, so each has
        // to follow the AddOnClick of its own panel; slot 2 becomes human, 1 and 3 strong AI.
        for (int slot = 1; slot < 4; ++slot) {
            setup->AddOnClick(setup->CharPanels[static_cast<std::size_t>(slot)]);
            if (slot == 2)
                setup->SelectedHumanOnClick();
            else
                setup->SelectedAiOnClick(AiDecisions::AiLevel::Strong);
        }
        engine.StepFrames(2);
    });
}
BENCHMARK(BM_SetUpWithFourSeatsFrame)->Unit(benchmark::kMillisecond)->Iterations(bench::Sized(300, 3));

void BM_WhoStartsSpinningFrame(benchmark::State& state) {
    // The table is put in place before RunScreen, which loads the scene that needs it.
    menus::PendingTable() = FourSeats();
    RunScreen(state, "3_WhoStarts", [](platform::Engine&) {});
}
BENCHMARK(BM_WhoStartsSpinningFrame)->Unit(benchmark::kMillisecond)->Iterations(bench::Sized(250, 3));

void BM_WhoStartsBandsFrame(benchmark::State& state) {
    menus::PendingTable() = FourSeats();
    // Six seconds of engine time pass untimed, which takes the draw beyond the spinning wheel to
    // the finished bands.
    RunScreen(state, "3_WhoStarts", [](platform::Engine& engine) { engine.StepSeconds(6.0f); });
}
BENCHMARK(BM_WhoStartsBandsFrame)->Unit(benchmark::kMillisecond)->Iterations(bench::Sized(300, 3));

}  // namespace

BENCHMARK_MAIN();
