#include "platform/engine/random.h"

#include <random>

namespace platform {
namespace {

// xoshiro256**: small, fast and of good quality; the whole model draws from it several times a
// turn, and simulations play tens of thousands of games a second.
struct Generator {
    std::uint64_t s[4];

    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }

    // The four words come from splitmix64, so any seed (0 included) gives a good state.
    constexpr void Seed(std::uint64_t seed) {
        for (auto& word : s) {
            seed += 0x9e3779b97f4a7c15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            word = z ^ (z >> 31);
        }
    }
};

constexpr Generator MakeGenerator(std::uint64_t seed) {
    Generator g{};
    g.Seed(seed);
    return g;
}

// A fixed state from the first instruction on, so nothing can ever draw from an empty one; the
// system's entropy replaces it as the program starts.
constinit Generator generator = MakeGenerator(0x43616d696e686f73ull);

std::uint64_t SystemSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

[[maybe_unused]] const bool seededAtStart = [] {
    generator.Seed(SystemSeed());
    return true;
}();

}  // namespace

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min)
        return min;
    // Lemire's multiply-and-reject: unbiased, and a division only on the rare rejection.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    std::uint64_t x = generator.Next() >> 32;
    std::uint64_t m = x * span;
    if (static_cast<std::uint32_t>(m) < span) {
        const std::uint32_t threshold = static_cast<std::uint32_t>(-static_cast<std::uint32_t>(span) % span);
        while (static_cast<std::uint32_t>(m) < threshold) {
            x = generator.Next() >> 32;
            m = x * span;
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float Random::Range(float min, float max) {
    if (max <= min)
        return min;
    return min + (max - min) * Value();
}

float Random::Value() {
    // 24 bits divided by 2^24 - 1 so both 0 and 1 can come out.
    const std::uint64_t bits = generator.Next() >> 40;
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

void Random::Seed(std::uint64_t seed) {
    generator.Seed(seed);
}

std::uint64_t Random::SeedFromSystem() {
    const std::uint64_t seed = SystemSeed();
    generator.Seed(seed);
    return seed;
}

}  // namespace platform
