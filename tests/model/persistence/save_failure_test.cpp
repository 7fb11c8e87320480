#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "model/persistence/persistence_system.h"
#include "platform/engine/player_prefs.h"
#include "tests/platform/engine/small_file_system.h"

namespace {

namespace fs = std::filesystem;
using platform::PlayerPrefs;
using test_support::SmallFileSystem;

std::unique_ptr<BryGame> GameOf(const std::vector<std::string>& names) {
    auto game = std::make_unique<BryGame>();
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto p = std::make_shared<BryPlayer>();
        p->Name = names[i];
        p->ID = static_cast<int>(i);
        p->Money = 1000.0f * static_cast<float>(i + 1);
        game->Players.push_back(p);
    }
    game->SetCurrentPlayer(game->Players.front().get());
    return game;
}

PersistenceSystem::RoadNameOf Road(const std::string& name) {
    return [name](const BryPlayer&) { return name; };
}

// A save that can't be written whole reports it, and the previous save is still there, whole: its
// game text and every one of its player records.
TEST(SaveFailureTest, SaveOnAFullDiskFailsAndKeepsThePreviousSaveWhole) {
    const fs::path dir = fs::temp_directory_path() / ("caminhos-save-full-" + std::to_string(::getpid()));
    const std::string why = SmallFileSystem::Mount(dir, 1 << 20);
    if (!why.empty())
        GTEST_SKIP() << why;
    GameScriptedContent content;
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    ASSERT_TRUE(PersistenceSystem::Save(*GameOf({"Ana", "Bia"}), content, Road("Path1")));
    std::vector<std::string> before;
    for (const char* key : {"Game", "Player0", "Player1", "Player2", "Player3"})
        before.push_back(PlayerPrefs::GetString(key));

    const fs::path filler = SmallFileSystem::Fill(dir);
    // A game text too big for the room left, then small records that would fit on their own.
    EXPECT_FALSE(
        PersistenceSystem::Save(*GameOf({std::string(3 << 20, 'C'), "Duda", "Eva"}), content, Road("Path2")));
    EXPECT_FALSE(PersistenceSystem::Save(*GameOf({"Caio", "Duda", "Eva"}), content, Road("Path2")));
    PlayerPrefs::Close();
    fs::remove(filler);

    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    std::vector<std::string> after;
    for (const char* key : {"Game", "Player0", "Player1", "Player2", "Player3"})
        after.push_back(PlayerPrefs::GetString(key));
    EXPECT_EQ(after, before);
    PlayerPrefs::Close();
    SmallFileSystem::Unmount(dir);
    fs::remove_all(dir);
}

}  // namespace
