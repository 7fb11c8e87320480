#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/paths.h"

namespace {

using app::ParseCommandLine;

TEST(CommandLine, ReadsEveryOptionWithItsValue) {
    const auto result = ParseCommandLine({"--headless", "--frames", "100", "--seed=42", "--data-dir",
                                          "/tmp/d", "--assets", "/a", "--log-level", "warning"});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.options.headless);
    EXPECT_EQ(result.options.frames, 100);
    EXPECT_EQ(result.options.seed.value_or(0), 42u);
    EXPECT_EQ(result.options.dataDir, "/tmp/d");
    EXPECT_EQ(result.options.assetsDir, "/a");
    EXPECT_EQ(result.options.logLevel, "warning");
}

TEST(CommandLine, RefusesBadInputNamingTheOption) {
    const struct {
        std::vector<std::string> arguments;
        std::string errorPart;
    } cases[] = {
        {{"--fly"}, "unknown option '--fly'"},     {{"-x"}, "unknown option '-x'"},
        {{"--frames"}, "needs a value"},           {{"--frames", "0"}, "--frames"},
        {{"--frames", "12abc"}, "--frames"},       {{"--seed", "-1"}, "--seed"},
        {{"--log-level", "debug"}, "--log-level"}, {{"--headless=yes"}, "takes no value"},
    };
    for (const auto& c : cases) {
        const auto result = ParseCommandLine(c.arguments);
        EXPECT_FALSE(result.ok()) << c.arguments.front();
        EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
    }
}

TEST(CommandLine, UsageListsEveryOption) {
    const std::string usage = app::Usage();
    for (const char* name : {"--help", "--version", "--headless", "--frames", "--seed", "--data-dir",
                             "--assets", "--log-level"}) {
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
}

TEST(Paths, DataDirFollowsXdgThenHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string xdg = savedXdg ? savedXdg : "";
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(app::DefaultDataDir(), "/srv/data/caminhos");
    ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    ::setenv("HOME", "/home/ana", 1);
    EXPECT_EQ(app::DefaultDataDir(), "/home/ana/.local/share/caminhos");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(app::DefaultDataDir(), "/home/ana/.local/share/caminhos");
    if (savedXdg)
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
}

TEST(Paths, GivenAssetsDirWinsAndTheTreeIsFoundOtherwise) {
    EXPECT_EQ(app::FindAssetsDir("/given"), "/given");
    EXPECT_FALSE(app::FindAssetsDir("").empty());
}

}  // namespace
