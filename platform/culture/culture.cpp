/*
 * Decides which culture money is written in and holds the one currency format behind
 * FormatCurrency. ChooseCulture only weighs the sources and returns a tag with its reason;
 * SetCulture must then be called to put the tag to use. Until that succeeds, the format is the
 * game's own culture, created on first use. The name helpers cut up POSIX locale names and return
 * views into the caller's text.
 */
#include "platform/culture/culture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/culture/currency_format.h"
#include "platform/culture/locale_names.h"
#include "platform/engine/log.h"

namespace platform::culture {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string_view BaseOf(std::string_view name) {
    // npos is the largest value, so min picks the mark that comes first and a name with neither
    // stays whole: "de_DE@euro" gives "de_DE".
    return name.substr(0, std::min(name.find('.'), name.find('@')));
}

std::string_view ModifierOf(std::string_view name) {
    const auto at = name.find('@');
    return at == std::string_view::npos ? std::string_view() : name.substr(at + 1);
}

namespace {

constexpr const char* kGameCulture = "pt-BR";

}  // namespace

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
        // An empty value counts as unset, but the first non-empty one ends the search, even if its
        // name is not known.
        if (value && *value)
            return EnvironmentLocale{variable, value};
    }
    return std::nullopt;
}

CultureChoice ChooseCulture(std::string_view localeOption, std::string_view language) {
    const std::string fromLanguage = "the language " + std::string(language);
    if (!localeOption.empty()) {
        const std::string given = "--locale " + std::string(localeOption);
        // Tested before KnownCulture, which has nothing for C: the language decides at once, with
        // no warning and no look at the environment.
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

// Holds null if even the game's culture can't be created, so users test it first. The reference
// lets SetCulture replace the format.
std::unique_ptr<CurrencyFormat>& Current() {
    static std::unique_ptr<CurrencyFormat> format = CurrencyFormat::Create(kGameCulture);
    return format;
}

}  // namespace

bool SetCulture(std::string_view culture) {
    std::unique_ptr<CurrencyFormat> format = CurrencyFormat::Create(culture);
    if (!format) {
        Log::Error("The culture " + std::string(culture) + " has no currency format here; money stays in " +
                   CurrentCulture());
        return false;
    }
    Current() = std::move(format);
    return true;
}

// The reference points into the current format, which a successful SetCulture destroys; copy the
// text to keep it across a change.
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
