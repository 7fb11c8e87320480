#include "platform/engine/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace {

using platform::Random;

TEST(Random, IntegerRangesKeepTheirBoundsAndAnEmptyRangeGivesItsMinimum) {
    struct Case {
        int min, maxExclusive;
    };
    // {7, 8} can give only 7. The last two are wider than int can count: from -1 to INT_MAX is
    // 2147483648 values, one more than INT_MAX, so a width worked out in int would overflow.
    const Case cases[] = {{1, 11}, {0, 2}, {-5, 5}, {7, 8}, {INT_MIN, INT_MAX}, {-1, INT_MAX}};
    Random::Seed(1);
    for (const auto& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(c.min, c.maxExclusive);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.maxExclusive);
        }
    }
    EXPECT_EQ(Random::Range(4, 4), 4);
    // Reversed bounds count as empty and give the minimum; they are not swapped.
    EXPECT_EQ(Random::Range(4, 2), 4);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, TheSameSeedGivesTheSameDrawsAndAnotherSeedOthers) {
    auto draws = [](std::uint64_t seed) {
        Random::Seed(seed);
        std::vector<int> out;
        for (int i = 0; i < 64; ++i)
            out.push_back(Random::Range(0, 1000000));
        return out;
    };
    EXPECT_EQ(draws(0), draws(0));
    EXPECT_EQ(draws(99), draws(99));
    EXPECT_NE(draws(0), draws(1));
}

TEST(Random, TheRouletteNumbersComeOutEvenly) {
    // With a fixed seed this is a fixed draw: a chi-square over the ten numbers far below what a
    // biased range (a modulo, an off-by-one) gives on this many spins.
    Random::Seed(2024);
    std::array<int, 10> counts{};
    const int spins = 100000;
    for (int i = 0; i < spins; ++i)
        ++counts[static_cast<std::size_t>(Random::Range(1, 11) - 1)];
    double chi = 0;
    for (int n : counts) {
        // Each number is expected 10000 times; a count of 10100 adds 100 * 100 / 10000 = 1 to the
        // sum.
        const double d = n - spins / 10.0;
        chi += d * d / (spins / 10.0);
    }
    EXPECT_LT(chi, 27.9);  // 9 degrees of freedom, p = 0.001
}

TEST(Random, RealsReachBothEndsAndStayInside) {
    Random::Seed(5);
    float low = 1, high = 0;
    for (int i = 0; i < 200000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        low = std::min(low, v);
        high = std::max(high, v);
        const float r = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 3.0f);
    }
    // About 20 of the 200000 draws should fall below 0.0001.
    EXPECT_LT(low, 0.0001f);
    EXPECT_GT(high, 0.9999f);
}

TEST(RandomStream, AStreamOfItsOwnIsNotMovedByTheProgramWideOne) {
    // A game's rules draw from their own stream: whatever else draws in between (scenery, the
    // wheel's look), the same seed gives the same draws.
    auto draws = [](bool drawElsewhere) {
        platform::RandomStream stream(42);
        std::vector<int> out;
        for (int i = 0; i < 50; ++i) {
            if (drawElsewhere)
                Random::Range(0, 100);
            out.push_back(stream.Range(1, 11));
        }
        return out;
    };
    EXPECT_EQ(draws(false), draws(true));
    platform::RandomStream a(7), b(7), c(8);
    EXPECT_EQ(a.Next(), b.Next());
    EXPECT_NE(a.Next(), c.Next());
}

}  // namespace
