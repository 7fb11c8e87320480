#include "platform/culture/currency_format.h"

#include <unicode/dcfmtsym.h>
#include <unicode/formattedvalue.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdio>

#include "platform/culture/locale_names.h"
#include "platform/engine/log.h"

namespace platform::culture {

namespace number = icu::number;

struct CurrencyFormat::Impl {
    number::LocalizedNumberFormatter formatter;
    icu::UnicodeString minusSign;
    std::string culture;
    std::string currencyCode;
};

namespace {

bool IsNoBreakSpace(char16_t c) {
    return c == u'\u00A0' || c == u'\u202F';
}

}  // namespace

std::string PlainDigits(double rounded) {
    if (rounded == 0.0)
        rounded = 0.0;  // no "-0"
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", rounded);
    return text;
}

CurrencyFormat::CurrencyFormat(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CurrencyFormat::~CurrencyFormat() = default;

std::unique_ptr<CurrencyFormat> CurrencyFormat::Create(std::string_view culture) {
    const std::optional<ResolvedLocale> resolved = ResolveLocale(culture);
    if (!resolved)
        return nullptr;
    const icu::Locale locale = icu::Locale::createFromName(resolved->icuId.c_str());
    UErrorCode status = U_ZERO_ERROR;
    const icu::CurrencyUnit currency(resolved->currency.c_str(), status);
    const icu::DecimalFormatSymbols symbols(locale, status);
    if (U_FAILURE(status)) {
        Log::Error("The currency format of " + resolved->tag + " can't be built: " + u_errorName(status));
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // The amount is rounded before it gets here, so the precision only drops the decimals.
    impl->formatter = number::NumberFormatter::withLocale(locale)
                          .unit(currency)
                          .precision(number::Precision::integer())
                          .roundingMode(UNUM_ROUND_HALFUP);
    impl->minusSign = symbols.getConstSymbol(icu::DecimalFormatSymbols::kMinusSignSymbol);
    impl->culture = resolved->tag;
    icu::UnicodeString(resolved->currency.c_str()).toUTF8String(impl->currencyCode);
    return std::unique_ptr<CurrencyFormat>(new CurrencyFormat(std::move(impl)));
}

std::string CurrencyFormat::Format(float amount) const {
    // Half away from zero, as money is rounded for people; an amount that rounds to nothing is
    // a plain zero, without a sign.
    double rounded = std::round(static_cast<double>(amount));
    if (rounded == 0.0)
        rounded = 0.0;
    const bool negative = rounded < 0.0;

    UErrorCode status = U_ZERO_ERROR;
    const number::FormattedNumber formatted = impl_->formatter.formatDouble(std::fabs(rounded), status);
    icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status))
        return PlainDigits(rounded);

    // The culture's space between the symbol and the number (often a no-break one) becomes a
    // plain space; the spaces that group digits stay the culture's own.
    icu::ConstrainedFieldPosition position;
    position.constrainField(UFIELD_CATEGORY_NUMBER, UNUM_CURRENCY_FIELD);
    if (formatted.nextPosition(position, status) && U_SUCCESS(status)) {
        const int32_t start = position.getStart(), limit = position.getLimit();
        if (limit < text.length() && IsNoBreakSpace(text.charAt(limit)))
            text.setCharAt(limit, u' ');
        if (start > 0 && IsNoBreakSpace(text.charAt(start - 1)))
            text.setCharAt(start - 1, u' ');
    }
    // The minus sign goes first, before the symbol, whatever the culture's own negative pattern.
    if (negative)
        text.insert(0, impl_->minusSign);
    std::string out;
    text.toUTF8String(out);
    return out;
}

const std::string& CurrencyFormat::Culture() const {
    return impl_->culture;
}

const std::string& CurrencyFormat::CurrencyCode() const {
    return impl_->currencyCode;
}

}  // namespace platform::culture
