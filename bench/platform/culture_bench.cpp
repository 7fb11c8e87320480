// The cost of one money text: a call of the shared currency format (built once at start), next to
// what building a format costs, which is why it is built only once.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/culture/culture.h"
#include "platform/culture/currency_format.h"

namespace {

// Amounts of the size the game shows, positive and negative, so the minus path is in the figure.
void BM_FormatCurrency(benchmark::State& state) {
    platform::culture::SetCulture(state.range(0) == 0 ? "pt-BR" : "fr-FR");
    float amount = -250000.0f;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = platform::culture::FormatCurrency(amount);
        bytes += text.size();
        amount = amount > 1.0e6f ? -250000.0f : amount + 12345.0f;
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(platform::culture::CurrentCulture());
}
BENCHMARK(BM_FormatCurrency)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

void BM_BuildCurrencyFormat(benchmark::State& state) {
    for (auto _ : state) {
        auto format = platform::culture::CurrencyFormat::Create("pt-BR");
        benchmark::DoNotOptimize(format.get());
    }
}
BENCHMARK(BM_BuildCurrencyFormat)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
