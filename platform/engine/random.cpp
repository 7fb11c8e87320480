#include "platform/engine/random.h"

#include <random>

namespace platform {
namespace {

std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// A fixed state from the first instruction on, so nothing can ever draw from an empty one; the
// system's entropy replaces it as the program starts.
constinit RandomStream programStream;

RandomStream& ProgramStream() {
    return programStream;
}

std::uint64_t SystemSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

[[maybe_unused]] const bool seededAtStart = [] {
    ProgramStream().Seed(SystemSeed());
    return true;
}();

}  // namespace

std::uint64_t RandomStream::Next() {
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

int RandomStream::Range(int min, int maxExclusive) {
    if (maxExclusive <= min)
        return min;
    // Lemire's multiply-and-reject: unbiased, and a division only on the rare rejection.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    std::uint64_t x = Next() >> 32;
    std::uint64_t m = x * span;
    if (static_cast<std::uint32_t>(m) < span) {
        const std::uint32_t threshold = static_cast<std::uint32_t>(-static_cast<std::uint32_t>(span) % span);
        while (static_cast<std::uint32_t>(m) < threshold) {
            x = Next() >> 32;
            m = x * span;
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float RandomStream::Range(float min, float max) {
    if (max <= min)
        return min;
    return min + (max - min) * Value();
}

float RandomStream::Value() {
    // 24 bits divided by 2^24 - 1 so both 0 and 1 can come out.
    const std::uint64_t bits = Next() >> 40;
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

int Random::Range(int min, int maxExclusive) {
    return ProgramStream().Range(min, maxExclusive);
}

float Random::Range(float min, float max) {
    return ProgramStream().Range(min, max);
}

float Random::Value() {
    return ProgramStream().Value();
}

void Random::Seed(std::uint64_t seed) {
    ProgramStream().Seed(seed);
}

std::uint64_t Random::SeedFromSystem() {
    const std::uint64_t seed = SystemSeed();
    ProgramStream().Seed(seed);
    return seed;
}

RandomStream& Random::Stream() {
    return ProgramStream();
}

std::uint64_t Random::NextSeed() {
    return ProgramStream().Next();
}

}  // namespace platform
