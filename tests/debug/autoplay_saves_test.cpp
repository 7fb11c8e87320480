// The autoplay's check of every turn's save: a run given a data directory whose store can't be
// used (so the saves stay in memory) fails, where a run kept in memory on purpose does not.
#include <gtest/gtest.h>

#include <cstdlib>

#include "debug/autoplay/autoplay.h"
#include "match/game_scene.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/resources.h"

namespace {

TEST(AutoplaySaves, ATurnKeptInMemoryFailsARunGivenADataDirectory) {
    const std::string previous = platform::Resources::AssetsRoot();
    const char* dir = std::getenv("CAMINHOS_ASSETS");
    platform::Resources::SetAssetsRoot(dir ? dir : "assets");
    platform::PlayerPrefs::Close();  // in memory, as after a data directory that can't be used
    for (const bool savesOnDisk : {true, false}) {
        platform::Engine engine;
        platform::InstallNullAudio(engine);
        game_scene::RegisterScenes();
        debug::AutoplayOptions options;
        options.players = 2;
        options.maxTurnsPerSeat = 1;
        options.savesOnDisk = savesOnDisk;
        const debug::AutoplayMatch match = debug::PlayAutoplayMatch(engine, options);
        bool inMemory = false;
        for (const std::string& error : match.errors)
            inMemory = inMemory || error.find("kept in memory only") != std::string::npos;
        EXPECT_EQ(inMemory, savesOnDisk) << (match.errors.empty() ? "no error" : match.errors.front());
        EXPECT_GT(match.turns, 0);
    }
    platform::Resources::SetAssetsRoot(previous);
}

}  // namespace
