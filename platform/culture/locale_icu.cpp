// The culture's data from ICU (the desktop's formatting library).

#include <unicode/locid.h>
#include <unicode/ucurr.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <set>

#include "platform/culture/culture.h"
#include "platform/culture/locale_names.h"

namespace platform::culture {
namespace {

// The languages the library has formats for.
const std::set<std::string>& AvailableLanguages() {
    // The set is built on the first call and only read afterwards; a function-local static is
    // initialised once even when threads race to it. Regional locales share a language, so "pt_BR"
    // and "pt_PT" leave a single "pt".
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

// Runs one of ICU's C getters, which share the shape (id, buffer, capacity, status). A failure and
// an absent part both come back as an empty string, so callers test only for that.
template <class Getter>
std::string Part(const std::string& id, Getter getter) {
    char buffer[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = getter(id.c_str(), buffer, sizeof buffer, &status);
    // A text that fills the buffer exactly is a warning to ICU, not a failure, so the length is
    // tested as well and such a text counts as too long.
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
        // ICU can stop at a malformed subtag and still report success for the part before it, so
        // the parsed length must cover the whole name.
        if (U_FAILURE(status) || parsed != static_cast<int32_t>(base.size()) ||
            length >= static_cast<int32_t>(sizeof buffer))
            return {};
        id.assign(buffer, static_cast<std::size_t>(length));
    } else {
        id = Part(base, uloc_canonicalize);
    }
    std::string currency = Keyword(id, "currency");
    std::string script = Part(id, uloc_getScript);
    const std::string_view modifier = ModifierOf(name);
    // A modifier wins over what the id itself carries; one that is not named here is dropped.
    if (modifier == "euro")
        currency = "EUR";
    else if (modifier == "latin")
        script = "Latn";
    else if (modifier == "cyrillic")
        script = "Cyrl";

    // The id is put together again from these parts alone, in the order ICU expects, which sheds
    // variants and other keywords. "sr_RS@latin" has the base "sr_RS" and gains a script:
    // "sr_Latn_RS".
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
    // ICU falls back to more general data for a language it lacks instead of failing, so the
    // language is looked up in its own list first.
    if (id.empty() || AvailableLanguages().count(Part(id, uloc_getLanguage)) == 0)
        return std::nullopt;

    // A name without a country takes the likeliest one for its currency ("pt" is Brazil's).
    std::string likely = Part(id, uloc_addLikelySubtags);
    if (likely.empty())
        return std::nullopt;
    UChar code[4] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucurr_forLocale(likely.c_str(), code, 4, &status);
    // XXX is the ISO code for "no currency"; it is refused like a failed look-up.
    if (U_FAILURE(status) || length != 3 || std::u16string(code, 3) == u"XXX")
        return std::nullopt;

    char tag[ULOC_FULLNAME_CAPACITY] = {};
    status = U_ZERO_ERROR;
    // The tag is made from the id, not from the likely form, so "pt" keeps the tag "pt" while its
    // currency is BRL. Strict mode turns a part that can't be expressed into an error.
    const int32_t tagLength = uloc_toLanguageTag(id.c_str(), tag, sizeof tag, true, &status);
    if (U_FAILURE(status) || tagLength >= static_cast<int32_t>(sizeof tag))
        return std::nullopt;
    return ResolvedLocale{id, std::string(tag, static_cast<std::size_t>(tagLength)), std::u16string(code, 3)};
}

}  // namespace platform::culture
