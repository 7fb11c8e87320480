#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

using platform::Json;

// The parser would stop at a NUL byte and take the first part for the whole document.
TEST(ParseJson, ATextWithANulByteInsideIsRefused) {
    struct Case {
        std::string text;
        bool parses;
    };
    const Case cases[] = {
        {R"({"a": 1})", true},
        {"{\"a\": 1}\0"s, true},  // a terminating NUL, as C strings leave, ends it
        {"{\"a\": 1}\0{\"b\": 2}"s, false},
        {"{\"a\": 1}  \0 "s, false},
        {"[1, 2]\0\0"s, false},
    };
    for (const Case& c : cases) {
        Json out;
        std::string error;
        EXPECT_EQ(platform::ParseJson(c.text, out, error), c.parses) << error;
        if (!c.parses) {
            EXPECT_NE(error.find("NUL byte at byte"), std::string::npos) << error;
            EXPECT_TRUE(out.is_null());
        }
    }
}

}  // namespace
