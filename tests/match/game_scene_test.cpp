// The game scene headless through the real director, router, panels, roulette, cars and camera:
// computer seats taking turns (the same seed plays the same match), a resumed match of four
// computer players near the end of the road played to its end, and a match killed in the middle
// of a turn leaving the last turn's save readable.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <filesystem>

#include "board_world/movement.h"
#include "board_world/world_builder.h"
#include "debug/autoplay/autoplay.h"
#include "match/ai_player_scene.h"
#include "match/game_scene.h"
#include "match/main_director.h"
#include "model/persistence/persistence_system.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "tests/assets_root.h"
#include "tests/child_ready.h"

namespace {

constexpr float kFrame = 0.1f;

class GameSceneTest : public testing_assets::AssetsRootTest {};

// A four-computer match played from `seed` in the game scene: the boxes the players stand on
// after `seconds`, and the turns ended after `longer` seconds (0: not played on).
struct Played {
    std::vector<int> boxes;
    int turns = 0;
};
Played Play(std::uint64_t seed, float seconds, float longer) {
    platform::Random::Seed(seed);
    platform::Engine engine;
    platform::InstallNullAudio(engine);
    game_scene::RegisterScenes();
    game_scene::StartComputerGame(4, {AiDecisions::AiLevel::Strong, AiDecisions::AiLevel::Random});
    platform::SceneManager::LoadScene(game_scene::kGameNewSceneName);
    engine.StepSeconds(seconds, kFrame);
    Main* main = Main::Get();
    Played played;
    for (const auto& p : main->GetGame()->Players)
        played.boxes.push_back(p->CurrentBox ? p->CurrentBox->ID : -1);
    // Every computer seat has its computer player, at its level, and every piece its car.
    EXPECT_EQ(main->world ? main->world->Players.size() : 0u, 4u);
    if (main->world) {
        for (PlayerController* piece : main->world->Players) {
            EXPECT_TRUE(piece->Avatar);
            auto* ai = piece->GetGameObject()->GetComponent<AiPlayer>();
            EXPECT_TRUE(ai);
            if (ai) {
                EXPECT_EQ(ai->level, main->GetAiLevel(piece->PlayerModel->ID));
            }
        }
    }
    if (longer > seconds)
        engine.StepSeconds(longer - seconds, kFrame);
    played.turns = main->turnsEnded;
    return played;
}

TEST_F(GameSceneTest, ComputerSeatsTakeTurnsThroughTheDirectorAndTheSameSeedPlaysTheSameMatch) {
    const Played first = Play(11, 25.0f, 60.0f);
    EXPECT_GE(first.turns, 2);
    EXPECT_TRUE(std::any_of(first.boxes.begin(), first.boxes.end(), [](int id) { return id > 1; }));
    EXPECT_EQ(Play(11, 25.0f, 0.0f).boxes, first.boxes);
}

TEST_F(GameSceneTest, AResumedMatchOfFourComputersNearTheEndIsPlayedToTheEndWithoutAnError) {
    platform::Engine engine;
    platform::InstallNullAudio(engine);
    game_scene::RegisterScenes();
    Main* main = Main::Get();
    ASSERT_TRUE(main && main->content);
    // A match saved when it was the third of the four players' turn, every piece a few boxes
    // before the end of the road.
    game_scene::StartComputerGame(4, {});
    auto board = BryBoard::LoadFromFile(platform::Resources::PathOf("board/board.json"));
    ASSERT_TRUE(board);
    // Box 196 is on the main road after the last fork, six boxes before the end.
    std::unique_ptr<BryGame> saved = std::move(main->game);
    for (const auto& p : saved->Players)
        p->CurrentBox = board->GetBox(196);
    ASSERT_TRUE(saved->Players[0]->CurrentBox);
    saved->PlayerPlayingIndex = 2;
    saved->CurrentPlayer = saved->Players[2].get();
    std::vector<std::string> roads(4, PersistenceSystem::kDefaultPath);
    main->ResumeGame(std::move(saved), roads);

    // The player whose turn comes next, at each save.
    std::vector<const BryPlayer*> order;
    const platform::Subscription started =
        main->OnGameSaved.Subscribe([&](bool) { order.push_back(main->GetGame()->CurrentPlayer); });
    bool ended = false;
    main->OnGameEnded.Subscribe([&ended] { ended = true; });
    platform::LogCapture log;
    platform::SceneManager::LoadScene(game_scene::kGameNewSceneName);
    for (int frame = 0; frame < 20000 && !ended; ++frame)
        engine.Frame(kFrame);
    EXPECT_TRUE(ended) << "stopped at " << main->currentStep;
    // The third played first, then the fourth, then the first.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], main->GetGame()->Players[3].get());
    EXPECT_EQ(order[1], main->GetGame()->Players[0].get());
    for (const auto& p : main->GetGame()->Players)
        EXPECT_TRUE(p->EndedGame) << p->Name;
    for (const platform::LogLine& line : log.Lines())
        EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
    main->OnGameSaved.Unsubscribe(started);
}

TEST_F(GameSceneTest, AMatchKilledInTheMiddleOfATurnLeavesTheLastTurnsSaveReadable) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("caminhos-kill-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ChildReady ready;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::PlayerPrefs::Open(dir.string());
        platform::Engine engine;
        platform::InstallNullAudio(engine);
        game_scene::RegisterScenes();
        game_scene::StartComputerGame(4, {});
        Main::Get()->OnGameSaved.Subscribe([&ready](bool written) {
            if (written)
                ready.Signal();
        });
        platform::SceneManager::LoadScene(game_scene::kGameNewSceneName);
        for (;;)
            engine.Frame(kFrame);
    }
    const bool saved = ready.Wait(60000);
    ::usleep(300 * 1000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(saved) << "the match never saved a turn";
    EXPECT_TRUE(WIFSIGNALED(status));

    std::string why;
    ASSERT_TRUE(platform::PlayerPrefs::OpenReadOnly(dir.string(), why)) << why;
    platform::Engine engine;
    auto content = GameScriptedContent::LoadFromFile(platform::Resources::PathOf("catalogue.json"));
    ASSERT_TRUE(content);
    const PersistenceSystem::LoadResult read = PersistenceSystem::Load(*content);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.game->Players.size(), 4u);
    EXPECT_EQ(read.pathsPlayers.size(), 4u);
    platform::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}

}  // namespace
