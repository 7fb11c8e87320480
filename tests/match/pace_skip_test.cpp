// The pace of a match and the skip of its animations, in the real game scene, headless: a seeded
// match of computer seats files the same turns (the same saves, the cars on the same points of the
// same roads) at the normal and the fast pace, and when every animation is skipped as soon as it
// starts; a press that no control takes (or Space) skips what plays, a press on a control does not,
// and nothing is skipped while the options pause the match.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "board_world/camera_controller.h"
#include "board_world/movement.h"
#include "board_world/world_builder.h"
#include "front_end/common/game_settings.h"
#include "match/canvas_ingame_manager.h"
#include "match/game_scene.h"
#include "match/main_director.h"
#include "match/transitions.h"
#include "model/persistence/persistence_system.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "tests/assets_root.h"

namespace {

constexpr float kFrame = 0.1f;

class PaceSkipTest : public testing_assets::AssetsRootTest {
  protected:
    void TearDown() override {
        GameSettings::SetRunPace(std::nullopt);
        platform::Time::SetTimeScale(1.0f);
        AssetsRootTest::TearDown();
    }
};

// What a turn left behind: the save, and where each car stands.
struct TurnFiled {
    std::string save;
    std::vector<std::string> roads;
    std::vector<int> points;
    std::vector<glm::vec3> places;
};

struct Played {
    std::vector<TurnFiled> turns;
    int skips = 0;
    double seconds = 0.0;
};

// `turns` turns of a seeded three-computer match, at a pace, skipping (between frames) whatever
// plays when `skipAll`.
Played PlayTurns(bool fast, bool skipAll, int turns) {
    GameSettings::SetRunPace(fast);
    platform::Random::Seed(11);
    platform::Engine engine;
    platform::InstallNullAudio(engine);
    game_scene::RegisterScenes();
    game_scene::StartComputerGame(3, {AiDecisions::AiLevel::Strong, AiDecisions::AiLevel::Random}, 77, 0);
    Main* main = Main::Get();
    Played run;
    const platform::Subscription filed = main->OnEndTurn.Subscribe([&run, main] {
        TurnFiled turn;
        turn.save = platform::PlayerPrefs::GetString(PersistenceSystem::kGameKey);
        for (const PlayerController* car : main->world->Players) {
            turn.roads.push_back(car->Follower->transformPath ? car->Follower->transformPath->Name() : "");
            turn.points.push_back(car->Follower->transformIndex);
            turn.places.push_back(car->Follower->GetTransform().Position());
        }
        run.turns.push_back(turn);
    });
    platform::SceneManager::LoadScene(game_scene::kGameNewSceneName);
    const double start = platform::Time::TimeSinceStart();
    for (int frame = 0; frame < 20000 && static_cast<int>(run.turns.size()) < turns; ++frame) {
        engine.Frame(kFrame);
        // A second ask in the frame of a skip answers true without skipping again.
        if (skipAll && main->SkipUnderway()) {
            ++run.skips;
            EXPECT_TRUE(main->SkipUnderway());
        }
    }
    run.seconds = platform::Time::TimeSinceStart() - start;
    main->OnEndTurn.Unsubscribe(filed);
    return run;
}

TEST_F(PaceSkipTest, TheFastPaceAndSkippedAnimationsFileTheSameTurnsAsTheNormalPace) {
    constexpr int kTurns = 9;
    const Played normal = PlayTurns(false, false, kTurns);
    ASSERT_EQ(normal.turns.size(), static_cast<std::size_t>(kTurns));
    struct Case {
        const char* name;
        bool fast;
        bool skipAll;
    };
    for (const Case& c : {Case{"fast", true, false}, Case{"normal, all skipped", false, true},
                          Case{"fast, all skipped", true, true}}) {
        SCOPED_TRACE(c.name);
        const Played run = PlayTurns(c.fast, c.skipAll, kTurns);
        ASSERT_EQ(run.turns.size(), normal.turns.size());
        for (std::size_t t = 0; t < normal.turns.size(); ++t) {
            SCOPED_TRACE("turn " + std::to_string(t + 1));
            EXPECT_EQ(run.turns[t].save, normal.turns[t].save);
            EXPECT_EQ(run.turns[t].roads, normal.turns[t].roads);
            EXPECT_EQ(run.turns[t].points, normal.turns[t].points);
        }
        EXPECT_LT(run.seconds, normal.seconds);
        if (c.skipAll) {
            // The intro, and each turn's card, glide and drive at least.
            EXPECT_GT(run.skips, 3 * kTurns);
        }
    }
    // A skipped drive ends where the drive ends when it plays out, to the place on the road.
    const Played skipped = PlayTurns(false, true, kTurns);
    for (std::size_t t = 0; t < normal.turns.size(); ++t)
        for (std::size_t car = 0; car < normal.turns[t].places.size(); ++car)
            EXPECT_LT(glm::distance(skipped.turns[t].places[car], normal.turns[t].places[car]), 1e-3f)
                << "turn " << t + 1 << ", car " << car;
}

// At the fast pace a computer player's whole turn, from its your-turn card to the next one's,
// fits in three seconds of play, whatever it holds: a fork it drives on through, a wedding's or a
// birth's spin at the roulette, a card, a house. The seconds are the match's own clock, at the
// frames of a window; each turn says what it was made of in its log line.
TEST_F(PaceSkipTest, AtTheFastPaceEveryKindOfComputerTurnFitsInThreeSeconds) {
    constexpr float kWindowFrame = 1.0f / 30.0f;
    constexpr int kTurns = 48;
    GameSettings::SetRunPace(true);
    platform::Random::Seed(5);
    platform::LogCapture log;
    platform::Engine engine;
    platform::InstallNullAudio(engine);
    game_scene::RegisterScenes();
    game_scene::StartComputerGame(4, {AiDecisions::AiLevel::Strong, AiDecisions::AiLevel::Random}, 31, 0);
    Main* main = Main::Get();
    struct Turn {
        double seconds;
        std::string made;
    };
    std::vector<Turn> turns;
    double lastEnd = -1.0;
    const platform::Subscription filed = main->OnEndTurn.Subscribe([&] {
        const double now = platform::Time::TimeSinceStart();
        std::string made;
        for (const platform::LogLine& line : log.Lines())
            if (line.text.find(" ends (") != std::string::npos)
                made = line.text;
        log.Clear();
        // The first turn also holds the intro: it is not counted.
        if (lastEnd >= 0.0)
            turns.push_back({now - lastEnd, made});
        lastEnd = now;
    });
    platform::SceneManager::LoadScene(game_scene::kGameNewSceneName);
    for (int frame = 0; frame < 40000 && static_cast<int>(turns.size()) < kTurns; ++frame)
        engine.Frame(kWindowFrame);
    main->OnEndTurn.Unsubscribe(filed);
    ASSERT_EQ(turns.size(), static_cast<std::size_t>(kTurns));
    std::map<std::string, int> kinds;
    for (const Turn& turn : turns) {
        EXPECT_LE(turn.seconds, 3.0) << turn.made;
        for (const char* kind : {"drive on", "spin", "card", "box Home"})
            if (turn.made.find(kind) != std::string::npos)
                ++kinds[kind];
    }
    // The match holds every kind, so none of them passes unseen.
    for (const char* kind : {"drive on", "spin", "card", "box Home"})
        EXPECT_GT(kinds[kind], 0) << kind;
}

// The screen point of the middle of a control.
glm::vec2 MiddleOf(const platform::SceneObject* object) {
    return platform::ui::MiddleOf(object);
}

void Press(platform::Engine& engine, glm::vec2 at) {
    platform::Input::PointerMove(at);
    platform::Input::PointerDown(at);
    engine.Frame(kFrame);
    platform::Input::PointerUp(at);
}

TEST_F(PaceSkipTest, APressOnTheBoardOrSpaceSkipsWhatPlaysAndAPressOnAControlOrThePauseDoesNot) {
    platform::Random::Seed(5);
    platform::Engine engine;
    platform::InstallNullAudio(engine);
    platform::Input::SetScreenSize({1920, 1080});
    game_scene::RegisterScenes();
    game_scene::StartNewGame({{"Ana", false}, {"Bia", false}});
    platform::SceneManager::LoadScene(game_scene::kGameNewSceneName);
    Main* main = Main::Existing();
    ASSERT_TRUE(main);
    engine.StepSeconds(1.5f, kFrame);
    ASSERT_TRUE(main->cam && main->cam->IntroPlaying());
    // A press on the board ends the intro at once.
    const glm::vec2 board(960.0f, 700.0f);
    Press(engine, board);
    EXPECT_FALSE(main->cam->IntroPlaying());

    // Waits for the car's drive; the options button is there to press meanwhile.
    auto driving = [main] {
        return main->CurrentPlayerController && main->CurrentPlayerController->IsMoving();
    };
    for (int i = 0; i < 400 && !driving(); ++i)
        engine.Frame(kFrame);
    ASSERT_TRUE(driving());
    CanvasIngameManager* router = CanvasIngameManager::Get();
    ASSERT_TRUE(router && router->OptionsButton);
    // A press on the options button opens the options, which pause the match: the drive goes on.
    Press(engine, MiddleOf(router->OptionsButton->GetGameObject()));
    engine.Frame(kFrame);
    EXPECT_EQ(platform::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(driving());
    EXPECT_FALSE(main->SkipUnderway());
    router->ShowOptions(false);
    engine.Frame(kFrame);
    ASSERT_TRUE(driving());
    // Space ends the drive; the box's card follows and a press on the board ends it too.
    platform::Input::KeyDown(platform::Key::Space);
    engine.Frame(kFrame);
    platform::Input::KeyUp(platform::Key::Space);
    EXPECT_FALSE(driving());
    TransitionsManager* cards = TransitionsManager::Get();
    ASSERT_TRUE(cards);
    auto cardPlaying = [cards] {
        for (const PanelTransitionBase* card : cards->Transitions)
            if (card->IsPlaying())
                return true;
        return false;
    };
    for (int i = 0; i < 10 && !cardPlaying(); ++i)
        engine.Frame(kFrame);
    ASSERT_TRUE(cardPlaying());
    Press(engine, board);
    EXPECT_FALSE(cardPlaying());
}

}  // namespace
