/*
 * Pins the observable rules of input checking, UTC dates, rate limiting and Base64 with fixed
 * inputs and exact results. No server, network or sleep is involved: the rate limiter is handed
 * its time points, so an hour passes instantly. Tables of cases print the failing input, and each
 * test builds its own objects, so order doesn't matter.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "services/config.h"
#include "services/rate_limit.h"
#include "services/validation.h"

namespace services {
namespace {

TEST(EmailCheck, AcceptsPlainAddressesAndRefusesTheRest) {
    struct Case {
        const char* email;
        bool valid;
    };
    // Underscores pass before the @ (x-y_z) but not in the domain (exa_mple). The CR LF case
    // matters because an address copied into a mail header could otherwise start a new header
    // line.
    const Case cases[] = {
        {"ana@example.com", true},
        {"ana.maria+jogo@mail.example.com.br", true},
        {"a@b.co", true},
        {"x-y_z@sub-domain.example", true},
        {"", false},
        {"ana", false},
        {"ana@", false},
        {"@example.com", false},
        {"ana@example", false},  // one label
        {"ana@@example.com", false},
        {"ana@exa@mple.com", false},
        {"ana maria@example.com", false},
        {"ana@example..com", false},
        {".ana@example.com", false},
        {"ana.@example.com", false},
        {"an..a@example.com", false},
        {"ana@-example.com", false},
        {"ana@example-.com", false},
        {"ana\r\nBcc: x@y.z@example.com", false},
        {"\"ana\"@example.com", false},
        {"ana@exa_mple.com", false},
        {"ana@exámple.com", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidEmail(c.email), c.valid) << c.email;
    // One character past the 64 that the part before the @ may have.
    EXPECT_FALSE(IsValidEmail(std::string(65, 'a') + "@example.com"));
    EXPECT_FALSE(IsValidEmail("a@" + std::string(250, 'b') + ".com"));
    EXPECT_EQ(NormaliseEmail("Ana.Maria@Example.COM"), "ana.maria@example.com");
}

// ASSERT guards the parses whose result is read next, since a failed one would leave nothing
// meaningful to compare.
TEST(IsoTime, ReadsAndWritesUtcDates) {
    std::int64_t seconds = 0;
    ASSERT_TRUE(ParseIsoTime("1970-01-01T00:00:00Z", seconds));
    EXPECT_EQ(seconds, 0);
    ASSERT_TRUE(ParseIsoTime("2026-12-25T09:30:05Z", seconds));
    // 20812 days * 86400 + 34205 seconds (09:30:05) = 1798191005.
    EXPECT_EQ(seconds, 1798191005);
    EXPECT_EQ(FormatIsoTime(seconds), "2026-12-25T09:30:05Z");
    // 2024 is a leap year, so 29 February parses; the same day in 2025 heads the refused list.
    ASSERT_TRUE(ParseIsoTime("2024-02-29T00:00:00Z", seconds));
    for (const char* bad :
         {"2025-02-29T00:00:00Z", "2026-13-01T00:00:00Z", "2026-12-25 09:30:05Z", "2026-12-25T09:30:05",
          "2026-12-25T24:00:00Z", "26-12-25T09:30:05Z", "2026-12-3xT00:00:00Z"})
        EXPECT_FALSE(ParseIsoTime(bad, seconds)) << bad;
}

TEST(BodyFields, ChecksTypesLengthsAndControlCharacters) {
    BodyFields good = BodyFields::Parse(R"({"email": "a@b.co", "points": 12, "list": ["x", "y"]})");
    EXPECT_EQ(good.Text("email", 20, true), "a@b.co");
    EXPECT_EQ(good.Number("points", 0, 100, true), 12);
    EXPECT_EQ(good.TextList("list", 5, 3, true), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(good.Text("absent", 20, false), "");
    // A missing optional field yields an empty text and does not count as a problem.
    EXPECT_TRUE(good.ok());

    struct Case {
        const char* body;
        const char* problem;
    };
    const Case cases[] = {
        {"{\"email\": ", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"email": 5})", "must be a string"},
        {R"({"email": "aaaaaaaaaaaaaaaaaaaaaaaaa"})", "longer than 20"},
        {R"({"email": "a\u0000b"})", "control characters"},
        {R"({"email": ""})", "is empty"},
        {R"({})", "is missing"},
    };
    // Reading a field after a failed parse must be harmless and keep the parse problem, so callers
    // can read every field first and check ok() once.
    for (const Case& c : cases) {
        BodyFields fields = BodyFields::Parse(c.body);
        fields.Text("email", 20, true);
        EXPECT_FALSE(fields.ok()) << c.body;
        EXPECT_NE(fields.problem().find(c.problem), std::string::npos) << c.body << ": " << fields.problem();
    }
    // Fresh objects, because a problem covers the whole body. The text "12" is not converted to a
    // number.
    BodyFields numbers = BodyFields::Parse(R"({"points": "12"})");
    numbers.Number("points", 0, 100, true);
    EXPECT_FALSE(numbers.ok());
    BodyFields lists = BodyFields::Parse(R"({"list": ["x", 3]})");
    lists.TextList("list", 5, 3, true);
    EXPECT_FALSE(lists.ok());
}

TEST(RateLimiter, RefusesPastTheBurstAndRefillsWithTime) {
    RateLimiter limiter(3, 2);
    const auto start = RateLimiter::Clock::now();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Allow("10.0.0.1", start));
    EXPECT_FALSE(limiter.Allow("10.0.0.1", start));
    // An empty bucket gains a token in half a second at two a second; the wait is given as a whole
    // second, rounded up.
    EXPECT_EQ(limiter.RetryAfter("10.0.0.1", start), 1);
    // Another address has its own bucket.
    EXPECT_TRUE(limiter.Allow("10.0.0.2", start));
    // Two tokens a second: half a second later there is one again, and only one.
    const auto later = start + std::chrono::milliseconds(500);
    EXPECT_TRUE(limiter.Allow("10.0.0.1", later));
    EXPECT_FALSE(limiter.Allow("10.0.0.1", later));
    // A long pause fills the bucket up to the burst, not beyond.
    const auto much_later = later + std::chrono::hours(1);
    // An hour would add 7200 tokens, yet only 3 fit.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Allow("10.0.0.1", much_later));
    EXPECT_FALSE(limiter.Allow("10.0.0.1", much_later));
}

TEST(Base64, EncodesTheBasicCredential) {
    // 13 bytes leave one over after groups of three, hence two padding signs; "ab" needs one and
    // "abc" none.
    EXPECT_EQ(Base64("user:password"), "dXOdmcazLCVlf29zKA==");
    EXPECT_EQ(Base64("ab"), "YWI=");
    EXPECT_EQ(Base64("abc"), "YWJj");
    EXPECT_EQ(Base64(""), "");
}

}  // namespace
}  // namespace services
