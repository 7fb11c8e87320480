// The main of every test executable: logs only errors on the console (captures still see every
// line) and seeds the program-wide generator so that failures repeat.
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/random.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::Log::SetLevel(platform::LogLevel::Error);
    platform::Random::Seed(12345);
    return RUN_ALL_TESTS();
}
