#pragma once
// Inside platform/culture: a locale name resolved to what the formatting library needs.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::culture {

struct ResolvedLocale {
    std::string icuId;        // "pt_BR", "de_DE@currency=EUR"
    std::string tag;          // "pt-BR", "de-DE-u-cu-eur"
    std::u16string currency;  // ISO code, "BRL"
};

// Longer names are not locales; they are refused before they reach the library.
constexpr std::size_t kLongestLocaleName = 96;

std::string_view Trim(std::string_view text);
// The part of a POSIX name before its codeset and modifier: "de_DE" of "de_DE.UTF-8@euro".
std::string_view BaseOf(std::string_view name);
// Its modifier: "euro" of "de_DE@euro"; empty without one.
std::string_view ModifierOf(std::string_view name);

// See KnownCulture in culture.h (the formatting library's part: ICU on the desktop, the
// browser's Intl in the web edition).
std::optional<ResolvedLocale> ResolveLocale(std::string_view localeName);

// A whole amount as bare digits ("-130000"): the text when the library can't format one.
std::string PlainDigits(double rounded);

}  // namespace platform::culture
