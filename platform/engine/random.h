#pragma once
// The one program-wide random generator. Seeded from the system at start; `--seed` and tests
// seed it so that a run can be repeated.

#include <cstdint>

namespace platform {

class Random {
  public:
    // An integer in [min, maxExclusive); min itself when the range is empty.
    static int Range(int min, int maxExclusive);
    // A real in [min, max], both bounds included.
    static float Range(float min, float max);
    // A real in [0, 1].
    static float Value();

    static void Seed(std::uint64_t seed);
    // Seeds from the system's entropy source; returns the seed used, so it can be logged.
    static std::uint64_t SeedFromSystem();
};

}  // namespace platform
