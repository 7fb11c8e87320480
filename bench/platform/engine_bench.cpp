// The engine's own costs: one frame of the run loop, resuming routines, and a grouped write to the
// preference store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"

namespace {

class Spinner : public platform::Component {
  public:
    long turns = 0;

  protected:
    void Update() override { ++turns; }
};

// One frame with 10,000 active components that have an Update.
void BM_FrameWith10kUpdatingComponents(benchmark::State& state) {
    platform::Engine engine;
    for (int i = 0; i < 10000; ++i)
        platform::SceneObject::Create("Spinner")->AddComponent<Spinner>();
    engine.Frame();
    for (auto _ : state)
        engine.Frame();
    state.counters["ns_per_component"] =
        benchmark::Counter(10000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWith10kUpdatingComponents)->Unit(benchmark::kMillisecond);

platform::Routine EveryFrame() {
    while (true)
        co_await platform::NextFrame{};
}

class Host : public platform::Component {};

// One frame that resumes 1,000 routines waiting for the next frame.
void BM_ResumeWaitingRoutines(benchmark::State& state) {
    platform::Engine engine;
    auto* host = platform::SceneObject::Create("Host")->AddComponent<Host>();
    for (int i = 0; i < 1000; ++i)
        host->StartRoutine(EveryFrame());
    engine.Frame();
    for (auto _ : state)
        engine.Frame();
    state.counters["ns_per_resume"] =
        benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeWaitingRoutines)->Unit(benchmark::kMicrosecond);

// Five keys of 20 KB each written in one transaction, durable on return.
void BM_PrefsFiveKeysOf20KbInOneTransaction(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("caminhos-bench-" + std::to_string(::getpid()));
    platform::PlayerPrefs::Open(dir.string());
    const std::string value(20 * 1024, 'x');
    int generation = 0;
    for (auto _ : state) {
        platform::PrefsTransaction transaction;
        for (int key = 0; key < 5; ++key) {
            platform::PlayerPrefs::SetString("Key" + std::to_string(key), value + std::to_string(generation));
        }
        transaction.Commit();
        ++generation;
    }
    platform::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsFiveKeysOf20KbInOneTransaction)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::Log::SetLevel(platform::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
