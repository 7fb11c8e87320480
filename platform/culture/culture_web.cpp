// The culture's data in the web edition: the browser's Intl. The locale names come the same way as
// on the desktop (the page's language is the environment's LANG, "pt_BR.UTF-8"), and the texts are
// the desktop's: the culture's symbol and grouping, no decimals, a plain space beside the symbol
// where the culture puts one, the minus sign first.

#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/culture/culture.h"
#include "platform/culture/currency_format.h"
#include "platform/culture/locale_names.h"

// clang-format off
// The canonical tag of a language tag that Intl has number formats for, with its region's
// currency after a newline ("pt-BR\nBRL"), or empty. A region's currency is not in Intl; the table
// holds the regions whose people play most, and a given currency ("de-DE-u-cu-eur") needs none.
EM_JS(char*, caminhos_culture_resolve, (const char* tagText), {
    const regionCurrency = {
        BR: "BRL", PT: "EUR", US: "USD", GB: "GBP", CA: "CAD", AU: "AUD", NZ: "NZD", IE: "EUR",
        ES: "EUR", FR: "EUR", DE: "EUR", IT: "EUR", NL: "EUR", BE: "EUR", AT: "EUR", FI: "EUR",
        GR: "EUR", LU: "EUR", CH: "CHF", MX: "MXN", AR: "ARS", CL: "CLP", CO: "COP", PE: "PEN",
        UY: "UYU", PY: "PYG", BO: "BOB", VE: "VES", EC: "USD", AO: "AOA", MZ: "MZN", CV: "CVE",
        JP: "JPY", CN: "CNY", IN: "INR", RU: "RUB", PL: "PLN", SE: "SEK", NO: "NOK", DK: "DKK",
        CZ: "CZK", HU: "HUF", RO: "RON", TR: "TRY", ZA: "ZAR", KR: "KRW", RS: "RSD"
    };
    let text = "";
    try {
        const tag = UTF8ToString(tagText);
        const canonical = Intl.getCanonicalLocales(tag)[0];
        if (Intl.NumberFormat.supportedLocalesOf([canonical]).length > 0) {
            const locale = new Intl.Locale(canonical);
            const full = locale.maximize();
            const currency = /-u-(?:.*-)?cu-([a-z]{3})/.exec(canonical);
            const code = currency ? currency[1].toUpperCase() : regionCurrency[full.region];
            // A language the browser only falls back for (its own default) is not one it has.
            const resolved = new Intl.NumberFormat(canonical).resolvedOptions().locale;
            if (code && resolved.split("-")[0] === full.language)
                text = canonical + "\n" + code;
        }
    } catch (error) {
        text = "";
    }
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});

// A whole, non-negative amount in the culture's currency format, with a plain space for the
// no-break one beside the symbol, and the culture's minus sign before it all when `negative`.
EM_JS(char*, caminhos_culture_format, (const char* tagText, const char* codeText, double amount, int negative), {
    const tag = UTF8ToString(tagText), code = UTF8ToString(codeText);
    const formats = Module.caminhosMoneyFormats || (Module.caminhosMoneyFormats = new Map());
    let format = formats.get(tag + code);
    if (!format) {
        const money = new Intl.NumberFormat(tag, { style: "currency", currency: code,
                                                   minimumFractionDigits: 0, maximumFractionDigits: 0 });
        const minus = new Intl.NumberFormat(tag).formatToParts(-1).find((part) => part.type === "minusSign");
        format = { money, minus: minus ? minus.value : "-" };
        formats.set(tag + code, format);
    }
    const parts = format.money.formatToParts(amount);
    // The no-break space and the narrow one (written by their codes: this is C++ source too).
    const noBreak = new RegExp("[" + String.fromCharCode(0xa0) + String.fromCharCode(0x202f) + "]", "g");
    let text = "";
    parts.forEach((part, i) => {
        const besideSymbol = (i > 0 && parts[i - 1].type === "currency") ||
                             (i + 1 < parts.length && parts[i + 1].type === "currency");
        if (part.type === "literal" && besideSymbol)
            text += part.value.replace(noBreak, " ");
        else
            text += part.value;
    });
    if (negative) text = format.minus + text;
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});
// clang-format on

namespace platform::culture {
namespace {

std::string Taken(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// The language tag of a POSIX name or a tag, without its codeset; a modifier naming the euro or a
// script becomes the tag's own part. Empty when it can't be one.
std::string TagOf(std::string_view name) {
    std::string base(BaseOf(name));
    for (char c : base) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '-';
        if (!allowed)
            return {};
    }
    for (char& c : base) {
        if (c == '_')
            c = '-';
    }
    if (base.empty())
        return {};
    const std::string_view modifier = ModifierOf(name);
    if (modifier == "latin" || modifier == "cyrillic") {
        const std::string script = modifier == "latin" ? "Latn" : "Cyrl";
        const auto dash = base.find('-');
        base = dash == std::string::npos ? base + "-" + script
                                         : base.substr(0, dash) + "-" + script + base.substr(dash);
    }
    if (modifier == "euro")
        base += "-u-cu-eur";
    return base;
}

}  // namespace

std::optional<ResolvedLocale> ResolveLocale(std::string_view localeName) {
    const std::string_view name = Trim(localeName);
    if (name.empty() || name.size() > kLongestLocaleName || IsPlainCLocale(name))
        return std::nullopt;
    const std::string tag = TagOf(name);
    if (tag.empty())
        return std::nullopt;
    const std::string resolved = Taken(caminhos_culture_resolve(tag.c_str()));
    const auto newline = resolved.find('\n');
    if (newline == std::string::npos)
        return std::nullopt;
    const std::string canonical = resolved.substr(0, newline);
    const std::string code = resolved.substr(newline + 1);
    return ResolvedLocale{canonical, canonical, std::u16string(code.begin(), code.end())};
}

std::string PlainDigits(double rounded) {
    if (rounded == 0.0)
        rounded = 0.0;  // no "-0"
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", rounded);
    return text;
}

struct CurrencyFormat::Impl {
    std::string culture;
    std::string currencyCode;
};

CurrencyFormat::CurrencyFormat(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CurrencyFormat::~CurrencyFormat() = default;

std::unique_ptr<CurrencyFormat> CurrencyFormat::Create(std::string_view culture) {
    const std::optional<ResolvedLocale> resolved = ResolveLocale(culture);
    if (!resolved)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->culture = resolved->tag;
    impl->currencyCode.assign(resolved->currency.begin(), resolved->currency.end());
    return std::unique_ptr<CurrencyFormat>(new CurrencyFormat(std::move(impl)));
}

std::string CurrencyFormat::Format(float amount) const {
    // Half away from zero, as money is rounded for people; an amount that rounds to nothing is a
    // plain zero, without a sign.
    double rounded = std::round(static_cast<double>(amount));
    if (rounded == 0.0)
        rounded = 0.0;
    return Taken(caminhos_culture_format(impl_->culture.c_str(), impl_->currencyCode.c_str(),
                                         std::fabs(rounded), rounded < 0.0 ? 1 : 0));
}

const std::string& CurrencyFormat::Culture() const {
    return impl_->culture;
}

const std::string& CurrencyFormat::CurrencyCode() const {
    return impl_->currencyCode;
}

}  // namespace platform::culture
