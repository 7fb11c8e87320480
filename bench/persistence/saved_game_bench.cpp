// Writing and reading the saved game of a four-player game at its last turn, with its whole
// history, on the shipped board and catalogue.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "model/persistence/persistence_system.h"
#include "model/whole_game.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/random.h"

namespace {

// What both benchmarks share. It lives until the process ends, so the costly part, playing a whole
// game, is done once.
struct Fixture {
    std::shared_ptr<GameScriptedContent> content;
    std::shared_ptr<BryBoard> board;
    std::unique_ptr<BryGame> game;
    std::filesystem::path dir;
};

// The first call loads the content, plays the game and opens the preference store; later calls
// return the same object.
Fixture& Shared() {
    static Fixture fixture = [] {
        Fixture f;
        const std::string assets = CAMINHOS_SOURCE_ASSETS_DIR;
        f.content = GameScriptedContent::LoadFromFile(assets + "/catalogue.json");
        f.board = BryBoard::LoadFromFile(assets + "/board/board.json");
        if (!f.content || !f.board) {
            std::fprintf(stderr, "saved_game_bench: the shipped board or catalogue can't be read\n");
            // There is no benchmark state to skip with here, so a failed load ends the process.
            std::exit(1);
        }
        PlayThroughOptions options;
        options.players = 4;
        // A fixed seed keeps the game the same from run to run, so that figures can be compared.
        options.seed = 7;
        // The result is a temporary: its game moves into the fixture and the rest is dropped.
        f.game = PlayRandomGame(*f.content, f.board, options).game;
        // The process id keeps two runs at the same time out of each other's directory.
        f.dir =
            std::filesystem::temp_directory_path() / ("caminhos-save-bench-" + std::to_string(::getpid()));
        platform::PlayerPrefs::Open(f.dir.string());
        return f;
    }();
    return fixture;
}

// Passed to Save as a callback that names a player's path; IDs count from zero, so ID 0 gives
// "Path1".
std::string Road(const BryPlayer& p) {
    return "Path" + std::to_string(p.ID + 1);
}

void BM_SaveFourPlayerGameAtItsLastTurn(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        if (!PersistenceSystem::Save(*f.game, *f.content, Road))
            state.SkipWithError("save failed");
    }
    // Measured after the loop, so building this text is not part of the save time.
    state.counters["game_json_bytes"] = static_cast<double>(PersistenceSystem::GameJson(*f.game).size());
}
BENCHMARK(BM_SaveFourPlayerGameAtItsLastTurn)->Unit(benchmark::kMillisecond);

void BM_LoadFourPlayerGameAtItsLastTurn(benchmark::State& state) {
    Fixture& f = Shared();
    // Saved here as well, untimed, so that loading works when a filter leaves the save benchmark
    // out.
    PersistenceSystem::Save(*f.game, *f.content, Road);
    for (auto _ : state) {
        auto loaded = PersistenceSystem::Load(*f.content);
        if (!loaded)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.game.get());
    }
}
BENCHMARK(BM_LoadFourPlayerGameAtItsLastTurn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::Log::SetLevel(platform::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The store is closed before its directory is deleted.
    platform::PlayerPrefs::Close();
    std::filesystem::remove_all(Shared().dir);
    return 0;
}
