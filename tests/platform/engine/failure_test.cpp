/*
 * Checks two ways of reporting failure: guards that log a reason and leave the function, and a
 * Result that holds either a value or the text of what went wrong. Halve, Touch and Parse fail on
 * purpose for some inputs, and the tests compare what comes back with the log or the result. The
 * LogCapture is made before the first guard fires, because the lines are read back from it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/fail_if.h"
#include "platform/engine/log.h"
#include "platform/engine/result.h"

namespace {

using platform::Result;
using platform::Unexpected;

int Halve(int n) {
    // For 7 the remainder is 1, so the reason is logged and -1 returned.
    FAIL_IF_V(n % 2 != 0, -1, "cannot halve " + std::to_string(n));
    return n / 2;
}

void Touch(int* seen) {
    FAIL_IF(seen == nullptr, "nothing to touch");
    ++*seen;
}

TEST(FailIf, LogsFileLineAndReasonAndReturns) {
    platform::LogCapture capture;
    EXPECT_EQ(Halve(8), 4);
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 0);
    EXPECT_EQ(Halve(7), -1);
    Touch(nullptr);
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // From the source tree's root, with the line of the guard.
    EXPECT_EQ(lines[0].text.rfind("tests/platform/engine/failure_test.cpp:", 0), 0u) << lines[0].text;
    EXPECT_NE(lines[0].text.find(": cannot halve 7"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[1].text.find(": nothing to touch"), std::string::npos) << lines[1].text;
    int seen = 0;
    Touch(&seen);
    EXPECT_EQ(seen, 1);
}

Result<int> Parse(const std::string& text) {
    // Empty text is tested separately: it holds no character outside the digits, so the search
    // alone would pass it on to std::stoi, which throws.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return Unexpected("\"" + text + "\" is not a count");
    return std::stoi(text);
}

TEST(Result, CarriesAValueOrTheReason) {
    const Result<int> good = Parse("12");
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, 12);
    EXPECT_TRUE(good.error().empty());
    const Result<int> bad = Parse("1x");
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.error(), "\"1x\" is not a count");
    EXPECT_EQ(bad.value_or(3), 3);
    // A result of text keeps the value and the reason apart.
    const Result<std::string> word = std::string("ok");
    EXPECT_EQ(*word, "ok");
    EXPECT_TRUE(word.error().empty());
    const Result<void> done, failed = Unexpected("disk full");
    EXPECT_TRUE(done);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error(), "disk full");
}

}  // namespace
