#pragma once
// Inside platform/culture: a locale name resolved to what the formatting library needs.

#include <optional>
#include <string>
#include <string_view>

namespace platform::culture {

struct ResolvedLocale {
    std::string icuId;        // "pt_BR", "de_DE@currency=EUR"
    std::string tag;          // "pt-BR", "de-DE-u-cu-eur"
    std::u16string currency;  // ISO code, "BRL"
};

// See KnownCulture in culture.h.
std::optional<ResolvedLocale> ResolveLocale(std::string_view localeName);

// A whole amount as bare digits ("-130000"): the text when the library can't format one.
std::string PlainDigits(double rounded);

}  // namespace platform::culture
