// The forced spin of the debug tools: the number set by a key or the console is what the next
// reading of the roulette gives, a spun wheel's or a computer's silent draw, and only that one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "debug/dev_tools/dev_tools.h"
#include "debug/dev_tools/match_hooks.h"
#include "front_end/sound/game_sounds.h"
#include "match/roulette.h"
#include "match/roulette_scene.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/input/input.h"

namespace {

class ForcedSpinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = platform::Resources::AssetsRoot();
        const char* dir = std::getenv("CAMINHOS_ASSETS");
        platform::Resources::SetAssetsRoot(dir ? dir : "assets");
        platform::InstallNullAudio(engine_);
        GameSounds::CreateSceneSoundSystem();
        roulette_ = roulette_scene::BuildRouletteView(nullptr).roulette;
        engine_.Frame();
    }
    void TearDown() override {
        Roulette::ForcedNextNumber = 0;
        debug::DisableDevTools();
        platform::Resources::SetAssetsRoot(previous_);
    }
    // A spin of the wheel to its report; the number reported.
    int Spin() {
        int reported = 0;
        roulette_->GetReadyToRunRoulette([&](int n) { reported = n; });
        roulette_->DiceRouletteForAi(false, [&](int n) { reported = n; });
        engine_.StepSeconds(7.0f);
        return reported;
    }

    platform::LogCapture quiet_;
    platform::Engine engine_;
    Roulette* roulette_ = nullptr;
    std::string previous_;
};

TEST_F(ForcedSpinTest, TheNextReadingGivesTheForcedNumberOnce) {
    const debug::DevToolsHooks hooks = debug::MatchHooks();
    ASSERT_TRUE(hooks.forceSpin);
    // Two spun wheels and two silent draws in a row; each of the four forced numbers is read once.
    for (int forced : {7, 1, 10, 4}) {
        hooks.forceSpin(forced);
        EXPECT_EQ(Spin(), forced);
        EXPECT_EQ(roulette_->LastNumber, forced);
        EXPECT_EQ(Roulette::ForcedNextNumber, 0) << "taken";
        // The next spin reads the wheel again.
        const int next = Spin();
        EXPECT_EQ(next, Roulette::NumberFor(roulette_->roulette->GetTransform().LocalEulerAngles().y,
                                            roulette_->pinYRotation));
    }
    // A silent draw: the forced number, then the random draws as they would have been.
    platform::Random::Seed(5);
    roulette_->DiceRouletteForAi(true, nullptr);
    const int first = roulette_->LastNumber;
    roulette_->DiceRouletteForAi(true, nullptr);
    const int second = roulette_->LastNumber;
    platform::Random::Seed(5);
    hooks.forceSpin(first == 9 ? 2 : 9);
    roulette_->DiceRouletteForAi(true, nullptr);
    EXPECT_EQ(roulette_->LastNumber, first == 9 ? 2 : 9);
    roulette_->DiceRouletteForAi(true, nullptr);
    EXPECT_EQ(roulette_->LastNumber, second);
}

TEST_F(ForcedSpinTest, TheDigitKeysOfTheGameSceneForceTheRoulette) {
    platform::SceneManager::Register("game", 4, [] {});
    debug::EnableDevTools(debug::MatchHooks);
    platform::SceneManager::LoadScene(4);
    engine_.Frame();
    roulette_ = roulette_scene::BuildRouletteView(nullptr).roulette;
    platform::Input::KeyDown(platform::KeyFromChar('0'));
    engine_.Frame();
    platform::Input::KeyUp(platform::KeyFromChar('0'));
    EXPECT_EQ(Roulette::ForcedNextNumber, 10);
    EXPECT_EQ(Spin(), 10);
}

}  // namespace
