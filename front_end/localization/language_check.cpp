/*
 * Gathers the faults of the language files into one list of text lines. Each file that can be read
 * first has its raw lines checked, and the same step fills its table through Language::ParseInto.
 * Only when all files have been read are the tables compared with the key lists, with the
 * numbering of the descriptions and with each other. A fault never stops the run, so one pass
 * shows them all, and the printing function turns an empty list into 0 and any other into 1.
 */
#include "front_end/localization/language_check.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "front_end/localization/language.h"
#include "model/content_check.h"
#include "platform/engine/file_io.h"
#include "platform/engine/log.h"

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// Each name serves both as the file name ("Lang/" + name + ".txt") and as the key of its table in
// CheckLanguageFiles().
const char* const kLanguages[] = {"Portuguese", "English"};

// The file's own problems: line endings, repeated keys, texts with "=", empty texts.
void CheckFileShape(const std::string& name, std::string_view text, Table& table,
                    std::vector<std::string>& out) {
    // Only the first bad byte is reported, and the line checks and the parse below still run on
    // the text.
    if (const auto bad = Language::FirstInvalidUtf8(text))
        out.push_back(name + ": not valid UTF-8 text (at byte " + std::to_string(*bad) + ")");
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++lineNumber;
        // The search gives npos only for a last piece with no line feed. A text of
        // "a=1\r\nb=2\r\n" has 10 bytes, so after its second line start is 10 and the loop ends
        // without counting an empty third line.
        std::size_t end = text.find('\n', start);
        const bool lastWithoutEnding = end == std::string_view::npos;
        if (lastWithoutEnding)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        const std::string where = name + ":" + std::to_string(lineNumber);
        // The missing ending is tested first so that a last line gets one message about its
        // ending, not two. In the other branch, the test for an empty line has to come before
        // back(), which needs at least one character.
        if (lastWithoutEnding)
            out.push_back(where + ": the last line has no CR LF ending");
        else if (line.empty() || line.back() != '\r')
            out.push_back(where + ": the line ends with a bare line feed, not CR LF");
        // The carriage return of the ending is taken off first, so the search below finds only
        // those within the line.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find('\r') != std::string_view::npos)
            out.push_back(where + ": a carriage return inside the line");
        // A line without "=" is passed over here without a message.
        const auto equals = line.find('=');
        if (equals != std::string_view::npos) {
            // In "Sum=1+1=2" the second "=" is found, as the table would keep only "1+1".
            if (line.find('=', equals + 1) != std::string_view::npos)
                out.push_back(where + ": the text holds a \"=\", and what follows it would be lost");
            const std::string key(line.substr(0, equals));
            // A text of nothing but spaces and tabs counts as empty. With "Key=" the substring
            // starts at the end of the line, which substr allows, and is empty too.
            if (line.substr(equals + 1).find_first_not_of(" \t") == std::string_view::npos)
                out.push_back(where + ": the key " + key + " has an empty text");
        }
        // For a last line without an ending this gives one past the size, which also ends the
        // loop.
        start = end + 1;
    }
    // Has to match the start of the line ParseInto logs for a repeated key. If the two differ, the
    // filter below drops the line and the repeated key goes unreported.
    constexpr std::string_view kDuplicate = "KEY DUPLICADA en el archivo de lenguaje";
    platform::LogCapture capture;
    // Does two jobs: it fills the table that CheckLanguageFiles() compares later, and its log
    // lines, caught by the capture set up just before, are how repeated keys are found.
    Language::ParseInto(text, table, name);
    for (const platform::LogLine& line : capture.Lines()) {
        if (line.text.starts_with(kDuplicate))
            out.push_back(name + ": the key " + line.text.substr(kDuplicate.size()) + " is there twice");
    }
}

}  // namespace

// Kept by hand: a key that new code looks up has to be added here, because one absent from both
// files makes no difference between them and so raises no problem there.
const std::vector<std::string>& CodeLanguageKeys() {
    static const std::vector<std::string> keys = {
        // The in-game router, the pre-action panel, the choice panels and the player data.
        "Insurance", "InsuranceBuyDesc", "Shares", "SharesBuyDesc", "Wedding", "Accept", "Choose Player",
        "Choose your House", "Choose your Profession", "Choose a Player", "Salary", "Taxes", "Owned",
        "Not Owned", "Buy", "Sell", "Children",
        // What money a box, a loan or a house really costs.
        "Insurance Covers", "Turned Loss", "Turned Gain", "Loan Statement", "Take Loan", "House Loans",
        "House Loans Rule",
        // The warning signs.
        "Debt", "Success", "CardAcquired", "CardUsed", "CardCountered", "Countered By", "Gift From",
        // The player data, the map and the end of the game.
        "House", "Profession", "Successes", "No Profession", "No House", "No Children", "Close", "Map",
        "Game Over", "Winner", "Back to Menu", "Turns", "Fortune Chart", "Ordinal 1", "Ordinal 2",
        "Ordinal 3", "Ordinal 4", "Rank Place",
        // The player set-up, the loading screen and the main menu's version line.
        "Add", "Loading", "About Version", "About Build",
        // The word of a press in the hints, with a mouse and on a touch screen.
        "PRESS_CLICK", "PRESS_CLICK_LOWER", "PRESS_TAP", "PRESS_TAP_LOWER",
        // The sign-in panel's messages.
        "logIn_title_error", "logIn_txt_error_s_401", "logIn_txt_error_s_403", "logIn_txt_error_s_406",
        "logIn_txt_error_s_409", "logIn_txt_error_s_500", "logIn_txt_error_s_503", "logIn_txt_error_r_400",
        "logIn_txt_error_r_409", "logIn_txt_error_r_500", "logIn_txt_error_g_300", "logIn_txt_error_g_510",
        "logIn_txt_error_unreachable", "Unknow Error", "Congratulations", "MailSended",
        "last_register_step_title", "last_register_step_text"};
    return keys;
}

// No prefix may be the start of another, or the count made by starts_with would mix the
// descriptions of the two.
const std::vector<std::string>& DescriptionVariantPrefixes() {
    static const std::vector<std::string> prefixes = {
        "GoodBox",    "BadBox",   "SuccessBox",       "HomeBox",       "AccidentBox",
        "PaymentBox", "TaxesBox", "VengeanceGrowBox", "FamilyGrowBox", "WeddingBox"};
    return prefixes;
}

std::vector<std::string> CheckLanguageFiles(const std::string& assetsDir) {
    std::vector<std::string> problems;
    const std::string keysFile = assetsDir + "/Lang/keys.txt";
    // Without a readable list the content's keys are taken as none, and the other checks still
    // run.
    const std::vector<std::string> contentKeys =
        ReadLanguageKeyList(keysFile, problems).value_or(std::vector<std::string>{});

    // Holds an entry only for a file that was read; tables[language] below creates it.
    std::map<std::string, Table> tables;
    for (const char* language : kLanguages) {
        const std::string path = assetsDir + "/Lang/" + language + ".txt";
        std::string error;
        const std::optional<std::string> text = platform::ReadTextFile(path, error);
        if (!text) {
            problems.push_back(path + ": missing or unreadable (" + error + ")");
            // Leaves the file without a table, so a missing file gives this one problem and not
            // one more for each key.
            continue;
        }
        CheckFileShape(path, *text, tables[language], problems);
    }
    for (const auto& [language, table] : tables) {
        const std::string path = assetsDir + "/Lang/" + language + ".txt";
        for (const std::string& key : contentKeys) {
            if (!table.count(key))
                problems.push_back(path + ": no text for " + key + " (used by the content, " + keysFile +
                                   ")");
        }
        for (const std::string& key : CodeLanguageKeys()) {
            if (!table.count(key))
                problems.push_back(path + ": no text for " + key + " (looked up by the game)");
        }
        // The panel counts the keys made of a prefix and "Desc" and draws a number up to that
        // count, so the variants must be numbered 1, 2, 3 ... with no gap and nothing else.
        for (const std::string& prefix : DescriptionVariantPrefixes()) {
            // With GoodBox1Desc, GoodBox2Desc and GoodBox4Desc the count is 3, which passes the
            // minimum, but the loop to 3 finds no GoodBox3Desc and reports it. A stray
            // "GoodBoxDesc" beside 1, 2 and 3 makes the count 4 and shows up as a missing
            // GoodBox4Desc.
            int count = 0;
            for (const auto& entry : table) {
                if (entry.first.starts_with(prefix) && entry.first.ends_with("Desc"))
                    ++count;
            }
            if (count < kMinimumDescriptionVariants) {
                problems.push_back(path + ": " + std::to_string(count) + " descriptions " + prefix +
                                   "<n>Desc, " + std::to_string(kMinimumDescriptionVariants) +
                                   " or more wanted");
            }
            for (int k = 1; k <= count; ++k) {
                const std::string key = prefix + std::to_string(k) + "Desc";
                if (!table.count(key))
                    problems.push_back(path + ": " + key + " is missing, yet " + std::to_string(count) +
                                       " keys start with " + prefix + " and end with Desc");
            }
        }
        // Both files hold the same keys.
        for (const auto& [otherLanguage, other] : tables) {
            // The outer loop takes each language in turn, so both directions are compared and the
            // message names the file that lacks the key. When only one file was read there is
            // nothing to compare.
            if (otherLanguage == language)
                continue;
            for (const auto& entry : table) {
                if (!other.count(entry.first))
                    problems.push_back(assetsDir + "/Lang/" + otherLanguage + ".txt: no text for " +
                                       entry.first + " (the " + language + " file has one)");
            }
        }
    }
    return problems;
}

int RunCheckLanguageFiles(const std::string& assetsDir, std::ostream& out) {
    const std::vector<std::string> problems = CheckLanguageFiles(assetsDir);
    for (const std::string& line : problems)
        out << line << "\n";
    if (!problems.empty()) {
        out << problems.size() << " problem(s) in the language files\n";
        return 1;
    }
    // The languages are written out in this text, so a change to kLanguages has to be made here
    // too.
    out << "ok: language files Portuguese and English, every key the content and the game use in both\n";
    return 0;
}
