// The debug tools on the game scene, built headless from the shipped assets: the game they act on
// is the one the world shows, a player moved by the console has its car put on the road of its
// box, and on a match of the director the console's money, forced spin, save and end go through
// the match.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board_world/board_authoring.h"
#include "board_world/board_scene.h"
#include "board_world/movement.h"
#include "board_world/world_builder.h"
#include "debug/autoplay/autoplay.h"
#include "debug/dev_tools/dev_tools.h"
#include "debug/dev_tools/match_hooks.h"
#include "match/canvas_ingame_manager.h"
#include "match/game_scene.h"
#include "match/main_director.h"
#include "match/roulette.h"
#include "model/persistence/persistence_system.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "tests/model/model_fixtures.h"

namespace {

using platform::SceneObject;

TEST(MatchHooks, TheConsoleMovesTheCarOntoTheRoadOfItsBox) {
    const std::string previous = platform::Resources::AssetsRoot();
    const char* dir = std::getenv("CAMINHOS_ASSETS");
    platform::Resources::SetAssetsRoot(dir ? dir : "assets");
    platform::LogCapture quiet;
    platform::Engine engine;
    ASSERT_TRUE(board_scene::BuildScene());
    BryGame game;
    game.AddPlayer(MakePlayer("Ana", 0));
    game.AddPlayer(MakePlayer("Bia", 1));
    auto* world = SceneObject::FindObjectOfType<WorldBuilder>();
    ASSERT_NE(world, nullptr);
    world->game = &game;
    engine.Frame();  // the world's cars stand on the first box

    debug::DevCommands commands(debug::MatchHooks());
    ASSERT_TRUE(commands.Hooks().game);
    EXPECT_EQ(commands.Hooks().game(), &game);

    // A box of a side road.
    auto* compound = SceneObject::FindObjectOfType<PathCompound>();
    ASSERT_NE(compound, nullptr);
    std::shared_ptr<BryBoardBox> box;
    Path* road = nullptr;
    for (const auto& candidate : game.GetBoard()->Boxes) {
        road = board_authoring::PathOfBox(*compound, candidate->ID);
        if (road && road != compound->MainPath() && candidate->BezierPointIndex > 0) {
            box = candidate;
            break;
        }
    }
    ASSERT_TRUE(box) << "the shipped board has side roads";
    EXPECT_EQ(board_authoring::PathOfBox(*compound, game.GetBoard()->FirstBoxID), compound->MainPath());
    EXPECT_EQ(board_authoring::PathOfBox(*compound, 99999), nullptr);

    const std::string id = std::to_string(box->ID);
    EXPECT_EQ(commands.Execute("move Bia " + id).size(), 1u) << "the car followed, nothing more to say";
    PlayerController* bia = world->GetPlayerController(game.Players[1].get());
    ASSERT_TRUE(bia && bia->Follower);
    EXPECT_EQ(bia->Follower->transformPath, road);
    EXPECT_EQ(bia->Follower->transformIndex, box->BezierPointIndex);
    const auto& points = road->PathResult->bezierPoints;
    const glm::vec3 halfway = glm::mix(points[static_cast<std::size_t>(box->BezierPointIndex)],
                                       points[static_cast<std::size_t>(box->BezierPointIndex) + 1], 0.5f);
    EXPECT_LT(glm::distance(bia->Follower->GetTransform().Position(), halfway), 0.01f);
    // Ana's car did not move.
    EXPECT_EQ(world->GetPlayerController(game.Players[0].get())->Follower->transformPath,
              compound->MainPath());

    // A car on its way keeps driving; the answer says so.
    ASSERT_TRUE(bia->avatarMover);
    bia->avatarMover->moving = true;
    const auto answer = commands.Execute("move Bia " + std::to_string(game.GetBoard()->FirstBoxID));
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[1], "the car of Bia is driving and stays on its way");
    EXPECT_EQ(bia->Follower->transformPath, road);
    platform::Resources::SetAssetsRoot(previous);
}

TEST(MatchHooks, OnAMatchTheConsoleGivesForcesSavesAndEndsItThroughTheDirector) {
    const std::string previous = platform::Resources::AssetsRoot();
    const char* dir = std::getenv("CAMINHOS_ASSETS");
    platform::Resources::SetAssetsRoot(dir ? dir : "assets");
    platform::Random::Seed(3);
    platform::Engine engine;
    platform::InstallNullAudio(engine);
    game_scene::RegisterScenes();
    game_scene::StartComputerGame(2, {});
    debug::EnableDevTools(debug::MatchHooks);
    platform::LogCapture log;
    platform::SceneManager::LoadScene(game_scene::kGameNewSceneName);
    engine.StepSeconds(3.0f, 0.1f);
    Main* main = Main::Existing();
    ASSERT_TRUE(main && main->GetGame());
    auto* tools = SceneObject::FindObjectOfType<debug::DevTools>();
    ASSERT_NE(tools, nullptr);
    BryGame& game = *main->GetGame();

    const float money = game.Players[1]->Money;
    tools->Submit("money 2 12345");
    EXPECT_EQ(game.Players[1]->Money, money + 12345.0f);
    tools->Submit("card 1 steal_small");
    EXPECT_EQ(game.Players[0]->Cards.back()->Name, "CARD_STEAL_SMALL_NAME");
    EXPECT_NE(tools->OverlayText().find("\nstep: " + main->currentStep + ", turn "), std::string::npos)
        << tools->OverlayText();

    PersistenceSystem::DeleteAllPrefs();
    tools->Submit("save");
    EXPECT_EQ(tools->Output().back(), "the game is saved");
    EXPECT_TRUE(PersistenceSystem::IsGameInProgress());

    // The next reading of the roulette, whoever spins, gives the forced number; the ones after it
    // are the wheel's again.
    ASSERT_TRUE(main->roulette);
    main->roulette->LastNumber = 0;
    tools->Submit("spin 9");
    std::vector<int> readings;
    for (int frame = 0; frame < 3000 && readings.size() < 2; ++frame) {
        const int before = main->roulette->LastNumber;
        engine.Frame(0.1f);
        if (main->roulette->LastNumber != before || (readings.empty() && main->roulette->LastNumber != 0))
            readings.push_back(main->roulette->LastNumber);
    }
    ASSERT_GE(readings.size(), 2u);
    EXPECT_EQ(readings.front(), 9);
    EXPECT_EQ(Roulette::ForcedNextNumber, 0);

    // The end: the turn under way plays to its end, and there the router is asked for the end of
    // the game, once.
    bool ended = false;
    main->OnGameEnded.Subscribe([&ended] { ended = true; });
    ASSERT_TRUE(main->MainUI);
    int endShown = 0;
    main->MainUI->ShowEndGameHook = [&](BryGame& shown) { endShown += &shown == &game ? 1 : 100; };
    tools->Submit("end");
    EXPECT_EQ(tools->Output().back(), "the end of the game follows when this turn ends");
    for (int frame = 0; frame < 600 && !ended; ++frame)
        engine.Frame(0.1f);
    EXPECT_TRUE(ended);
    EXPECT_EQ(endShown, 1);
    EXPECT_EQ(main->currentStep, "GameEnded");
    tools->Submit("end");
    EXPECT_EQ(tools->Output().back(), "the end of the game is on the screen");
    engine.StepSeconds(4.0f, 0.1f);  // nothing plays on after the end
    EXPECT_EQ(main->currentStep, "GameEnded");
    EXPECT_EQ(endShown, 1);
    for (const platform::LogLine& line : log.Lines())
        EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
    PersistenceSystem::DeleteAllPrefs();
    debug::DisableDevTools();
    platform::Resources::SetAssetsRoot(previous);
}

}  // namespace
