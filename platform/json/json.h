#pragma once
// The JSON reader and writer of the program (nlohmann-json). Parsing and writing never throw
// out of here: a text that cannot be parsed comes back as an error line, and records are read
// member by member through JsonReader, which notes a wrong-typed member instead of throwing.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Json = nlohmann::json;

// Parses text into out. On failure returns false and sets error to a one-line description
// that gives the byte position. A text in which a NUL byte is followed by more bytes is refused.
bool ParseJson(std::string_view text, Json& out, std::string& error);

// Writes a value; invalid UTF-8 in strings is replaced rather than refused. indent < 0 writes
// one line.
std::string WriteJson(const Json& value, int indent = -1);

// Reads the members of one JSON object into plain fields. An absent member leaves the field
// as it was; a member of the wrong type leaves it too and adds one problem line
// "<context>: "<key>" <what was expected>" (when a problem list was given).
class JsonReader {
  public:
    JsonReader(const Json& object, std::string context, std::vector<std::string>* problems);

    bool IsObject() const { return object_ != nullptr; }
    bool Has(std::string_view key) const;
    // The member itself, or null when absent.
    const Json* Member(std::string_view key) const;

    bool Int(std::string_view key, int& out);
    bool Float(std::string_view key, float& out);
    bool Bool(std::string_view key, bool& out);
    bool String(std::string_view key, std::string& out);
    bool IntList(std::string_view key, std::vector<int>& out);
    bool StringList(std::string_view key, std::vector<std::string>& out);

    // Adds "<context>: <text>" to the problem list.
    void Problem(const std::string& text);
    const std::string& Context() const { return context_; }

    // A JSON number that is a whole number within int's range; false for anything else.
    static bool ToInt(const Json& value, int& out);
    // A finite JSON number within float's range.
    static bool ToFloat(const Json& value, float& out);

  private:
    const Json* object_;
    std::string context_;
    std::vector<std::string>* problems_;
};

}  // namespace platform
