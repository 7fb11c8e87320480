#pragma once
// Random streams. RandomStream is one seeded generator a owner keeps to itself (a game's rules
// draw only from their game's stream, so a seeded match is the same however it is shown);
// Random is the program-wide stream everything else draws from (scenery, particles, the look of
// the wheel). The program-wide one is seeded from the system at start; `--seed` and tests seed
// it so that a run can be repeated.

#include <cstdint>

namespace platform {

// xoshiro256** seeded through splitmix64: small, fast and of good quality (the rules draw
// several times a turn, and simulations play tens of thousands of games a second).
class RandomStream {
  public:
    constexpr RandomStream() : RandomStream(0x43616d696e686f73ull) {}
    constexpr explicit RandomStream(std::uint64_t seed) { Seed(seed); }

    // An integer in [min, maxExclusive); min itself when the range is empty. Lemire's
    // multiply-and-reject: unbiased, and a division only on the rare rejection. Inline: the rules
    // draw several times a turn, and a computer player's walk of a long hand dozens of times.
    [[gnu::always_inline]] int Range(int min, int maxExclusive) {
        if (maxExclusive <= min)
            return min;
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
        std::uint64_t m = (Next() >> 32) * span;
        if (static_cast<std::uint32_t>(m) < span)
            m = Reject(m, span);
        return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
    }
    // A real in [min, max], both bounds included.
    float Range(float min, float max);
    // A real in [0, 1].
    float Value();
    // 64 random bits (the seed of another stream, for one).
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }

    // Any seed, 0 included, gives a good state: the four words come from splitmix64.
    constexpr void Seed(std::uint64_t seed) {
        for (auto& word : s_) {
            seed += 0x9e3779b97f4a7c15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            word = z ^ (z >> 31);
        }
    }

  private:
    static constexpr std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    // Range's rare case: a product m that may fall in the biased part draws again until it does not.
    std::uint64_t Reject(std::uint64_t m, std::uint64_t span);

    std::uint64_t s_[4] = {};
};

// The program-wide stream.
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
    // 64 bits from the program-wide stream: the seed of a new stream that follows `--seed`.
    static std::uint64_t NextSeed();
    // The program-wide stream itself, for code that takes a stream (the menus' random names).
    static RandomStream& Stream();
};

}  // namespace platform
