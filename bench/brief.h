#pragma once
// A brief run of the benchmarks: the sanitizer build runs each once, as a test, with
// CAMINHOS_BENCH_BRIEF=1, to show that it still builds and runs (its figures mean nothing there).
// A benchmark whose iterations or input are fixed takes the brief size in such a run:
//
//   BENCHMARK(BM_Frame)->Iterations(bench::Sized(300, 3));

#include <cstdlib>

namespace bench {

inline bool Brief() {
    static const bool brief = std::getenv("CAMINHOS_BENCH_BRIEF") != nullptr;
    return brief;
}

// `full` in a real run, `brief` in a brief one.
template <class T>
T Sized(T full, T brief) {
    return Brief() ? brief : full;
}

}  // namespace bench
