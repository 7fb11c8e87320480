/*
 * Runs the language file check on the shipped files, which must pass, and on small folders with a
 * planned fault, where the report must name it. The shipped tests also parse the files themselves
 * and compare them with the keys that the sources look up. The fixture builds a good file from
 * CodeLanguageKeys and DescriptionVariantPrefixes, so it stays complete when those lists grow.
 * Each case then writes its pair of files, calls CheckLanguageFiles and searches the joined
 * problem lines.
 */
#include "front_end/localization/language_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <unistd.h>

#include "front_end/localization/language.h"

namespace {

using namespace std::string_literals;

namespace fs = std::filesystem;

std::string ShippedAssets() {
    const char* assets = std::getenv("CAMINHOS_ASSETS");
    return assets ? assets : "assets";
}

// No problems give an empty string, which the case with two good files relies on.
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines)
        out += line + "\n";
    return out;
}

TEST(ShippedLanguageFiles, PassTheCheckWithEveryKeyInBothFiles) {
    const std::vector<std::string> problems = CheckLanguageFiles(ShippedAssets());
    EXPECT_TRUE(problems.empty()) << Join(problems);
    std::ostringstream out;
    EXPECT_EQ(RunCheckLanguageFiles(ShippedAssets(), out), 0);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the output begins with "ok: ".
    EXPECT_EQ(out.str().rfind("ok: ", 0), 0u) << out.str();
}

TEST(ShippedLanguageFiles, PortugueseIsWrittenWithItsAccents) {
    std::map<std::string, std::string, std::less<>> table;
    std::ifstream in(ShippedAssets() + "/Lang/Portuguese.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Language::ParseInto(text, table);
    // A key that is not there gives an empty text through operator[], so it fails as a wrong text
    // and throws nothing.
    EXPECT_EQ(table["Choose your Profession"], "Escolha sua profissão");
    EXPECT_EQ(table["Salary"], "Salário");
    EXPECT_EQ(table["Shares"], "Ações");
}

// Every key the code names in a lookup (GetLang("..."), SetKey("..."), DefaultKey = "...") is in
// both shipped files, so a new panel cannot ship a text that shows as missing.
TEST(ShippedLanguageFiles, HoldEveryKeyTheSourcesLookUp) {
    // The source folders are looked for beside the assets folder. With the default "assets" the
    // parent is the empty path, so they are taken from the working directory.
    const fs::path repo = fs::path(ShippedAssets()).parent_path();
    // Only a key written as one literal is found: SetKey("Buy") gives Buy in group 1, DefaultKey =
    // "Buy" gives it in group 2, and SetKey(prefix + "Desc") is passed over.
    const std::regex lookup(R"((?:GetLang|SetKey)\(\s*"([^"]+)\"\s*\)|DefaultKey\s*=\s*"([^"]+)\")");
    std::set<std::string> keys;
    for (const char* folder : {"match", "panels", "board_world", "front_end", "account", "app", "debug"}) {
        if (!fs::exists(repo / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(repo / folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h")
                continue;
            std::ifstream in(entry.path());
            const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            for (std::sregex_iterator it(source.begin(), source.end(), lookup), end; it != end; ++it)
                keys.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
        }
    }
    for (const char* language : {"Portuguese", "English"}) {
        std::map<std::string, std::string, std::less<>> table;
        std::ifstream in(ShippedAssets() + "/Lang/" + language + ".txt", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Language::ParseInto(text, table);
        for (const std::string& key : keys)
            EXPECT_TRUE(table.count(key)) << language << " has no text for " << key;
        for (const std::string& key : CodeLanguageKeys())
            EXPECT_TRUE(table.count(key)) << language << " has no text for " << key;
    }
}

// A folder of language files with one fault each, and the problem line the check must give.
class BrokenLanguageFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("caminhos_lang_check_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Lang");
        std::ofstream(root_ / "Lang" / "keys.txt", std::ios::binary) << "BOX_A_TITLE\r\nBOX_A_TEXT\r\n";
    }
    void TearDown() override { fs::remove_all(root_); }

    // A complete, correct file; a case then spoils one thing.
    static std::string GoodFile() {
        std::string text = "BOX_A_TITLE=Título\r\nBOX_A_TEXT=Texto\r\n";
        for (const std::string& key : CodeLanguageKeys())
            text += key + "=x\r\n";
        // Numbered from 1 without gaps, since the check reports a hole in a series as well as a
        // series that is too short.
        for (const std::string& prefix : DescriptionVariantPrefixes()) {
            for (int k = 1; k <= kMinimumDescriptionVariants; ++k)
                text += prefix + std::to_string(k) + "Desc=d\r\n";
        }
        return text;
    }
    void Write(const std::string& language, const std::string& text) {
        std::ofstream(root_ / "Lang" / (language + ".txt"), std::ios::binary) << text;
    }
    // A line that is not found leaves the text whole. The case then lacks its planned fault and
    // fails, so a mistyped line does not go unseen.
    static std::string Without(std::string text, const std::string& line) {
        const auto at = text.find(line);
        return at == std::string::npos ? text : text.erase(at, line.size());
    }

    fs::path root_;
};

TEST_F(BrokenLanguageFiles, EachFaultIsReportedWithItsFile) {
    struct Case {
        std::string portuguese;  // empty: no file
        std::string english;
        std::string expected;
    };
    const std::string good = GoodFile();
    // Adding a key to both files keeps a missing key from joining the planned fault. Taking
    // WeddingBox3Desc away leaves 2 of 3 descriptions; taking GoodBox2Desc away and adding
    // GoodBox4Desc keeps the count at 3 (1, 3 and 4) but leaves a hole. The bytes E0 80 AF are an
    // over-long "/", ED A0 80 is the surrogate U+D800 and F4 90 80 80 is U+110000, past the last
    // code point. The NUL case needs the s suffix, as a plain literal would be cut at the NUL.
    const Case cases[] = {
        {good, good, ""},
        {good, "", "English.txt: missing"},
        {good + "Extra=a=b\r\n", good + "Extra=a\r\n", "Portuguese.txt:"},
        {good + "Extra=a=b\r\n", good + "Extra=a\r\n", "holds a \"=\""},
        {good + "Loose=line feed\n", good + "Loose=x\r\n", "bare line feed"},
        {good + "Last=no ending", good + "Last=x\r\n", "the last line has no CR LF ending"},
        {good + "Add=again\r\n", good, "the key Add is there twice"},
        {good + "Blank= \r\n", good + "Blank=x\r\n", "the key Blank has an empty text"},
        {Without(good, "BOX_A_TEXT=Texto\r\n"), good, "no text for BOX_A_TEXT (used by the content"},
        {Without(good, "Choose your House=x\r\n"), good,
         "no text for Choose your House (looked up by the game)"},
        {Without(good, "WeddingBox3Desc=d\r\n"), good, "2 descriptions WeddingBox<n>Desc, 3 or more wanted"},
        {Without(good, "GoodBox2Desc=d\r\n") + "GoodBox4Desc=d\r\n", good + "GoodBox4Desc=d\r\n",
         "GoodBox2Desc is missing, yet 3 keys start with GoodBox"},
        {good + "OnlyHere=x\r\n", good, "English.txt: no text for OnlyHere (the Portuguese file has one)"},
        {good + "Bad=\xC3(\r\n", good + "Bad=x\r\n", "not valid UTF-8"},
        {good + "Overlong=\xE0\x80\xAF\r\n", good + "Overlong=x\r\n", "not valid UTF-8"},
        {good + "Surrogate=\xED\xA0\x80\r\n", good + "Surrogate=x\r\n", "not valid UTF-8"},
        {good + "Beyond=\xF4\x90\x80\x80\r\n", good + "Beyond=x\r\n", "not valid UTF-8"},
        {good + "Nul=a\0b\r\n"s, good + "Nul=x\r\n", "NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.empty() ? std::string("good files") : c.expected);
        // Both go before each case, or a file from the case before would stand in for one meant to
        // be missing.
        fs::remove(root_ / "Lang" / "Portuguese.txt");
        fs::remove(root_ / "Lang" / "English.txt");
        if (!c.portuguese.empty())
            Write("Portuguese", c.portuguese);
        if (!c.english.empty())
            Write("English", c.english);
        const std::string report = Join(CheckLanguageFiles(root_.string()));
        // An empty expected text needs its own branch, because find("") succeeds in any report.
        if (c.expected.empty())
            EXPECT_EQ(report, "");
        else
            EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    }
}

TEST_F(BrokenLanguageFiles, RunPrintsTheProblemsAndFails) {
    // Only one file is written, so the absent English one is the fault.
    Write("Portuguese", GoodFile());
    std::ostringstream out;
    EXPECT_EQ(RunCheckLanguageFiles(root_.string(), out), 1);
    EXPECT_NE(out.str().find("English.txt: missing"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("problem(s) in the language files"), std::string::npos);
}

}  // namespace
