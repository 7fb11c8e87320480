#pragma once
// The table of every text the player reads, looked up by key. It is loaded on first use from the
// text resource "Lang/" and the chosen language ("Lang/Portuguese" unless the player chose
// another; "Lang/English" when the file is missing), and changes only when another language is
// chosen. A file that is not well-formed UTF-8 text is refused like a missing one.
//
// The file is key=text lines ending in a carriage return (CR LF endings read the same); the key is
// what stands before the first "=", the text what stands between the first and the second "=",
// both trimmed. The first of two lines with one key wins. Within a text, a backslash and "n" or
// "t" stand for a line break or a tab; the label setters turn them into those characters.
//
//   label->text = Language::GetLang("Choose your House");
//   int variants = Language::AmountKeysStartingAndEndingWith("GoodBox", "Desc");

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class Language {
  public:
    // The single table, created and loaded on first use.
    static Language& Get();
    // The text for `key`; for an unknown key, "MissingKey: " and the key (and an error line).
    static std::string GetLang(std::string_view key);
    // True when the table has the key (no log line either way).
    static bool HasKey(std::string_view key);
    // How many keys contain `keyPrm`.
    static int AmountKeysWithString(std::string_view keyPrm);
    // How many keys begin with `startsWith` and end with `endsWith`.
    static int AmountKeysStartingAndEndingWith(std::string_view startsWith, std::string_view endsWith);

    // Adds the pairs of a language file's text to `table`, in file order; a key already there
    // keeps its text and is logged. `fileName` names the file in log lines.
    static void ParseInto(std::string_view fileText, std::map<std::string, std::string, std::less<>>& table,
                          std::string_view fileName = "language file");
    // The position of the first byte that is not part of well-formed UTF-8 (an over-long form, a
    // surrogate, a code point beyond U+10FFFF, a stray or missing continuation byte), or nothing
    // when the whole text is well formed. A language file that is not is refused.
    static std::optional<std::size_t> FirstInvalidUtf8(std::string_view text);
    // Turns the two-character escapes backslash-n and backslash-t into a line break and a tab.
    static std::string ExpandEscapes(std::string_view text);

    // Forgets the loaded table so the next Get() loads it again (tests that change the assets).
    static void Unload();
    // The language the next load reads ("Portuguese" or "English"; "Portuguese" until chosen).
    // Choosing another one than the loaded table's forgets the table.
    static void Choose(std::string languageName);
    static const std::string& ChosenName();

    static Language* instance;

    std::map<std::string, std::string, std::less<>> texts;
    // The language of the texts loaded: the chosen one, or "English" when its file was missing
    // or refused and the English file was read instead.
    std::string ISOID;

  private:
    Language();
    void Load();
};
