#pragma once
// The culture money is shown in. It is chosen once at start: the --locale option when it names a
// culture known here; otherwise the locale the environment gives for money (LC_ALL, then
// LC_MONETARY, then LANG: the first one set decides, as for any program); when that is C or POSIX,
// is unset or is not known here, the culture of the game's language (pt-BR for Portuguese, en-US
// for English). Every money text the player reads goes through FormatCurrency.
//
//   const auto choice = platform::culture::ChooseCulture(options.locale, Language::Get().ISOID);
//   platform::culture::SetCulture(choice.culture);
//   label->SetText(platform::culture::FormatCurrency(player->Money));   // "R$ 150.000"

#include <optional>
#include <string>
#include <string_view>

namespace platform::culture {

// The culture of one of the game's languages ("Portuguese" -> "pt-BR", "English" -> "en-US"); a
// language the game does not know gets pt-BR, the culture of the game's own language.
std::string CultureOfLanguage(std::string_view language);

// The language tag ("pt-BR", "sr-Latn-RS") of a locale name, written the POSIX way
// ("pt_BR.UTF-8", "de_DE@euro", "sr_RS@latin") or as a language tag ("pt-BR"), when the
// formatting library has data for its language and knows a currency for it. Nothing for C, POSIX,
// an empty name, or a name it does not know.
std::optional<std::string> KnownCulture(std::string_view localeName);

// True for the names of the plain C locale: "C", "POSIX", "C.UTF-8" and the like.
bool IsPlainCLocale(std::string_view localeName);

// The environment variable that names the locale of money and its value: the first of LC_ALL,
// LC_MONETARY and LANG that is set and not empty. Nothing when none is.
struct EnvironmentLocale {
    std::string variable;
    std::string value;
};
std::optional<EnvironmentLocale> MonetaryLocaleOfEnvironment();

struct CultureChoice {
    std::string culture;  // a language tag that CurrencyFormat::Create accepts
    std::string reason;   // where it came from, for the log: "LANG=de_DE.UTF-8", "the language
                          // Portuguese (LANG=C)"
};
// The culture for money (see the top of this file). localeOption is the --locale option's value,
// empty when it was not given. A name that is not known here is logged as a warning and the next
// source is used.
CultureChoice ChooseCulture(std::string_view localeOption, std::string_view language);

// Makes `culture` the culture of FormatCurrency; false (and the culture unchanged, with an error
// logged) when it is not known here. Called on the main thread at start, before anything is shown.
bool SetCulture(std::string_view culture);
// The culture FormatCurrency uses: pt-BR until SetCulture chooses another (empty only when the
// library has no data at all; money is then shown as bare digits).
const std::string& CurrentCulture();
// An amount of money in the current culture ("R$ 150.000", "-R$ 130.000"; "$150,000" in en-US).
std::string FormatCurrency(float amount);

}  // namespace platform::culture
