// The manual page's text: what the option table holds reaches roff as plain text, never as a
// request or an escape.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "app/command_line.h"
#include "app/man_page.h"
#include "front_end/common/version_tracker_from_file.h"
#include "platform/engine/file_io.h"

namespace {

TEST(ManPage, TextIsEscapedForRoff) {
    const struct {
        const char* text;
        const char* roff;
    } cases[] = {
        {"--data-dir", "\\-\\-data\\-dir"},
        {"C:\\games", "C:\\egames"},
        {".hidden", "\\&.hidden"},
        {"'quoted", "\\&'quoted"},
        {"first\n.second", "first\n\\&.second"},
        {"e.g. it's", "e.g. it's"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::RoffText(c.text), c.roff) << c.text;
}

TEST(ManPage, EveryOptionIsAnEntryAndEveryRequestIsTheLayoutsOwn) {
    const std::string page = app::ManPage();
    std::set<std::string> entries;
    std::istringstream lines(page);
    std::string line, previous;
    const std::set<std::string> requests = {".TH", ".SH", ".TP", ".PP", ".B", ".BR"};
    while (std::getline(lines, line)) {
        if (!line.empty() && (line[0] == '.' || line[0] == '\'')) {
            EXPECT_TRUE(requests.count(line.substr(0, line.find(' ')))) << "an unexpected request: " << line;
        }
        if (previous == ".TP" && line.rfind("\\fB\\-\\-", 0) == 0)
            entries.insert(line.substr(3, line.find("\\fR") - 3));
        previous = line;
    }
    EXPECT_EQ(page.rfind(".TH CAMINHOS 6 \"\" \"" + app::RoffText(app::VersionText()) + "\"", 0), 0u);
    for (const auto& row : app::OptionTable())
        EXPECT_TRUE(entries.count(app::RoffText(row.name))) << row.name << " has no entry";
    EXPECT_EQ(entries.size(), app::OptionTable().size());
}

// The build reads the version from the assets' versions file; the running game (its menu and the
// remote configuration) reads the same file its own way. Both must come to the same version.
TEST(ManPage, VersionOfTheBuildIsTheOneTheGameReads) {
    const char* assets = std::getenv("CAMINHOS_ASSETS");
    ASSERT_TRUE(assets && *assets);
    std::string error;
    const auto text = platform::ReadTextFile(std::string(assets) + "/versions.txt", error);
    ASSERT_TRUE(text) << error;
    std::string bundle, build;
    ASSERT_TRUE(VersionTrackerFromFile::ParseVersions(*text, bundle, build));
    EXPECT_EQ(app::VersionText(), "caminhos " + bundle + " (build " + build + ")");
}

}  // namespace
