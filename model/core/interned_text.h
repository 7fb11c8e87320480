#pragma once
// A text that many copies share: the program keeps one string per distinct value, and a copy is
// one pointer. Cards are copied by the thousand in a game (every draw is a fresh copy), while
// their names, descriptions and pictures are the catalogue's few dozen texts, so copying them
// this way costs no allocation. The kept strings live as long as the program; the set of
// distinct values stays small because they come from the catalogue and saved games.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace BoardGameModel {

class InternedText {
  public:
    InternedText() : text_(&kEmpty) {}
    InternedText(std::string_view value) : text_(Intern(value)) {}
    InternedText(const std::string& value) : text_(Intern(value)) {}
    InternedText(const char* value) : text_(Intern(value ? std::string_view(value) : std::string_view())) {}

    const std::string& str() const { return *text_; }
    operator const std::string&() const { return *text_; }
    const char* c_str() const { return text_->c_str(); }
    bool empty() const { return text_->empty(); }
    std::size_t size() const { return text_->size(); }

    // Equal texts are the same kept string.
    friend bool operator==(const InternedText& a, const InternedText& b) { return a.text_ == b.text_; }
    friend bool operator==(const InternedText& a, std::string_view b) { return *a.text_ == b; }
    friend bool operator==(const InternedText& a, const std::string& b) { return *a.text_ == b; }
    friend bool operator==(const InternedText& a, const char* b) { return b && *a.text_ == b; }

    friend std::string operator+(const std::string& a, const InternedText& b) { return a + *b.text_; }
    friend std::string operator+(const InternedText& a, const std::string& b) { return *a.text_ + b; }
    friend std::string operator+(const char* a, const InternedText& b) { return a + *b.text_; }
    friend std::string operator+(const InternedText& a, const char* b) { return *a.text_ + b; }
    friend std::ostream& operator<<(std::ostream& out, const InternedText& t) { return out << *t.text_; }

  private:
    static inline const std::string kEmpty;
    static const std::string* Intern(std::string_view value);

    const std::string* text_;
};

}  // namespace BoardGameModel
