#include "front_end/localization/language.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "tests/front_end/localization/language_files.h"

namespace {

using namespace std::string_literals;

using Table = std::map<std::string, std::string, std::less<>>;

Table Parse(std::string_view text) {
    Table table;
    Language::ParseInto(text, table, "test file");
    return table;
}

TEST(LanguageParse, LinesGiveTrimmedKeyAndTextUpToTheSecondEquals) {
    struct Case {
        const char* file;
        Table expected;
    };
    const Case cases[] = {
        {"Title = Hello World \r\n", {{"Title", "Hello World"}}},
        {"A=B=C\r\n", {{"A", "B"}}},
        {"no equals sign here\r\nK=v\r\n", {{"K", "v"}}},
        {"\t Key\t=\tsome text\t\r\n", {{"Key", "some text"}}},
        {"Empty=\r\n", {{"Empty", ""}}},
        // Carriage returns alone end lines just as CR LF does; the last line needs no ending.
        {"One=1\rTwo=2\rThree=3", {{"One", "1"}, {"Two", "2"}, {"Three", "3"}}},
        {"One=1\r\nTwo=2\r\n\r\n\r\nThree=3\r\n", {{"One", "1"}, {"Two", "2"}, {"Three", "3"}}},
        // Accented UTF-8 texts pass through unchanged.
        {"Add=Adicionar à família\r\n", {{"Add", "Adicionar à família"}}},
        // A byte order mark before the first key is not part of it.
        {"\xEF\xBB\xBF"
         "First=1\r\n",
         {{"First", "1"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.file), c.expected) << "file: " << c.file;
    }
}

TEST(LanguageParse, LineFeedsOnlyReadAsOneLineWithAWarning) {
    platform::LogCapture capture;
    // One line: the key is "Hello", the text runs up to the next "=" and takes the next key along.
    EXPECT_EQ(Parse("Hello=Olá\nBye=Tchau\nYes=Sim\n"), (Table{{"Hello", "Olá\nBye"}}));
    EXPECT_TRUE(capture.ContainsWarning("test file: lines end with line feeds only"));
}

TEST(LanguageParse, TheFirstOfTwoLinesWithOneKeyWins) {
    platform::LogCapture capture;
    EXPECT_EQ(Parse("X=1\r\nY=y\r\nX=2\r\n"), (Table{{"X", "1"}, {"Y", "y"}}));
    EXPECT_TRUE(capture.ContainsError("KEY DUPLICADA en el archivo de lenguajeX"));
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 1);
}

TEST(LanguageParse, KeysCompareExactly) {
    // Case and inner spaces count: these are three keys, not duplicates.
    EXPECT_EQ(Parse("Buy=1\r\nbuy=2\r\nB uy=3\r\n").size(), 3u);
}

TEST(LanguageEscapes, BackslashNAndTBecomeALineBreakAndATab) {
    EXPECT_EQ(Language::ExpandEscapes("Line1\\nLine2"), "Line1\nLine2");
    EXPECT_EQ(Language::ExpandEscapes("a\\tb\\n\\nc"), "a\tb\n\nc");
    // Other escapes and a lone trailing backslash stay as written.
    EXPECT_EQ(Language::ExpandEscapes("C:\\x \\"), "C:\\x \\");
    EXPECT_EQ(Language::ExpandEscapes("\\\\n"), "\\\n");
}

TEST_F(LanguageFiles, LoadsPortugueseAndLooksKeysUp) {
    Write("Portuguese", "Buy=Comprar\r\nSell=Vender\r\n");
    Write("English", "Buy=Buy\r\nSell=Sell\r\nOnlyEnglish=x\r\n");
    platform::LogCapture capture;
    EXPECT_EQ(Language::GetLang("Buy"), "Comprar");
    EXPECT_EQ(Language::Get().ISOID, "Portuguese");
    EXPECT_EQ(Language::instance, &Language::Get());
    EXPECT_EQ(Language::Get().texts.size(), 2u);
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 0);

    // A key of the English file only is not looked for there: there is one table.
    EXPECT_EQ(Language::GetLang("OnlyEnglish"), "MissingKey: OnlyEnglish");
    EXPECT_TRUE(capture.ContainsError("Missing Lang Key OnlyEnglish"));
    EXPECT_FALSE(Language::HasKey("OnlyEnglish"));
    EXPECT_TRUE(Language::HasKey("Sell"));
}

TEST_F(LanguageFiles, FallsBackToEnglishWhenPortugueseIsMissing) {
    Write("English", "Buy=Buy\r\n");
    platform::LogCapture capture;
    EXPECT_EQ(Language::GetLang("Buy"), "Buy");
    EXPECT_TRUE(capture.ContainsError("NO Languages File for Portuguese, loading Default English"));
    EXPECT_FALSE(capture.ContainsError("All is lost!"));
    // The table names the language of its texts; the choice stays what the player chose.
    EXPECT_EQ(Language::Get().ISOID, "English");
    EXPECT_EQ(Language::ChosenName(), "Portuguese");
    // Choosing English keeps the table; choosing Portuguese again tries its file once more.
    Language::Choose("English");
    EXPECT_NE(Language::instance, nullptr);
    Write("Portuguese", "Buy=Comprar\r\n");
    Language::Choose("Portuguese");
    EXPECT_EQ(Language::GetLang("Buy"), "Comprar");
    EXPECT_EQ(Language::Get().ISOID, "Portuguese");
}

TEST(LanguageUtf8, OnlyWellFormedUtf8IsText) {
    struct Case {
        std::string text;
        std::optional<std::size_t> firstBad;
    };
    const Case cases[] = {
        {"plain ascii", std::nullopt},
        {"S\xC3\xA3o Jo\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x8E\xB2 \xF4\x8F\xBF\xBF", std::nullopt},
        {"\xED\x9F\xBF \xEE\x80\x80", std::nullopt},  // either side of the surrogates
        {"a\xC0\xAF", 1},                             // over-long "/" in two bytes
        {"a\xC1\xBF", 1},
        {"ab\xE0\x80\xAF", 2},    // over-long in three bytes
        {"\xF0\x80\x80\xAF", 0},  // over-long in four bytes
        {"x\xED\xA0\x80", 1},     // a high surrogate
        {"x\xED\xBF\xBF", 1},     // a low surrogate
        {"\xF4\x90\x80\x80", 0},  // U+110000
        {"\xF5\x80\x80\x80", 0},  // no code point starts so
        {"\xFF", 0},
        {"ok\x80", 2},   // a stray continuation byte
        {"end\xC3", 3},  // cut off at the end
        {"end\xE2\x82", 3},
        {"mid\xE2\x82z", 3},  // a missing continuation byte
        {"mid\xF0\x9F\x8E", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Language::FirstInvalidUtf8(c.text), c.firstBad) << c.text;
}

TEST_F(LanguageFiles, AFileThatIsNotUtf8TextIsRefusedForTheFallback) {
    for (const std::string& bad : {std::string("Buy=Compr\xC3\r\n"), "Buy=Comprar\r\n\0Sell=x\r\n"s,
                                   std::string("Buy=\xED\xA0\x80\r\n")}) {
        Language::Unload();
        Write("Portuguese", bad);
        Write("English", "Buy=Buy\r\n");
        platform::LogCapture capture;
        EXPECT_EQ(Language::GetLang("Buy"), "Buy");
        EXPECT_TRUE(capture.ContainsError("Lang/Portuguese")) << bad;
        EXPECT_TRUE(capture.ContainsError("NO Languages File for Portuguese, loading Default English"));
        EXPECT_FALSE(Language::HasKey("Sell")) << "nothing after the NUL byte is read";
    }
}

TEST_F(LanguageFiles, WithNoFileEveryLookupIsAMissingKey) {
    platform::LogCapture capture;
    EXPECT_EQ(Language::GetLang("Nope"), "MissingKey: Nope");
    EXPECT_TRUE(capture.ContainsError("NO Languages File for Portuguese"));
    EXPECT_TRUE(capture.ContainsError("All is lost!"));
    EXPECT_TRUE(capture.ContainsError("Missing Lang Key Nope"));
    EXPECT_TRUE(Language::Get().texts.empty());
    EXPECT_EQ(Language::AmountKeysWithString(""), 0);
}

TEST_F(LanguageFiles, TheTableIsLoadedOnceAndNotReloaded) {
    Write("Portuguese", "Buy=Comprar\r\n");
    EXPECT_EQ(Language::GetLang("Buy"), "Comprar");
    Write("Portuguese", "Buy=Outra coisa\r\n");
    EXPECT_EQ(Language::GetLang("Buy"), "Comprar");
}

TEST_F(LanguageFiles, CountsKeysByPartAndByPrefixAndSuffix) {
    Write("Portuguese",
          "GoodBox1Desc=a\r\nGoodBox2Desc=b\r\nGoodBox3Desc=c\r\nGoodBoxTitle=t\r\n"
          "BadBox1Desc=d\r\nMyGoodBox1Desc=e\r\n");
    EXPECT_EQ(Language::AmountKeysStartingAndEndingWith("GoodBox", "Desc"), 3);
    EXPECT_EQ(Language::AmountKeysStartingAndEndingWith("BadBox", "Desc"), 1);
    EXPECT_EQ(Language::AmountKeysStartingAndEndingWith("HomeBox", "Desc"), 0);
    EXPECT_EQ(Language::AmountKeysWithString("GoodBox"), 5);
    EXPECT_EQ(Language::AmountKeysWithString("Desc"), 5);
    EXPECT_EQ(Language::AmountKeysWithString("goodbox"), 0);
}

}  // namespace
