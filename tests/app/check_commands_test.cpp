// The content checks of the command line: what --check-board and --check-content print and the
// exit codes they give, on the shipped assets and on small board files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/check_commands.h"
#include "platform/engine/log.h"

namespace {

namespace fs = std::filesystem;

std::string Assets() {
    const char* dir = std::getenv("CAMINHOS_ASSETS");
    return dir ? dir : "assets";
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of this test process alone, removed afterwards.
class CheckCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("caminhos-check-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path file = dir_ / name;
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    int CheckBoard(const std::string& file, std::string& printed) {
        std::ostringstream out;
        const int code = app::CheckBoard(file, out);
        printed = out.str();
        return code;
    }
    // A copy of the shipped assets whose board is the given text.
    std::string AssetsWithBoard(const std::string& boardText) {
        const fs::path assets = dir_ / "assets";
        fs::copy(Assets(), assets, fs::copy_options::recursive);
        std::ofstream(assets / "board" / "board.json", std::ios::binary) << boardText;
        return assets.string();
    }

    fs::path dir_;
    platform::LogCapture capture_;
};

}  // namespace

TEST_F(CheckCommands, ShippedContentPasses) {
    const std::string file = Assets() + "/board/board.json";
    std::string printed;
    EXPECT_EQ(CheckBoard(file, printed), 0) << printed;
    EXPECT_EQ(printed.rfind("ok: " + file + ": a game can be played on it (", 0), 0u) << printed;
    EXPECT_EQ(printed.find("repaired"), std::string::npos) << printed;

    std::ostringstream content;
    EXPECT_EQ(app::CheckContent(Assets(), content), 0) << content.str();
    EXPECT_EQ(content.str().rfind("ok: board ", 0), 0u) << content.str();
}

// A board the loader mends is playable: the repair is printed and the board passes.
TEST_F(CheckCommands, RepairsArePrintedAndAPlayableBoardPasses) {
    const std::string file = Write("mended.json", R"({"FirstBoxID": 5, "Boxes": [
        {"ID": 1, "NextIDs": [2], "BoxType": "Hoem"},
        {"ID": 2, "NextIDs": [3, 5], "BoxType": "DirectionChoose"},
        {"ID": 3, "NextIDs": [4], "Money": "lots"},
        {"ID": 4, "BoxType": "GameOver"},
        {"ID": 5, "NextIDs": [6], "isPartOfABranch": true},
        {"ID": 6, "BoxType": "GameOverExtended", "isPartOfABranch": true}]})");
    std::string printed;
    EXPECT_EQ(CheckBoard(file, printed), 0) << printed;
    EXPECT_NE(
        printed.find(file +
                     ": repaired: box 1: \"BoxType\" \"Hoem\" is not a box type; the loader left it out\n"),
        std::string::npos)
        << printed;
    EXPECT_NE(printed.find(file + ": repaired: box 3: \"Money\" must be a whole number"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find(file + ": repaired: \"FirstBoxID\" 5 is replaced by the first box listed, box 1"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("ok: " + file + ": a game can be played on it (6 boxes, 1 forks)\n"),
              std::string::npos)
        << printed;
}

TEST_F(CheckCommands, BoardsThatCannotBePlayedOrReadFail) {
    std::string printed;
    // Loaded, but the fork is no direction box and the end is no GameOver box.
    const std::string unmarked = Write("unmarked.json", R"({"Boxes": [{"ID": 1, "NextIDs": [2, 3]},
        {"ID": 2, "NextIDs": [4]}, {"ID": 3, "NextIDs": [4]}, {"ID": 4}]})");
    EXPECT_EQ(CheckBoard(unmarked, printed), 1);
    EXPECT_NE(printed.find(unmarked + ": box 1 (Normal) has 2 ways on but is not a direction box\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find(unmarked + ": box 4 (Normal) ends the road but is not a GameOver"),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("ok: "), std::string::npos) << printed;

    const std::string broken = Write(
        "broken.json", R"({"Boxes": [{"ID": 1, "NextIDs": [2, 9]}, {"ID": 2, "BoxType": "GameOver"}]})");
    EXPECT_EQ(CheckBoard(broken, printed), 1);
    EXPECT_EQ(printed, broken + ": box 1 (Normal) leads to box 9, which is not on the board\n");

    EXPECT_EQ(CheckBoard((dir_ / "absent.json").string(), printed), 1);
    EXPECT_EQ(printed, (dir_ / "absent.json").string() + ": cannot open the board file\n");
}

// The shipped content is held to more: a board that needed a repair fails, and so does one on
// which no game can be played (the catalogue is then checked on its own).
TEST_F(CheckCommands, ShippedBoardMustNeedNoRepair) {
    std::string board = ReadText(fs::path(Assets()) / "board" / "board.json");
    const auto at = board.find("\"BoxType\": \"GameStart\"");
    ASSERT_NE(at, std::string::npos);
    std::string mended = board;
    mended.replace(at, 22, "\"BoxType\": \"GameStrat\"");
    std::ostringstream out;
    EXPECT_EQ(app::CheckContent(AssetsWithBoard(mended), out), 1);
    EXPECT_NE(out.str().find("board.json: repaired: box 1: \"BoxType\" \"GameStrat\" is not a box type"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("ok: board"), std::string::npos) << out.str();
}

TEST_F(CheckCommands, ShippedBoardMustBePlayable) {
    std::ostringstream out;
    EXPECT_EQ(app::CheckContent(AssetsWithBoard(R"({"Boxes": [{"ID": 1}]})"), out), 1);
    EXPECT_NE(out.str().find("board.json: box 1 (Normal) ends the road but is not a GameOver"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("ok: board"), std::string::npos) << out.str();
}

// A board a game could be played on is still refused when the 3D board cannot be laid out from it.
TEST_F(CheckCommands, ABoardTheRoadsCannotBeBuiltFromFails) {
    const std::string oneBoxBranch = Write("branch.json", R"({"Boxes": [{"ID": 1, "NextIDs": [2]},
        {"ID": 2, "NextIDs": [3, 10], "BoxType": "DirectionChoose"}, {"ID": 3, "NextIDs": [4]},
        {"ID": 4, "NextIDs": [5]}, {"ID": 5, "BoxType": "GameOver"},
        {"ID": 10, "NextIDs": [4], "isPartOfABranch": true}]})");
    std::string printed;
    platform::LogCapture log;
    EXPECT_EQ(CheckBoard(oneBoxBranch, printed), 1);
    // Said once, on the output; not a second time in the log.
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
    EXPECT_EQ(printed,
              oneBoxBranch +
                  ": the 3D board can't be laid out: the branch at box 10 rejoins the road after one "
                  "box; a branch needs two boxes or more\n");
}

TEST_F(CheckCommands, ContentNeedsALookForEveryBoxTypeOfTheBoard) {
    const fs::path assets = AssetsWithBoard(ReadText(fs::path(Assets()) / "board" / "board.json"));
    std::ofstream(assets / "board" / "road_side_colors.json", std::ios::binary)
        << R"({"RoadSideColors": [{"BoxType": "Normal", "Color": "#FFFFFF"}]})";
    std::ostringstream out;
    EXPECT_EQ(app::CheckContent(assets.string(), out), 1);
    EXPECT_NE(out.str().find("road side colours: box type Payment has 0 entries, not one"), std::string::npos)
        << out.str();
}
