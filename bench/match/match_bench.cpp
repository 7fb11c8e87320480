// The match on screen: one whole match of four computer players through the game scene (the
// director, router, panels, roulette, cars and camera) on the autoplay's fast clock. The CPU time
// of one match is the figure to keep under a second in the release build.
#include <benchmark/benchmark.h>

#include "bench/brief.h"
#include "debug/autoplay/autoplay.h"
#include "match/game_scene.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/render/canvas_draw.h"

namespace {

void BM_AutoplayMatch(benchmark::State& state) {
    platform::Log::SetLevel(platform::LogLevel::Error);
    platform::Resources::SetAssetsRoot(CAMINHOS_SOURCE_ASSETS_DIR);
    platform::Random::Seed(5);
    platform::Engine engine;
    platform::InstallNullAudio(engine);
    // As in the game's run without a window: nothing shows the UI's quads.
    engine.Subsystem<platform::CanvasDrawList>().SetRecording(false);
    game_scene::RegisterScenes();
    debug::AutoplayOptions options;
    options.players = bench::Sized(4, 2);
    long turns = 0;
    int failed = 0;
    for (auto _ : state) {
        const debug::AutoplayMatch match = debug::PlayAutoplayMatch(engine, options);
        turns += match.turns;
        failed += match.Passed() ? 0 : 1;
    }
    state.counters["turns"] =
        benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kAvgIterations);
    state.counters["failed"] = failed;
}
BENCHMARK(BM_AutoplayMatch)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(bench::Sized(5, 1));

}  // namespace

BENCHMARK_MAIN();
