/*
 * Checks the input of requests and turns it into plain values: addresses, texts, whole numbers,
 * UTC times and members of a JSON object. The free functions keep no state, and the two parsers
 * write their output just on success. ParseIsoTime reads its fields through ParseInteger, and
 * BodyFields tests strings with IsCleanText. A BodyFields holds the parsed object and the first
 * problem met; after a problem its typed readers return empty values, so a caller can read several
 * members in a row and test ok() once before using them.
 */
#include "services/validation.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>

namespace services {
namespace {

// Dots pass here, because IsValidEmail checks where they stand. Bytes from 0x7f up are refused,
// which leaves out non-ASCII addresses.
bool IsLocalCharacter(unsigned char c) {
    if (c <= 0x20 || c >= 0x7f)
        return false;
    switch (c) {
        case '"':
        case '(':
        case ')':
        case ',':
        case ':':
        case ';':
        case '<':
        case '>':
        case '@':
        case '[':
        case '\\':
        case ']':
            return false;
        default:
            return true;
    }
}

bool IsLabel(std::string_view label) {
    // The empty test comes first, as front() and back() need a character. 63 is the DNS limit for
    // a label.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;
    for (unsigned char c : label)
        if (!std::isalnum(c) && c != '-')
            return false;
    return true;
}

// Counts years from March, so a leap day falls at the end of its year. For 1970-01-01, y becomes
// 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
int DaysFromCivil(int y, unsigned m, unsigned d) {
    // Days since 1970-01-01 of a proleptic Gregorian date.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe between 0 and 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The day within the year counted from 1 March: March becomes month 0 and February month 11.
    // The -3 wraps in unsigned arithmetic and still gives m - 3.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 Gregorian years, and 719468 the days from 0000-03-01 to
    // 1970-01-01.
    return era * 146097 + static_cast<int>(doe) - 719468;
}

}  // namespace

bool IsValidEmail(std::string_view email) {
    if (email.size() < 3 || email.size() > kMaxEmail)
        return false;
    const std::size_t at = email.find('@');
    if (at == std::string_view::npos || email.find('@', at + 1) != std::string_view::npos)
        return false;
    const std::string_view local = email.substr(0, at);
    const std::string_view domain = email.substr(at + 1);
    if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.' ||
        local.find("..") != std::string_view::npos)
        return false;
    for (unsigned char c : local)
        if (!IsLocalCharacter(c))
            return false;
    int labels = 0;
    std::size_t start = 0;
    // Checks the domain label by label: "mail.example.org" counts 3 and "localhost" 1, which is
    // too few. An empty domain, two dots in a row or a final dot give an empty label, which
    // IsLabel refuses.
    while (true) {
        const std::size_t dot = domain.find('.', start);
        if (!IsLabel(
                domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)))
            return false;
        ++labels;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return labels >= 2;
}

std::string NormaliseEmail(std::string_view email) {
    std::string out(email);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsCleanText(std::string_view text) {
    // Read as unsigned, so the bytes of UTF-8 characters outside ASCII, 0x80 and up, are not taken
    // for control characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

bool ParseInteger(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t& out) {
    std::int64_t value = 0;
    // from_chars takes a minus sign but no plus sign or leading space. Comparing end with the end
    // of the text refuses "12x"; out keeps its old value on failure.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < min || value > max)
        return false;
    out = value;
    return true;
}

bool ParseIsoTime(std::string_view text, std::int64_t& seconds) {
    // YYYY-MM-DDTHH:MM:SSZ
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return false;
    std::int64_t y, mo, d, h, mi, s;
    // The lower bounds also refuse a field such as "-5", which ParseInteger could read. A leap
    // second, written as 60, is refused.
    if (!ParseInteger(text.substr(0, 4), 1970, 9999, y) || !ParseInteger(text.substr(5, 2), 1, 12, mo) ||
        !ParseInteger(text.substr(8, 2), 1, 31, d) || !ParseInteger(text.substr(11, 2), 0, 23, h) ||
        !ParseInteger(text.substr(14, 2), 0, 59, mi) || !ParseInteger(text.substr(17, 2), 0, 59, s))
        return false;
    // February has 29 here, and the next test takes that day away outside leap years: 2024-02-29
    // passes, 2023-02-29 and 2100-02-29 do not.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap))
        return false;
    const std::int64_t days =
        DaysFromCivil(static_cast<int>(y), static_cast<unsigned>(mo), static_cast<unsigned>(d));
    // For example, 1970-01-02T00:01:00Z is 1 * 86400 + 60 = 86460.
    seconds = days * 86400 + h * 3600 + mi * 60 + s;
    return true;
}

std::string FormatIsoTime(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // gmtime_r fills the caller's own tm, where gmtime would share one buffer between threads.
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

BodyFields BodyFields::Parse(std::string_view body) {
    BodyFields fields;
    std::string error;
    if (!platform::ParseJson(body, fields.object_, error)) {
        fields.Problem("the body is not JSON: " + error);
    } else if (!fields.object_.is_object()) {
        fields.Problem("the body is not a JSON object");
    }
    return fields;
}

BodyFields BodyFields::Object(std::string_view key) {
    BodyFields fields;
    if (!ok()) {
        // The child takes over the parent's problem, so reads through it return empty values as
        // well.
        fields.problem_ = problem_;
        return fields;
    }
    const auto it = object_.find(key);
    if (it == object_.end() || !it->is_object()) {
        fields.Problem("\"" + std::string(key) + "\" must be an object");
        // Recorded in both objects. Problems met later while reading the child stay in the child,
        // so its ok() has to be tested too.
        Problem(fields.problem_);
        return fields;
    }
    // A copy, so the child does not depend on the parent's lifetime.
    fields.object_ = *it;
    return fields;
}

// A member whose value is null counts as present here, though Text treats it as missing.
bool BodyFields::Has(std::string_view key) const {
    return object_.is_object() && object_.contains(key);
}

void BodyFields::Problem(std::string text) {
    // Later problems often follow from the first, so the first text stays.
    if (problem_.empty())
        problem_ = std::move(text);
}

std::string BodyFields::Text(std::string_view key, std::size_t maxLength, bool required) {
    if (!ok())
        return {};
    const auto it = object_.find(key);
    if (it == object_.end() || it->is_null()) {
        if (required)
            Problem("\"" + std::string(key) + "\" is missing");
        return {};
    }
    if (!it->is_string()) {
        Problem("\"" + std::string(key) + "\" must be a string");
        return {};
    }
    const std::string& text = it->get_ref<const std::string&>();
    // Counts bytes, not characters: "é" in UTF-8 takes 2.
    if (text.size() > maxLength) {
        Problem("\"" + std::string(key) + "\" is longer than " + std::to_string(maxLength) + " bytes");
        return {};
    }
    if (!IsCleanText(text)) {
        Problem("\"" + std::string(key) + "\" holds control characters");
        return {};
    }
    if (required && text.empty())
        Problem("\"" + std::string(key) + "\" is empty");
    return text;
}

// An absent optional member gives 0 even when 0 lies outside [min, max]; Has tells it from a 0
// that was sent. A null is refused as a wrong type.
double BodyFields::Number(std::string_view key, double min, double max, bool required) {
    if (!ok())
        return 0;
    const auto it = object_.find(key);
    if (it == object_.end()) {
        if (required)
            Problem("\"" + std::string(key) + "\" is missing");
        return 0;
    }
    // The type test comes first because get<double>() throws on a value that is not a number or
    // boolean.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min ||
        it->get<double>() > max) {
        Problem("\"" + std::string(key) + "\" must be a number from " + std::to_string(min) + " to " +
                std::to_string(max));
        return 0;
    }
    return it->get<double>();
}

std::vector<std::string> BodyFields::TextList(std::string_view key, std::size_t maxItems,
                                              std::size_t maxLength, bool required) {
    std::vector<std::string> out;
    if (!ok())
        return out;
    const auto it = object_.find(key);
    if (it == object_.end()) {
        if (required)
            Problem("\"" + std::string(key) + "\" is missing");
        return out;
    }
    // An empty array passes even when required, which asks just for the member to be there.
    if (!it->is_array() || it->size() > maxItems) {
        Problem("\"" + std::string(key) + "\" must be a list of at most " + std::to_string(maxItems) +
                " texts");
        return out;
    }
    for (const platform::Json& item : *it) {
        if (!item.is_string() || item.get_ref<const std::string&>().size() > maxLength ||
            !IsCleanText(item.get_ref<const std::string&>())) {
            Problem("\"" + std::string(key) + "\" must hold texts of at most " + std::to_string(maxLength) +
                    " bytes");
            // One bad item discards those already collected, so a caller does not get part of a
            // list.
            return {};
        }
        out.push_back(item.get<std::string>());
    }
    return out;
}

}  // namespace services
