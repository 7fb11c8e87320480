#pragma once
// Checks of everything a request brings: JSON bodies read member by member with types and
// lengths, e-mail addresses, numbers in query texts, dates.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"

namespace services {

// Longest e-mail address accepted (the limit of a forward path in SMTP).
constexpr std::size_t kMaxEmail = 254;
constexpr std::size_t kMinPassword = 8;
constexpr std::size_t kMaxPassword = 256;
// Names, nicknames, genders, addresses of pictures and the other free texts of an account.
constexpr std::size_t kMaxText = 512;
// Identifiers of accounts, games, tournaments, achievements and sessions.
constexpr std::size_t kMaxId = 128;

// A plain address: one "@", a local part of 1 to 64 printable ASCII characters without spaces,
// quotes, brackets, commas or semicolons and without dots at its ends or in a row; a domain of
// dot-separated labels of letters, digits and inner hyphens, with at least two labels.
bool IsValidEmail(std::string_view email);
// The address with its ASCII letters in lower case: accounts are found whatever case is typed.
std::string NormaliseEmail(std::string_view email);
// Valid UTF-8 (nlohmann-json checks that) without control characters.
bool IsCleanText(std::string_view text);
// A whole decimal number within [min, max], nothing around it.
bool ParseInteger(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t& out);
// "YYYY-MM-DDTHH:MM:SSZ" (UTC) to seconds since 1970 and back.
bool ParseIsoTime(std::string_view text, std::int64_t& seconds);
std::string FormatIsoTime(std::int64_t seconds);

// The members of one JSON object, read with their types and lengths checked. The first problem
// is kept (ok() turns false) and later reads return empty values.
class BodyFields {
  public:
    // Parses a request body, which must be one JSON object.
    static BodyFields Parse(std::string_view body);
    // Reads a member that is itself an object ("user" of an update); a missing or wrong-typed
    // member is a problem.
    BodyFields Object(std::string_view key);

    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

    // A string member of at most maxLength bytes without control characters. A missing member
    // gives the empty text, and is a problem when required.
    std::string Text(std::string_view key, std::size_t maxLength, bool required);
    // A finite JSON number within [min, max].
    double Number(std::string_view key, double min, double max, bool required);
    // An array of at most maxItems strings of at most maxLength bytes each.
    std::vector<std::string> TextList(std::string_view key, std::size_t maxItems, std::size_t maxLength,
                                      bool required);
    bool Has(std::string_view key) const;

  private:
    BodyFields() = default;
    void Problem(std::string text);

    platform::Json object_;
    std::string problem_;
};

}  // namespace services
