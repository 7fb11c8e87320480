// The model's speed: whole four-player games on the shipped board and catalogue (the target is
// 20,000 games a second on one thread in a release build), pieces moving along the board, card
// draws, and the loader and the board checks on a generated board of 50,000 forks (each linear
// in the size of the board: the sparse identifiers take as long as the dense ones).
//   bench/model_bench [--benchmark_filter=WholeGame]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/brief.h"
#include "model/content_check.h"
#include "model/whole_game.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "tests/model/large_board.h"

namespace {

struct Shipped {
    std::shared_ptr<BryBoard> board;
    std::shared_ptr<GameScriptedContent> content;
    // The shipped board ten times as long (MakeLongerBoard).
    std::shared_ptr<BryBoard> longBoard;
};

// Loaded once: from $CAMINHOS_ASSETS, or the source tree's assets.
const Shipped& Content() {
    static const Shipped shipped = [] {
        const char* env = std::getenv("CAMINHOS_ASSETS");
        const std::string dir = env ? env : CAMINHOS_SOURCE_ASSETS_DIR;
        Shipped s;
        s.board = BryBoard::LoadFromFile(dir + "/board/board.json");
        s.content = GameScriptedContent::LoadFromFile(dir + "/catalogue.json");
        if (s.content)
            s.content->FixProfessionTaxes();
        std::ifstream file(dir + "/board/board.json");
        std::stringstream text;
        text << file.rdbuf();
        s.longBoard = BryBoard::LoadFrom(MakeLongerBoard(text.str(), 10), "longer", nullptr);
        return s;
    }();
    return shipped;
}

void WholeGame(benchmark::State& state) {
    const Shipped& shipped = Content();
    if (!shipped.board || !shipped.content) {
        state.SkipWithError("the shipped board or catalogue cannot be loaded");
        return;
    }
    platform::Random::Seed(1);
    long turns = 0, unfinished = 0;
    PlayThroughOptions options;
    options.seed = 1;
    // As `--simulate` plays its games: the board is checked once for the whole run, not a game.
    if (const auto problems = shipped.board->CheckPlayable(); !problems.empty()) {
        state.SkipWithError(("the shipped board cannot be played: " + problems.front()).c_str());
        return;
    }
    options.boardChecked = true;
    for (auto _ : state) {
        PlayThroughResult result = PlayRandomGame(*shipped.content, shipped.board, options);
        ++options.index;
        turns += result.turns;
        unfinished += result.finished ? 0 : 1;
        benchmark::DoNotOptimize(result.winnerIndex);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["turns_per_player"] =
        benchmark::Counter(static_cast<double>(turns) / 4.0 / static_cast<double>(state.iterations()));
    // The time of one turn (the goal is 180 ns or less).
    state.counters["turn"] = benchmark::Counter(static_cast<double>(turns),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["unfinished"] = benchmark::Counter(static_cast<double>(unfinished));
}
BENCHMARK(WholeGame)->Unit(benchmark::kMicrosecond);

// A turn on a board ten times as long as the shipped one against a turn on the shipped board, in
// the same run: each iteration plays ten games on the shipped board and one on the long board.
// "ratio" is the long board's time a turn over the shipped board's (the goal is 1.1 or less):
// nothing a turn does should grow with the length of the road or with what a long game gathers.
void LongBoardTurn(benchmark::State& state) {
    const Shipped& shipped = Content();
    if (!shipped.board || !shipped.content || !shipped.longBoard) {
        state.SkipWithError("the shipped board, its long copy or the catalogue cannot be loaded");
        return;
    }
    if (const auto problems = shipped.longBoard->CheckPlayable(); !problems.empty()) {
        state.SkipWithError(("the long board cannot be played: " + problems.front()).c_str());
        return;
    }
    // The thread's own processor time: a machine shared with other work does not move it.
    const auto now = [] {
        timespec at{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
        return static_cast<double>(at.tv_sec) + 1e-9 * static_cast<double>(at.tv_nsec);
    };
    double shortSeconds = 0.0, longSeconds = 0.0;
    long shortTurns = 0, longTurns = 0, unfinished = 0;
    PlayThroughOptions options;
    options.seed = 5;
    options.boardChecked = true;
    const int shortGames = bench::Sized(10, 1);
    for (auto _ : state) {
        const double start = now();
        for (int i = 0; i < shortGames; ++i) {
            PlayThroughResult result = PlayRandomGame(*shipped.content, shipped.board, options);
            ++options.index;
            shortTurns += result.turns;
            unfinished += result.finished ? 0 : 1;
        }
        const double middle = now();
        PlayThroughResult result = PlayRandomGame(*shipped.content, shipped.longBoard, options);
        ++options.index;
        longTurns += result.turns;
        unfinished += result.finished ? 0 : 1;
        const double end = now();
        shortSeconds += middle - start;
        longSeconds += end - middle;
    }
    const double shortTurn = shortTurns ? shortSeconds / static_cast<double>(shortTurns) : 0.0;
    const double longTurn = longTurns ? longSeconds / static_cast<double>(longTurns) : 0.0;
    state.counters["shipped_ns_a_turn"] = shortTurn * 1e9;
    state.counters["long_ns_a_turn"] = longTurn * 1e9;
    state.counters["ratio"] = shortTurn > 0.0 ? longTurn / shortTurn : 0.0;
    state.counters["long_turns_a_game"] =
        static_cast<double>(longTurns) / static_cast<double>(std::max<long>(1, state.iterations()));
    state.counters["unfinished"] = static_cast<double>(unfinished);
}
BENCHMARK(LongBoardTurn)->Unit(benchmark::kMillisecond);

// One piece spins and moves along the shipped board, choosing ways at random, and starts again
// at the end of the road. Items are steps taken.
void MoveAlongBoard(benchmark::State& state) {
    const Shipped& shipped = Content();
    if (!shipped.board || !shipped.content) {
        state.SkipWithError("the shipped board or catalogue cannot be loaded");
        return;
    }
    platform::Random::Seed(2);
    BryGame game;
    game.FillCardsPool(*shipped.content);
    game.SetBoard(shipped.board);
    auto player = std::make_shared<BryPlayer>();
    player->Profession = shipped.content->GetProfession(std::string("Employee"));
    player->hadPayOnRouletteValueCard = true;
    game.AddPlayer(player);
    long steps = 0;
    for (auto _ : state) {
        if (player->CurrentBox->NextIDs.empty())
            player->CurrentBox = shipped.board->GetFirstBox();
        const int left = game.MovePlayer(player.get(), platform::Random::Range(1, 11));
        steps += player->LastMovementCount;
        if (player->CurrentBox->IsThereABranchNext()) {
            player->Decision = platform::Random::Range(0, 2);
            game.MovePlayer(player.get(), left);
            steps += player->LastMovementCount;
        }
    }
    state.SetItemsProcessed(steps);
}
BENCHMARK(MoveAlongBoard);

// Draws from the shipped pool into a hand that is emptied every 32 cards.
void AddRandomCard(benchmark::State& state) {
    const Shipped& shipped = Content();
    if (!shipped.content) {
        state.SkipWithError("the shipped catalogue cannot be loaded");
        return;
    }
    BryGame game;
    game.SeedRules(3);
    game.FillCardsPool(*shipped.content);
    auto seated = std::make_shared<BryPlayer>();
    game.AddPlayer(seated);
    BryPlayer& player = *seated;
    player.hadPayOnRouletteValueCard = true;  // draws past the roulette cards, as most draws are
    for (auto _ : state) {
        player.AddRandomCard(false);
        if (player.Cards.size() >= 32) {
            player.Cards.clear();
            player.CachedCardsToShow.clear();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AddRandomCard);

// What the whole-game driver checks before every game. Items are boxes checked.
void CheckShippedBoard(benchmark::State& state) {
    const Shipped& shipped = Content();
    if (!shipped.board) {
        state.SkipWithError("the shipped board cannot be loaded");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(shipped.board->CheckPlayable().size());
    state.SetItemsProcessed(state.iterations() * static_cast<long>(shipped.board->Boxes.size()));
}
BENCHMARK(CheckShippedBoard);

// 50,000 forks (250,002 boxes; 500 in a brief run); the argument is the distance between two
// identifiers.
const LargeBoard& LargeText(int stride) {
    static const int forks = bench::Sized(50000, 500);
    static LargeBoard dense = MakeLargeBoard(forks, 1);
    static LargeBoard sparse = MakeLargeBoard(forks, 1000);
    return stride == 1 ? dense : sparse;
}

// Items are boxes loaded.
void LoadLargeBoard(benchmark::State& state) {
    const LargeBoard& large = LargeText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        BoardLoadReport report;
        auto board = BryBoard::LoadFrom(large.text, "large", &report);
        if (!board) {
            state.SkipWithError("the generated board is refused");
            return;
        }
        benchmark::DoNotOptimize(board->Boxes.size());
    }
    state.SetItemsProcessed(state.iterations() * large.boxes);
}
BENCHMARK(LoadLargeBoard)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

// What --check-board judges (CheckPlayable) and what --check-content adds (CheckBoardContent).
// Items are boxes checked.
void CheckLargeBoard(benchmark::State& state) {
    const LargeBoard& large = LargeText(static_cast<int>(state.range(0)));
    const bool content = state.range(1) != 0;
    const auto board = BryBoard::LoadFrom(large.text, "large", nullptr);
    if (!board) {
        state.SkipWithError("the generated board is refused");
        return;
    }
    for (auto _ : state) {
        const auto problems = content ? CheckBoardContent(*board) : board->CheckPlayable();
        benchmark::DoNotOptimize(problems.size());
    }
    state.SetItemsProcessed(state.iterations() * large.boxes);
}
BENCHMARK(CheckLargeBoard)
    ->ArgNames({"stride", "content"})
    ->Args({1, 0})
    ->Args({1000, 0})
    ->Args({1, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::Log::SetLevel(platform::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
