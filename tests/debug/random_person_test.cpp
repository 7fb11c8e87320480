// The random person at three tables (one person with a beginner and an expert computer, two
// people and a computer, four people), headless in the real game scene: for a few seeds each, the
// first turns of a match are played with presses through the pointer input, left and resumed from
// its save once, and no match may stall, offer a person's control to a computer seat, show a rank
// that is no place at the table, put a resumed car anywhere but on its box, log an error or leave
// a save that does not read back. (The long run, 50 whole matches a table, is `caminhos --headless
// --autoplay 50 --new-game ...`.)
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "debug/autoplay/autoplay.h"
#include "debug/autoplay/random_person.h"
#include "match/game_scene.h"
#include "model/persistence/persistence_system.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/input/input.h"
#include "tests/assets_root.h"
#include "tests/brief.h"

namespace {

// Turns of each short match, and its seeds (the first only in a brief run, tests/brief.h).
constexpr int kTurns = 10;
constexpr std::uint64_t kSeeds[] = {3, 4};

class RandomPersonTest : public testing_assets::AssetsRootTest {
  protected:
    void TearDown() override {
        PersistenceSystem::DeleteAllPrefs();
        AssetsRootTest::TearDown();
    }

    // Plays the seeded short matches of a table and returns what failed, one line a match.
    std::string Play(const std::string& table) {
        std::vector<game_scene::Seat> seats;
        std::string error;
        EXPECT_TRUE(game_scene::ParseSeats(table, seats, error)) << error;
        std::ostringstream failures;
        for (std::uint64_t seed : testing_brief::Rows(kSeeds, 1)) {
            platform::Random::Seed(seed);
            platform::Engine engine;
            platform::InstallNullAudio(engine);
            platform::Input::SetScreenSize({1920, 1080});
            game_scene::RegisterScenes();
            debug::AutoplayOptions options;
            options.seats = seats;
            options.personSeed = seed;
            options.stopAfterTurns = kTurns;
            // Left and resumed once every seat has played twice, as the command line does.
            options.resumeAfterTurns = 2 * static_cast<int>(seats.size());
            debug::RandomPerson person(seed);
            const debug::AutoplayMatch match = debug::PlayAutoplayMatch(engine, options, &person);
            EXPECT_GT(match.presses, 0) << table << ", seed " << seed;
            if (!match.Passed()) {
                failures << "seed " << seed << ", " << match.turns << " turns:";
                for (const std::string& e : match.errors)
                    failures << "\n  " << e;
                failures << "\n";
            }
        }
        return failures.str();
    }
};

TEST_F(RandomPersonTest, OnePersonAndABeginnerAndAnExpertComputer) {
    EXPECT_EQ(Play("Ana:human,Bia:cpu,Caio:cpu-strong"), "");
}

TEST_F(RandomPersonTest, TwoPeopleAndAComputer) {
    EXPECT_EQ(Play("Ana:human,Bia:human,Caio:cpu"), "");
}

TEST_F(RandomPersonTest, FourPeople) {
    EXPECT_EQ(Play("Ana:human,Bia:human,Caio:human,Davi:human"), "");
}

}  // namespace
