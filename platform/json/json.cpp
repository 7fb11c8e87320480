/*
 * Turns text into a Json tree and back, and copies single members of an object into typed fields.
 * ParseJson and WriteJson stand alone; a JsonReader is built over one parsed object, and its typed
 * getters share one path: Member finds the value, a type check or ToInt / ToFloat tests it, and a
 * mismatch goes through Problem into the caller's list. A getter returns true only when it wrote
 * the field, so a default set beforehand survives. The reader keeps pointers to the object and the
 * problem list, so both have to outlive it.
 */
#include "platform/json/json.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/engine/file_io.h"

namespace platform {

bool ParseJson(std::string_view text, Json& out, std::string& error) {
    // The parser takes a NUL byte for the end of the text, so what follows one would be dropped
    // unseen; no JSON document holds one.
    if (const auto nul = EmbeddedNul(text)) {
        // For the five bytes '{', '}', NUL, 'x', 'y' the position is 2 and the count that follows
        // is 5 - 2 - 1 = 2.
        error = "a NUL byte at byte " + std::to_string(*nul) + " is followed by " +
                std::to_string(text.size() - *nul - 1) + " more bytes; a JSON text holds no NUL byte";
        out = Json();
        return false;
    }
    try {
        out = Json::parse(text.begin(), text.end());
        error.clear();
        return true;
    } catch (const Json::exception& e) {
        // The parse threw before the assignment, so out still holds its earlier value; resetting
        // it to null keeps old data from passing for the new text.
        error = e.what();
        out = Json();
        return false;
    }
}

std::string WriteJson(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// A value that is not an object is stored as null, so lookups act as if the member were absent and
// add no problem line. A caller that requires an object has to ask IsObject.
JsonReader::JsonReader(const Json& object, std::string context, std::vector<std::string>* problems)
    : object_(object.is_object() ? &object : nullptr), context_(std::move(context)), problems_(problems) {}

bool JsonReader::Has(std::string_view key) const {
    return Member(key) != nullptr;
}

// The result points into the caller's tree and is valid only while that member stays there. A
// member whose value is null counts as present: Has is true for it, and the typed getters report
// it as a wrong type.
const Json* JsonReader::Member(std::string_view key) const {
    if (!object_)
        return nullptr;
    const auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
}

void JsonReader::Problem(const std::string& text) {
    if (problems_)
        problems_->push_back(context_ + ": " + text);
}

bool JsonReader::ToInt(const Json& value, int& out) {
    if (value.is_number_integer()) {
        // Unsigned values also count as integers, so they are split off first: one above the int64
        // range would turn negative if read as signed and could slip past the range check.
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return false;
            out = static_cast<int>(v);
            return true;
        }
        const auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(v);
        return true;
    }
    // Whole numbers written as floats are accepted: 1e3 gives 1000 and 3.0 gives 3, while 2.5
    // fails. A double holds both int limits exactly, and the range is checked before the cast
    // because casting a value outside it is undefined.
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (!std::isfinite(v) || v != std::floor(v))
            return false;
        if (v < static_cast<double>(std::numeric_limits<int>::min()) ||
            v > static_cast<double>(std::numeric_limits<int>::max()))
            return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

bool JsonReader::ToFloat(const Json& value, float& out) {
    if (!value.is_number())
        return false;
    // The check is made in double, before narrowing: 1e39 is refused, while 0.1 passes and is
    // rounded to a float.
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(v);
    return true;
}

bool JsonReader::Int(std::string_view key, int& out) {
    const Json* member = Member(key);
    if (!member)
        return false;
    if (!ToInt(*member, out)) {
        Problem("\"" + std::string(key) + "\" must be a whole number");
        return false;
    }
    return true;
}

bool JsonReader::Float(std::string_view key, float& out) {
    const Json* member = Member(key);
    if (!member)
        return false;
    if (!ToFloat(*member, out)) {
        Problem("\"" + std::string(key) + "\" must be a number");
        return false;
    }
    return true;
}

bool JsonReader::Bool(std::string_view key, bool& out) {
    const Json* member = Member(key);
    if (!member)
        return false;
    if (!member->is_boolean()) {
        Problem("\"" + std::string(key) + "\" must be true or false");
        return false;
    }
    out = member->get<bool>();
    return true;
}

bool JsonReader::String(std::string_view key, std::string& out) {
    const Json* member = Member(key);
    if (!member)
        return false;
    if (!member->is_string()) {
        Problem("\"" + std::string(key) + "\" must be a text");
        return false;
    }
    out = member->get<std::string>();
    return true;
}

bool JsonReader::IntList(std::string_view key, std::vector<int>& out) {
    const Json* member = Member(key);
    if (!member)
        return false;
    // Items are gathered in a local list so that the result is all or nothing: [1, 2, "x"] adds
    // one problem and leaves out as it was. An empty array is valid and empties out.
    std::vector<int> values;
    bool good = member->is_array();
    if (good) {
        values.reserve(member->size());
        for (const Json& item : *member) {
            int v = 0;
            if (!ToInt(item, v)) {
                good = false;
                break;
            }
            values.push_back(v);
        }
    }
    if (!good) {
        Problem("\"" + std::string(key) + "\" must be a list of whole numbers");
        return false;
    }
    out = std::move(values);
    return true;
}

bool JsonReader::StringList(std::string_view key, std::vector<std::string>& out) {
    const Json* member = Member(key);
    if (!member)
        return false;
    std::vector<std::string> values;
    bool good = member->is_array();
    if (good) {
        values.reserve(member->size());
        for (const Json& item : *member) {
            // Items are not converted, so ["a", 1] fails as a whole.
            if (!item.is_string()) {
                good = false;
                break;
            }
            values.push_back(item.get<std::string>());
        }
    }
    if (!good) {
        Problem("\"" + std::string(key) + "\" must be a list of texts");
        return false;
    }
    out = std::move(values);
    return true;
}

}  // namespace platform
