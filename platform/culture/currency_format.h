#pragma once
// Whole-currency amounts in one culture's format: the culture's currency symbol and digit
// grouping, no decimals (rounded half away from zero), a plain space wherever the culture puts a
// space between the symbol and the number, and the minus sign before everything else.
//
//   auto format = platform::culture::CurrencyFormat::Create("pt-BR");
//   format->Format(-130000.0f);   // "-R$ 130.000"
//   format->Format(0.5f);         // "R$ 1"
//   format->Format(-0.4f);        // "R$ 0": an amount that rounds to nothing has no sign
//
// Building a format reads the culture's data once; formatting after that is cheap and may be done
// from several threads at once.

#include <memory>
#include <string>
#include <string_view>

namespace platform::culture {

class CurrencyFormat {
  public:
    // The format of a culture the formatting library knows (see KnownCulture in culture.h), or null
    // when it does not know it or has no currency for it.
    static std::unique_ptr<CurrencyFormat> Create(std::string_view culture);
    ~CurrencyFormat();
    CurrencyFormat(const CurrencyFormat&) = delete;
    CurrencyFormat& operator=(const CurrencyFormat&) = delete;

    // The amount as UTF-8 text. Amounts that are not finite come out as the library writes them
    // ("R$ ∞", "R$ NaN").
    std::string Format(float amount) const;
    // The culture's name as a language tag ("pt-BR").
    const std::string& Culture() const;
    // The ISO code of its currency ("BRL").
    const std::string& CurrencyCode() const;

  private:
    struct Impl;
    explicit CurrencyFormat(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::culture
