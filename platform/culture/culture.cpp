/*
 * Turns a locale name, the environment or the game's language into the culture money is shown in,
 * and holds the one format in use. LibraryId rebuilds a name as an id with only language, script,
 * country and currency; ResolveLocale then checks that the language is known, that a currency
 * exists and that a language tag can be made. ChooseCulture only picks a culture and explains it;
 * SetCulture builds its format and puts it in the static behind Current, which FormatCurrency and
 * CurrentCulture read. That static is replaced without a lock, so SetCulture must not run while
 * another thread formats money.
 */
#include "platform/culture/culture.h"

#include <unicode/locid.h>
#include <unicode/ucurr.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

#include "platform/culture/currency_format.h"
#include "platform/culture/locale_names.h"
#include "platform/engine/log.h"

namespace platform::culture {
namespace {

// Serves twice: as the culture of a language CultureOfLanguage has no case for, and as the format
// Current starts with, so money can be formatted before SetCulture is called.
constexpr const char* kGameCulture = "pt-BR";
// Longer names are not locales; they are refused before they reach the library.
constexpr std::size_t kLongestLocaleName = 96;

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The part of a POSIX name before its codeset and modifier: "de_DE" of "de_DE.UTF-8@euro".
std::string_view BaseOf(std::string_view name) {
    // find gives npos, the largest value, for an absent mark, so the minimum is the first mark
    // present, and substr takes the whole name when there is neither.
    return name.substr(0, std::min(name.find('.'), name.find('@')));
}

std::string_view ModifierOf(std::string_view name) {
    const auto at = name.find('@');
    return at == std::string_view::npos ? std::string_view() : name.substr(at + 1);
}

// The languages the library has formats for.
const std::set<std::string>& AvailableLanguages() {
    static const std::set<std::string> languages = [] {
        std::set<std::string> found;
        int32_t count = 0;
        const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
        for (int32_t i = 0; i < count; ++i)
            found.insert(locales[i].getLanguage());
        return found;
    }();
    return languages;
}

// Runs one of the library's getters that fill a buffer and return a length. The length is tested
// besides the status because a result that exactly fills the buffer is only a warning to the
// library; it is refused like a failure, so callers have one case to test, an empty string.
template <class Getter>
std::string Part(const std::string& id, Getter getter) {
    char buffer[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = getter(id.c_str(), buffer, sizeof buffer, &status);
    if (U_FAILURE(status) || length >= static_cast<int32_t>(sizeof buffer))
        return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string Keyword(const std::string& id, const char* keyword) {
    char buffer[ULOC_KEYWORD_AND_VALUES_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getKeywordValue(id.c_str(), keyword, buffer, sizeof buffer, &status);
    if (U_FAILURE(status) || length >= static_cast<int32_t>(sizeof buffer))
        return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

// The library's id of a POSIX name or a language tag, without its codeset, variants or modifier
// (a modifier naming a script or the euro is kept as such). Empty when it can't be read.
std::string LibraryId(std::string_view name) {
    const std::string base(BaseOf(name));
    const bool allowed = std::all_of(base.begin(), base.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
    if (base.empty() || !allowed)
        return {};
    std::string id;
    if (base.find('-') != std::string::npos) {
        char buffer[ULOC_FULLNAME_CAPACITY] = {};
        int32_t parsed = 0;
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = uloc_forLanguageTag(base.c_str(), buffer, sizeof buffer, &parsed, &status);
        // The parser can stop at a part it can't read and still report success, so a tag counts
        // only when it was read to its end.
        if (U_FAILURE(status) || parsed != static_cast<int32_t>(base.size()) ||
            length >= static_cast<int32_t>(sizeof buffer))
            return {};
        id.assign(buffer, static_cast<std::size_t>(length));
    } else {
        id = Part(base, uloc_canonicalize);
    }
    std::string currency = Keyword(id, "currency");
    std::string script = Part(id, uloc_getScript);
    // The modifier comes from the whole name, since base has lost it, and overrides what the id
    // said: "de_DE@euro" becomes "de_DE@currency=EUR" and "sr_RS@latin" becomes "sr_Latn_RS".
    // Other modifiers are dropped without failing the name.
    const std::string_view modifier = ModifierOf(name);
    if (modifier == "euro")
        currency = "EUR";
    else if (modifier == "latin")
        script = "Latn";
    else if (modifier == "cyrillic")
        script = "Cyrl";

    std::string rebuilt = Part(id, uloc_getLanguage);
    if (rebuilt.empty())
        return {};
    if (!script.empty())
        rebuilt += "_" + script;
    if (const std::string country = Part(id, uloc_getCountry); !country.empty())
        rebuilt += "_" + country;
    if (!currency.empty())
        rebuilt += "@currency=" + currency;
    return rebuilt;
}

}  // namespace

std::optional<ResolvedLocale> ResolveLocale(std::string_view localeName) {
    const std::string_view name = Trim(localeName);
    if (name.empty() || name.size() > kLongestLocaleName || IsPlainCLocale(name))
        return std::nullopt;
    const std::string id = LibraryId(name);
    if (id.empty() || AvailableLanguages().count(Part(id, uloc_getLanguage)) == 0)
        return std::nullopt;

    // A name without a country takes the likeliest one for its currency ("pt" is Brazil's).
    std::string likely = Part(id, uloc_addLikelySubtags);
    if (likely.empty())
        return std::nullopt;
    // The likely id serves only this lookup: for "pt" it is "pt_Latn_BR", which gives BRL, while
    // the id and the tag returned stay "pt".
    UChar code[4] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucurr_forLocale(likely.c_str(), code, 4, &status);
    // XXX is the ISO code for no currency, so it is refused like a missing code.
    if (U_FAILURE(status) || length != 3 || std::u16string(code, 3) == u"XXX")
        return std::nullopt;

    char tag[ULOC_FULLNAME_CAPACITY] = {};
    status = U_ZERO_ERROR;
    const int32_t tagLength = uloc_toLanguageTag(id.c_str(), tag, sizeof tag, true, &status);
    if (U_FAILURE(status) || tagLength >= static_cast<int32_t>(sizeof tag))
        return std::nullopt;
    return ResolvedLocale{id, std::string(tag, static_cast<std::size_t>(tagLength)), std::u16string(code, 3)};
}

std::string CultureOfLanguage(std::string_view language) {
    if (language == "English")
        return "en-US";
    return kGameCulture;
}

std::optional<std::string> KnownCulture(std::string_view localeName) {
    if (auto resolved = ResolveLocale(localeName))
        return resolved->tag;
    return std::nullopt;
}

bool IsPlainCLocale(std::string_view localeName) {
    const std::string_view base = BaseOf(Trim(localeName));
    return base == "C" || base == "POSIX";
}

std::optional<EnvironmentLocale> MonetaryLocaleOfEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MONETARY", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return EnvironmentLocale{variable, value};
    }
    return std::nullopt;
}

// Tries the option, the environment and the language in that order. C or POSIX as the option goes
// straight to the language and skips the environment; an unknown name moves on to it. With
// --locale xx and LANG=de_DE.UTF-8 the result is "de-DE" with the reason "LANG=de_DE.UTF-8".
CultureChoice ChooseCulture(std::string_view localeOption, std::string_view language) {
    const std::string fromLanguage = "the language " + std::string(language);
    if (!localeOption.empty()) {
        const std::string given = "--locale " + std::string(localeOption);
        if (IsPlainCLocale(localeOption))
            return {CultureOfLanguage(language), fromLanguage + " (" + given + ")"};
        if (auto culture = KnownCulture(localeOption))
            return {*culture, given};
        Log::Warning(given +
                     " is not a locale with a currency format here; the culture is chosen as without it");
    }
    const std::optional<EnvironmentLocale> environment = MonetaryLocaleOfEnvironment();
    if (!environment)
        return {CultureOfLanguage(language), fromLanguage + " (no locale in the environment)"};
    const std::string set = environment->variable + "=" + environment->value;
    if (!IsPlainCLocale(environment->value)) {
        if (auto culture = KnownCulture(environment->value))
            return {*culture, set};
        Log::Warning(set + " is not a locale with a currency format here; money is shown in the culture of " +
                     fromLanguage);
    }
    return {CultureOfLanguage(language), fromLanguage + " (" + set + ")"};
}

namespace {

// Made on first use and owned here. It is null when even the first format can't be built, so
// callers test it before use.
std::unique_ptr<CurrencyFormat>& Current() {
    static std::unique_ptr<CurrencyFormat> format = CurrencyFormat::Create(kGameCulture);
    return format;
}

}  // namespace

bool SetCulture(std::string_view culture) {
    // Built before the current format is touched, so a failure leaves that one in place.
    std::unique_ptr<CurrencyFormat> format = CurrencyFormat::Create(culture);
    if (!format) {
        Log::Error("The culture " + std::string(culture) + " has no currency format here; money stays in " +
                   CurrentCulture());
        return false;
    }
    Current() = std::move(format);
    return true;
}

// The reference points into the current format and ends with the next successful SetCulture; copy
// the text to keep it longer.
const std::string& CurrentCulture() {
    static const std::string none;
    return Current() ? Current()->Culture() : none;
}

std::string FormatCurrency(float amount) {
    // Without a format (the library has no data at all), the bare digits.
    if (!Current())
        return PlainDigits(std::round(static_cast<double>(amount)));
    return Current()->Format(amount);
}

}  // namespace platform::culture
