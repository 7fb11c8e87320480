/*
 * Checks how a culture is chosen for showing money and how amounts are written in it. The choice
 * runs from the --locale option through LC_ALL, LC_MONETARY and LANG to the culture of the game's
 * language, and it comes with a reason text that the tests compare too. ChooseCulture only picks a
 * name; SetCulture has to make it current before FormatCurrency uses it. Both the environment and
 * the current culture are shared by the whole process, so the fixture clears the first before a
 * test and puts both back afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/culture/culture.h"
#include "platform/culture/currency_format.h"
#include "platform/engine/log.h"

namespace {

using namespace platform::culture;

constexpr const char* kNoBreak = "\xC2\xA0";            // U+00A0
constexpr const char* kNarrowNoBreak = "\xE2\x80\xAF";  // U+202F

// Sets the locale variables of the environment for one test and puts them back afterwards.
class LocaleEnvironment {
  public:
    // Clears the three variables, so a test starts with no locale whatever the machine has set.
    // The value is copied into a string before unsetenv, because the pointer from getenv may not
    // outlive a change to the environment.
    LocaleEnvironment() {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            const char* value = std::getenv(kVariables[i]);
            saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(kVariables[i]);
        }
    }
    // An optional without a value means the variable was unset, which is not the same as set to
    // empty, so it is removed again instead of being written as "".
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            if (saved_[i])
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
    }
    // A copy would restore the variables a second time, possibly in the middle of another test.
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

    // Null leaves the variable unset.
    void Set(const char* lcAll, const char* lcMonetary, const char* lang) {
        // The order has to match kVariables, since the two arrays are paired by index. An empty
        // string is written as an empty value; only null removes the variable.
        const std::array<const char*, 3> values = {lcAll, lcMonetary, lang};
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            if (values[i])
                setenv(kVariables[i], values[i], 1);
            else
                unsetenv(kVariables[i]);
        }
    }

    static constexpr std::array<const char*, 3> kVariables = {"LC_ALL", "LC_MONETARY", "LANG"};

  private:
    std::array<std::optional<std::string>, 3> saved_;
};

class Culture : public ::testing::Test {
  protected:
    // Several tests change the current culture, and others format without setting one, so pt-BR is
    // put back here. The environment member is restored later, when the fixture is destroyed.
    void TearDown() override { SetCulture("pt-BR"); }
    LocaleEnvironment environment;
};

// The amounts every case formats.
const std::array<float, 7> kAmounts = {0.0f, 150000.0f, -130000.0f, 1234567.4f, 0.5f, -0.4f, 4294967296.0f};

TEST_F(Culture, TheEnvironmentAndTheLanguageChooseTheFormatOfMoney) {
    const struct {
        const char* lcAll;
        const char* lcMonetary;
        const char* lang;
        const char* language;
        const char* culture;
        std::array<std::string, 7> shown;  // kAmounts in that culture
    } cases[] = {
        {nullptr,
         nullptr,
         "pt_BR.UTF-8",
         "English",
         "pt-BR",
         {"R$ 0", "R$ 150.000", "-R$ 130.000", "R$ 1.234.567", "R$ 1", "R$ 0", "R$ 4.294.967.296"}},
        {nullptr,
         nullptr,
         "en_US.UTF-8",
         "Portuguese",
         "en-US",
         {"$0", "$150,000", "-$130,000", "$1,234,567", "$1", "$0", "$4,294,967,296"}},
        // C and POSIX, or nothing at all: the culture of the game's language.
        {nullptr,
         nullptr,
         "C",
         "Portuguese",
         "pt-BR",
         {"R$ 0", "R$ 150.000", "-R$ 130.000", "R$ 1.234.567", "R$ 1", "R$ 0", "R$ 4.294.967.296"}},
        {nullptr,
         nullptr,
         "C.UTF-8",
         "English",
         "en-US",
         {"$0", "$150,000", "-$130,000", "$1,234,567", "$1", "$0", "$4,294,967,296"}},
        {"POSIX",
         nullptr,
         "de_DE.UTF-8",
         "English",
         "en-US",
         {"$0", "$150,000", "-$130,000", "$1,234,567", "$1", "$0", "$4,294,967,296"}},
        {nullptr,
         nullptr,
         nullptr,
         "English",
         "en-US",
         {"$0", "$150,000", "-$130,000", "$1,234,567", "$1", "$0", "$4,294,967,296"}},
        // Other cultures keep their symbol, its place and their grouping; the minus goes first and
        // the space next to the symbol is a plain one.
        {nullptr,
         nullptr,
         "de_DE.UTF-8",
         "Portuguese",
         "de-DE",
         {"0 €", "150.000 €", "-130.000 €", "1.234.567 €", "1 €", "0 €", "4.294.967.296 €"}},
        {"fr_FR.UTF-8",
         nullptr,
         nullptr,
         "Portuguese",
         "fr-FR",
         {"0 €", std::string("150") + kNarrowNoBreak + "000 €",
          std::string("-130") + kNarrowNoBreak + "000 €",
          std::string("1") + kNarrowNoBreak + "234" + kNarrowNoBreak + "567 €", "1 €", "0 €",
          std::string("4") + kNarrowNoBreak + "294" + kNarrowNoBreak + "967" + kNarrowNoBreak + "296 €"}},
        // The culture's own negative forms are "€ -130.000" and "CHF-130’000".
        {nullptr,
         "nl_NL.UTF-8",
         "pt_BR.UTF-8",
         "Portuguese",
         "nl-NL",
         {"€ 0", "€ 150.000", "-€ 130.000", "€ 1.234.567", "€ 1", "€ 0", "€ 4.294.967.296"}},
        {nullptr,
         nullptr,
         "de_CH.UTF-8",
         "Portuguese",
         "de-CH",
         {"CHF 0", "CHF 150’000", "-CHF 130’000", "CHF 1’234’567", "CHF 1", "CHF 0", "CHF 4’294’967’296"}},
        {nullptr,
         nullptr,
         "en_IN",
         "Portuguese",
         "en-IN",
         {"₹0", "₹1,50,000", "-₹1,30,000", "₹12,34,567", "₹1", "₹0", "₹4,29,49,67,296"}},
    };
    for (const auto& c : cases) {
        environment.Set(c.lcAll, c.lcMonetary, c.lang);
        // The empty option stands for no --locale, which leaves the choice to the environment and
        // the language.
        const CultureChoice choice = ChooseCulture("", c.language);
        const std::string where = std::string(c.lang ? c.lang : "-") + " / " + c.language;
        // An ASSERT, because the amounts below would all be compared with another culture's texts
        // after a wrong choice.
        ASSERT_EQ(choice.culture, c.culture) << where << ": " << choice.reason;
        ASSERT_TRUE(SetCulture(choice.culture)) << where;
        EXPECT_EQ(CurrentCulture(), c.culture);
        // The amounts cover the edges of rounding and grouping: 0.5 goes up to 1, -0.4 becomes 0
        // without a minus, and 4294967296 is one more than 32 unsigned bits can hold. Grouping
        // follows the culture, so 1234567 is 1.234.567 in pt-BR but 12,34,567 in en-IN.
        for (std::size_t i = 0; i < kAmounts.size(); ++i) {
            const std::string shown = FormatCurrency(kAmounts[i]);
            EXPECT_EQ(shown, c.shown[i]) << where << ", amount " << kAmounts[i];
            // Looks for U+00A0 only. The narrow space that groups French digits has other bytes
            // and is expected to stay.
            EXPECT_EQ(shown.find(kNoBreak), std::string::npos) << where << ": " << shown;
        }
    }
}

TEST_F(Culture, TheFirstVariableSetDecidesInTheOrderOfLcAllLcMonetaryLang) {
    const struct {
        const char* lcAll;
        const char* lcMonetary;
        const char* lang;
        const char* culture;
        const char* reason;
    } cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "de-DE", "LC_ALL=de_DE.UTF-8"},
        {nullptr, "fr_FR.UTF-8", "en_US.UTF-8", "fr-FR", "LC_MONETARY=fr_FR.UTF-8"},
        {"", "", "en_US.UTF-8", "en-US", "LANG=en_US.UTF-8"},  // empty is unset
        // A C locale early in the order is the answer: the later variables are not looked at.
        {"C", "fr_FR.UTF-8", "en_US.UTF-8", "pt-BR", "the language Portuguese (LC_ALL=C)"},
        {nullptr, "POSIX", "en_US.UTF-8", "pt-BR", "the language Portuguese (LC_MONETARY=POSIX)"},
        {nullptr, nullptr, nullptr, "pt-BR", "the language Portuguese (no locale in the environment)"},
    };
    for (const auto& c : cases) {
        environment.Set(c.lcAll, c.lcMonetary, c.lang);
        // The language is Portuguese in all the cases, so pt-BR with "the language" in its reason
        // shows that no variable gave a culture, and the brackets name the variable that ended the
        // search.
        const CultureChoice choice = ChooseCulture("", "Portuguese");
        EXPECT_EQ(choice.culture, c.culture) << c.reason;
        EXPECT_EQ(choice.reason, c.reason);
    }
}

TEST_F(Culture, TheLocaleOptionOverridesTheEnvironment) {
    // Neither French nor Brazilian is expected in any case below, so a result taken from the
    // environment would show. Even --locale C goes to the language, not back to LC_MONETARY.
    environment.Set(nullptr, "fr_FR.UTF-8", "pt_BR.UTF-8");
    const struct {
        const char* option;
        const char* culture;
        const char* reason;
    } cases[] = {
        {"de_DE.UTF-8", "de-DE", "--locale de_DE.UTF-8"},
        {"en-US", "en-US", "--locale en-US"},
        {"ja_JP", "ja-JP", "--locale ja_JP"},
        {"C", "en-US", "the language English (--locale C)"},
    };
    for (const auto& c : cases) {
        // A new capture for each option, so the count of warnings belongs to that choice alone.
        platform::LogCapture log;
        const CultureChoice choice = ChooseCulture(c.option, "English");
        EXPECT_EQ(choice.culture, c.culture) << c.option;
        EXPECT_EQ(choice.reason, c.reason);
        EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0) << c.option;
    }
    ASSERT_TRUE(SetCulture("ja-JP"));
    EXPECT_EQ(FormatCurrency(-130000.0f), "-￥130,000");
}

TEST_F(Culture, AnUnknownLocaleFallsBackWithALogLine) {
    {
        // An unknown --locale: the environment decides, as without the option.
        environment.Set(nullptr, nullptr, "de_DE.UTF-8");
        platform::LogCapture log;
        // The language would give pt-BR, so de-DE can only have come from LANG.
        const CultureChoice choice = ChooseCulture("xx_YY", "Portuguese");
        EXPECT_EQ(choice.culture, "de-DE");
        EXPECT_TRUE(log.ContainsWarning("--locale xx_YY is not a locale with a currency format here"))
            << choice.reason;
    }
    // An unknown language, a known language with an unknown region, and a word that is no locale
    // at all are handled alike. English is passed so that the result differs from pt-BR, which
    // CultureOfLanguage gives for a language it doesn't know.
    for (const char* unknown : {"xx_YY.UTF-8", "pt_XX.UTF-8", "klingon"}) {
        // An unknown locale in the environment: the culture of the game's language.
        environment.Set(nullptr, nullptr, unknown);
        platform::LogCapture log;
        const CultureChoice choice = ChooseCulture("", "English");
        EXPECT_EQ(choice.culture, "en-US") << unknown;
        EXPECT_EQ(choice.reason, std::string("the language English (LANG=") + unknown + ")");
        EXPECT_TRUE(log.ContainsWarning(std::string("LANG=") + unknown +
                                        " is not a locale with a currency format here; money is shown in "
                                        "the culture of the language English"))
            << unknown;
    }
}

// The encoding after the dot is dropped and spaces around the name are trimmed. Modifiers differ:
// @euro becomes a currency extension, @latin a script, and @valencia is left out. C and POSIX give
// no culture, just as unknown names do.
TEST(CultureNames, PosixNamesAndLanguageTagsAreReadAndUnknownOnesRefused) {
    const struct {
        const char* name;
        std::optional<std::string> culture;
    } cases[] = {
        {"pt_BR.UTF-8", "pt-BR"},
        {"pt_BR", "pt-BR"},
        {"pt-BR", "pt-BR"},
        {" en_US.utf8 ", "en-US"},
        {"de_DE@euro", "de-DE-u-cu-eur"},
        {"de_DE.UTF-8@euro", "de-DE-u-cu-eur"},
        {"sr_RS@latin", "sr-Latn-RS"},
        {"ca_ES.UTF-8@valencia", "ca-ES"},
        {"pt", "pt"},  // a language alone takes its likeliest country's currency
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},
        {"", std::nullopt},
        {"xx_YY", std::nullopt},
        {"pt_XX", std::nullopt},
        {"en_US;rm", std::nullopt},
        {"../../etc/passwd", std::nullopt},
        {"en-US-x-", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KnownCulture(c.name), c.culture) << "'" << c.name << "'";
    EXPECT_EQ(KnownCulture("en_US_" + std::string(200, 'X')), std::nullopt);
    EXPECT_EQ(CultureOfLanguage("Portuguese"), "pt-BR");
    EXPECT_EQ(CultureOfLanguage("English"), "en-US");
    EXPECT_EQ(CultureOfLanguage("Esperanto"), "pt-BR");
}

TEST_F(Culture, AModifierOrALanguageAloneFormatsWithItsCurrency) {
    const struct {
        const char* culture;
        const char* shown;  // -130000
    } cases[] = {
        {"pt", "-R$ 130.000"},
        {"de-DE-u-cu-eur", "-130.000 €"},
        {"sr-Latn-RS", "-130.000 RSD"},
        {"en-US-u-cu-brl", "-R$130,000"},
    };
    // A negative amount with thousands shows the sign, the symbol's place and the grouping at
    // once. In en-US-u-cu-brl the currency changes to R$ while the comma grouping stays American.
    for (const auto& c : cases) {
        auto format = CurrencyFormat::Create(c.culture);
        ASSERT_NE(format, nullptr) << c.culture;
        EXPECT_EQ(format->Format(-130000.0f), c.shown) << c.culture;
    }
    EXPECT_EQ(CurrencyFormat::Create("pt-BR")->CurrencyCode(), "BRL");
}

// No culture is set here, so the expected texts depend on pt-BR being current. FLT_MAX is written
// as 17 significant digits and 22 zeros, 39 digits in 13 groups.
TEST_F(Culture, TheLargestAmountsAreWrittenWholeAndHalvesRoundAwayFromZero) {
    // All the digits a float holds, then zeros: never an exponent.
    EXPECT_EQ(FormatCurrency(FLT_MAX), "R$ 340.282.346.638.528.860.000.000.000.000.000.000.000");
    EXPECT_EQ(FormatCurrency(-FLT_MAX), "-R$ 340.282.346.638.528.860.000.000.000.000.000.000.000");
    EXPECT_EQ(FormatCurrency(-1.5f), "-R$ 2");
    // This half tells the rules apart: rounding to the even neighbour would give 2. The -1.5 above
    // rules out rounding halves upwards, which would give -1.
    EXPECT_EQ(FormatCurrency(2.5f), "R$ 3");
    EXPECT_EQ(FormatCurrency(-0.0f), "R$ 0");
}

TEST_F(Culture, SettingAnUnknownCultureKeepsTheCurrentOne) {
    // Not pt-BR, so that keeping the current culture can be told from falling back to the one the
    // fixture restores.
    ASSERT_TRUE(SetCulture("en-US"));
    platform::LogCapture log;
    EXPECT_FALSE(SetCulture("xx-YY"));
    EXPECT_TRUE(log.ContainsError("The culture xx-YY has no currency format here; money stays in en-US"));
    EXPECT_EQ(CurrentCulture(), "en-US");
    EXPECT_EQ(FormatCurrency(150000.0f), "$150,000");
}

}  // namespace
