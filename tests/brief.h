#pragma once
// A brief run of the longest tables of cases: the sanitizer build sets CAMINHOS_TEST_BRIEF=1
// (CAMINHOS_BRIEF_TESTS in its preset), where every step runs several times slower and what it
// looks for is a memory or undefined-behaviour fault, which the first rows of a table reach as
// the whole table does. The optimised build runs every table whole.
//
//   const std::span<const std::uint64_t> seeds = testing_brief::Rows(kSeeds, 1);

#include <cstddef>
#include <cstdlib>
#include <span>

namespace testing_brief {

inline bool Brief() {
    const char* brief = std::getenv("CAMINHOS_TEST_BRIEF");
    return brief != nullptr && *brief != '\0' && *brief != '0';
}

// The whole table, or its first `brief` rows in a brief run.
template <class T, std::size_t N>
std::span<const T> Rows(const T (&table)[N], std::size_t brief) {
    return std::span<const T>(table, Brief() && brief < N ? brief : N);
}

}  // namespace testing_brief
