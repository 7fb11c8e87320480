#include "platform/engine/random.h"

#include <random>

namespace platform {
namespace {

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

std::uint64_t RandomStream::Reject(std::uint64_t m, std::uint64_t span) {
    const std::uint32_t threshold = static_cast<std::uint32_t>(-static_cast<std::uint32_t>(span) % span);
    while (static_cast<std::uint32_t>(m) < threshold)
        m = (Next() >> 32) * span;
    return m;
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
