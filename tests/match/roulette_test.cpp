// The roulette headless: the reading of the number and the pin's bend by table, a spin dragged
// with injected pointer events through to its report, weak drags and taps, the spin button, the
// computer's draws, the click and the number display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "front_end/common/game_settings.h"
#include "front_end/sound/game_sounds.h"
#include "match/roulette.h"
#include "match/roulette_scene.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"

namespace {

using platform::Input;

// The table pins the rule t = 360 - angle + bend. The number is the whole part of t / 36 plus 2,
// and 11 wraps round to 1. Angle 180 gives t = 180, so 5 + 2 = 7; angle 18 gives t = 342, so 9 + 2
// = 11, read as 1. A lower edge belongs to its sector, which is why 72 reads 10 and 72.5 already
// reads 9.
TEST(RouletteReading, NumbersByWheelAngleAndPinBendIncludingTheBoundaries) {
    struct Case {
        float angle;
        float bend;
        int number;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 2},      // 0 is taken as 360: t = 0
        {360.0f, 0.0f, 2},    // t = 0
        {0.01f, 0.0f, 1},     // t just under 360
        {18.0f, 0.0f, 1},     // t = 342
        {36.0f, 0.0f, 1},     // t = 324
        {36.01f, 0.0f, 10},   // t just under 324
        {72.0f, 0.0f, 10},    // t = 288
        {72.5f, 0.0f, 9},     // t = 287.5
        {180.0f, 0.0f, 7},    // t = 180
        {180.01f, 0.0f, 6},   // t just under 180
        {323.99f, 0.0f, 3},   // t just over 36
        {324.0f, 0.0f, 3},    // t = 36
        {324.01f, 0.0f, 2},   // t just under 36
        {350.0f, -13.0f, 1},  // t = -3: a bend that makes t negative reads 1
        {359.0f, -13.9f, 1},  // t = -12.9
        {350.0f, -10.0f, 2},  // t = 0
        {30.0f, 8.0f, 1},     // t = 338
        {40.0f, 8.0f, 1},     // t = 328: the bend holds the number of the sector just left
    };
    for (const Case& c : cases)
        EXPECT_EQ(Roulette::NumberFor(c.angle, c.bend), c.number)
            << "angle " << c.angle << " bend " << c.bend;
    // Zero is the one angle remapped here, to 360, so that t starts at 0 instead of 360; 17.5
    // comes back unchanged.
    EXPECT_EQ(Roulette::CalculateRouletteAngle(0.0f), 360.0f);
    EXPECT_EQ(Roulette::CalculateRouletteAngle(17.5f), 17.5f);
    // Every angle reads a number from 1 to 10, each over 36 degrees.
    std::map<int, int> hits;
    // Counting in whole tenths avoids the rounding error that would build up from adding 0.1
    // repeatedly. The 3600 samples must split into ten lots of 360; number 2 gets its last one
    // from angle 0, which counts as 360.
    for (int tenth = 0; tenth < 3600; ++tenth)
        ++hits[Roulette::NumberFor(tenth / 10.0f, 0.0f)];
    ASSERT_EQ(hits.size(), 10u);
    for (const auto& [number, count] : hits) {
        EXPECT_GE(number, 1);
        EXPECT_LE(number, 10);
        EXPECT_EQ(count, 360) << number;
    }
}

// With b as the angle within its 36-degree sector, a forward turn bends the pin by b + 2 while b
// is at most 12, so 47 gives b = 11 and a bend of 13. A backward turn mirrors this from b = 24 up,
// with -(2 + 36 - b): 30 gives -8. Between those stretches the bend is exactly 0. The 2 is the
// third argument passed in the loop.
TEST(RouletteReading, PinBendsWhileAPegPassesAndRestsBetween) {
    struct Case {
        float angle;
        float direction;
        float bend;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 2.0f},      // 360: b = 0
        {5.0f, 1.0f, 7.0f},      // b + 2
        {12.0f, 1.0f, 14.0f},    // the last bent degree
        {12.5f, 1.0f, 0.0f},     // at rest
        {47.0f, 1.0f, 13.0f},    // the next sector
        {30.0f, 1.0f, 0.0f},     //
        {23.9f, -1.0f, 0.0f},    // turning back: at rest until 24
        {24.0f, -1.0f, -14.0f},  // -(2 + 36 - 24)
        {30.0f, -1.0f, -8.0f},   //
        {35.5f, -1.0f, -2.5f},   //
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Roulette::PinBendFor(c.angle, c.direction, 2.0f), c.bend)
            << c.angle << " " << c.direction;
}

// Fixture with the whole roulette view on a headless engine and a null audio device that counts
// plays. Time passes only when a test calls Frame or StepSeconds, so the checks at given seconds
// do not depend on the machine's speed.
class RouletteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The assets root is shared beyond this fixture, so the old value is kept here and put
        // back in TearDown; otherwise later tests would load from this one's directory.
        previous_ = platform::Resources::AssetsRoot();
        const char* dir = std::getenv("CAMINHOS_ASSETS");
        platform::Resources::SetAssetsRoot(dir ? dir : "assets");
        // The audio device goes in before the sound system and the view are built, and one frame
        // runs before the test body starts.
        audio_ = &platform::InstallNullAudio(engine_);
        sound_ = GameSounds::CreateSceneSoundSystem();
        view_ = roulette_scene::BuildRouletteView(nullptr);
        roulette_ = view_.roulette;
        engine_.Frame();
    }
    void TearDown() override { platform::Resources::SetAssetsRoot(previous_); }

    glm::vec2 WheelOnScreen() const {
        return glm::vec2(roulette_->cam->WorldToScreenPoint(roulette_->roulette->GetTransform().Position()));
    }
    // Drags around the wheel clockwise on screen, `degrees` a frame, for `frames` frames, and
    // lets go while still moving.
    void Drag(float degreesPerFrame, int frames, float startDegrees = 0.0f) {
        const glm::vec2 centre = WheelOnScreen();
        auto at = [&](float degrees) {
            const float a = glm::radians(degrees);
            return centre + 250.0f * glm::vec2(std::sin(a), -std::cos(a));
        };
        float degrees = startDegrees;
        Input::PointerDown(at(degrees));
        // A frame after the press, and after every move below, lets the roulette see the drag as
        // separate steps rather than one jump.
        engine_.Frame();
        for (int i = 0; i < frames; ++i) {
            degrees += degreesPerFrame;
            Input::PointerMove(at(degrees));
            engine_.Frame();
        }
        // The release comes at the last position with no idle frame before it, so the wheel is let
        // go while the drag is still in motion.
        Input::PointerUp(at(degrees));
        engine_.Frame();
    }
    float WheelAngle() const { return roulette_->roulette->GetTransform().LocalEulerAngles().y; }

    // Declared first, so it is destroyed last, after the view. The raw pointers below are not
    // deleted by the fixture.
    platform::Engine engine_;
    platform::NullAudioDevice* audio_ = nullptr;
    SoundSystem* sound_ = nullptr;
    roulette_scene::RouletteView view_;
    Roulette* roulette_ = nullptr;
    std::string previous_;
};

// The steps add up to 4.8, 5.1, 6.4 and 6.7 seconds, on either side of the reading at 5 and the
// report at 6.5. Changing one step shifts every later check.
TEST_F(RouletteTest, ADragSpinsTheWheelAndTheNumberIsReadAtFiveAndReportedAtSixAndAHalfSeconds) {
    int reported = 0, calls = 0;
    roulette_->GetReadyToRunRoulette([&](int number) {
        reported = number;
        ++calls;
    });
    // This makes 120 degrees in 20 frames, against 15 degrees in 30 frames for the weak drag in
    // the next test.
    Drag(6.0f, 20);
    engine_.Frame();  // the push acts on the next physics step
    ASSERT_TRUE(roulette_->isMoving) << "a strong release counts";
    EXPECT_GT(roulette_->force, roulette_->minAngleForce);
    EXPECT_EQ(roulette_->rotateDirection, 1.0f) << "clockwise on screen";
    EXPECT_GT(roulette_->rouletteRigidBody->AngularVelocity().y, 1.0f);
    EXPECT_TRUE(roulette_->rouletteParticles->IsActiveSelf());

    engine_.StepSeconds(4.8f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(roulette_->panelRoulette->rouletteResult->IsActiveSelf());
    EXPECT_EQ(roulette_->rouletteRigidBody->AngularDrag(), 3.0f) << "slowed for its last second";
    EXPECT_FALSE(roulette_->rouletteParticles->IsActiveSelf());
    engine_.StepSeconds(0.3f);  // past 5 s: read and shown
    EXPECT_FALSE(roulette_->active);
    EXPECT_GE(roulette_->LastNumber, 1);
    EXPECT_LE(roulette_->LastNumber, 10);
    EXPECT_TRUE(roulette_->panelRoulette->rouletteResult->IsActiveSelf());
    // Recomputing from the current angle and pin bend matches the stored number only because the
    // wheel no longer turns after the reading.
    EXPECT_EQ(roulette_->LastNumber, Roulette::NumberFor(WheelAngle(), roulette_->pinYRotation))
        << "the wheel has stopped: what it shows is what was read";
    engine_.StepSeconds(1.3f);
    EXPECT_EQ(calls, 0);
    engine_.StepSeconds(0.3f);  // past 6.5 s
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reported, roulette_->LastNumber);
    EXPECT_FALSE(roulette_->panelRoulette->rouletteResult->IsActiveSelf());
    // Eight more seconds outlast a full spin and report, so a second report would show up in the
    // count.
    engine_.StepSeconds(8.0f);
    EXPECT_EQ(calls, 1) << "reported once";
}

TEST_F(RouletteTest, AWeakDragOrATapGivesNoResultAndTheNextTouchStopsTheWheel) {
    int calls = 0;
    roulette_->GetReadyToRunRoulette([&](int) { ++calls; });
    Drag(0.5f, 30);
    EXPECT_FALSE(roulette_->isMoving) << "a drag of a few degrees a frame is too weak";
    EXPECT_LE(roulette_->force, roulette_->minAngleForce);

    // A strong drag that is not let go, then a tap let go in the frame it began.
    Drag(6.0f, 20);
    ASSERT_TRUE(roulette_->isMoving);
    // Arming again while the first spin's report is still due must not cancel that report. Both
    // callbacks add to the same count, so the 1 expected at the end means one report in total.
    roulette_->GetReadyToRunRoulette([&](int) { ++calls; });  // armed again, the wheel still turning
    const glm::vec2 centre = WheelOnScreen();
    Input::PointerDown(centre + glm::vec2(0.0f, -250.0f));
    // Press and release are both sent before the next frame, so the roulette meets them together,
    // with no movement between them.
    Input::PointerUp(centre + glm::vec2(0.0f, -250.0f));
    engine_.Frame();
    EXPECT_FALSE(roulette_->isMoving) << "a tap is not a spin";
    EXPECT_NEAR(roulette_->rouletteRigidBody->AngularVelocity().y, 0.0f, 1e-3f) << "a touch stops the wheel";
    engine_.StepSeconds(7.0f);
    EXPECT_EQ(calls, 1) << "only the first (counted) spin reported, to the callback armed last";
}

// The same arming serves both drags: the one made for the computer player is ignored without using
// it up. The flag is captured by reference, so changing it takes effect without setting the
// callback again.
TEST_F(RouletteTest, TouchesDoNothingForAComputerPlayerOrWhileASpinRuns) {
    bool human = false;
    roulette_->CurrentPlayerIsHuman = [&] { return human; };
    roulette_->GetReadyToRunRoulette([](int) {});
    const float before = WheelAngle();
    Drag(6.0f, 20);
    EXPECT_FALSE(roulette_->isMoving);
    EXPECT_FLOAT_EQ(WheelAngle(), before);
    human = true;
    Drag(6.0f, 20);
    ASSERT_TRUE(roulette_->isMoving);
    const glm::vec3 spinning = roulette_->rouletteRigidBody->AngularVelocity();
    Input::PointerDown(WheelOnScreen() + glm::vec2(0.0f, -250.0f));
    engine_.Frame();
    // Half the earlier speed leaves room for the normal slowing during one frame, while a wheel
    // stopped by the touch would be near zero.
    EXPECT_GT(roulette_->rouletteRigidBody->AngularVelocity().y, 0.5f * spinning.y)
        << "not stopped by a touch";
}

// Walks through the states in order: not armed, armed, spinning at 1 s, read but not reported at
// 5.5 s, reported by 7.5 s. TrySpin succeeds only in the armed one, and arming again after the
// report makes a spin possible once more.
TEST_F(RouletteTest, TheSpinButtonCannotStartASecondSpin) {
    int calls = 0;
    EXPECT_FALSE(roulette_->TrySpin([&](int) { ++calls; })) << "not armed";
    roulette_->GetReadyToRunRoulette([&](int) { ++calls; });
    EXPECT_TRUE(roulette_->TrySpin([&](int) { ++calls; }));
    engine_.StepSeconds(1.0f);
    EXPECT_FALSE(roulette_->TrySpin([&](int) { ++calls; })) << "a spin runs";
    engine_.StepSeconds(4.5f);
    EXPECT_FALSE(roulette_->TrySpin([&](int) { ++calls; })) << "read, not yet armed again";
    engine_.StepSeconds(2.0f);
    EXPECT_EQ(calls, 1);
    roulette_->GetReadyToRunRoulette([&](int) { ++calls; });
    EXPECT_TRUE(roulette_->CanSpin());
}

TEST_F(RouletteTest, TheComputerSpinsVisiblyOrDrawsSilentlyAndUniformly) {
    int number = 0;
    roulette_->GetReadyToRunRoulette([&](int n) { number = n; });
    roulette_->DiceRouletteForAi(false, [&](int n) { number = n; });
    EXPECT_TRUE(roulette_->isMoving);
    EXPECT_FALSE(roulette_->rouletteParticles->IsActiveSelf()) << "no sparkles for the automatic spin";
    engine_.StepSeconds(6.6f);
    EXPECT_EQ(number, roulette_->LastNumber);
    // The variable starts at 0, which is no valid number, so this also shows that the callback
    // ran.
    EXPECT_GE(number, 1);

    // Silent: the number at once, nothing else.
    roulette_->rouletteRigidBody->SetAngularVelocity(glm::vec3(0.0f));
    const float angle = WheelAngle();
    int called = 0;
    std::map<int, int> counts;
    for (int i = 0; i < 10000; ++i) {
        // A silent draw does not call its callback, so the result has to be taken from LastNumber
        // straight after the call.
        roulette_->DiceRouletteForAi(true, [&](int) { ++called; });
        ++counts[roulette_->LastNumber];
    }
    engine_.StepSeconds(7.0f);
    EXPECT_EQ(called, 0);
    EXPECT_FLOAT_EQ(WheelAngle(), angle);
    EXPECT_FALSE(roulette_->panelRoulette->rouletteResult->IsActiveSelf());
    ASSERT_EQ(counts.size(), 10u);
    for (const auto& [n, count] : counts) {
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 10);
        // With 10000 draws the expected count is 1000 and the standard deviation is 30, so the
        // margin of 150 is five deviations and a fair draw practically never fails.
        EXPECT_NEAR(count, 1000, 150) << n;
    }
}

// A number known before the spin (a computer's draw, the debug tools' forced one) is where the
// automatic spin stops: the pin shows the number the game reads, whatever the wheel's start, and
// keeps showing it as the wheel comes to rest; a spin after a spin turns as freely as the first.
// At the fast pace the spin is shorter, a computer's shortest; each is reported after its wait and
// the time its number is shown.
TEST_F(RouletteTest, AnAutomaticSpinWithAKnownNumberStopsOnIt) {
    struct Case {
        const char* name;
        bool fast;
        bool computer;
        float wait;
        float result;
    };
    const Case cases[] = {
        {"normal pace", false, false, roulette_->waitTime, roulette_->resultTime},
        {"normal pace, a computer", false, true, roulette_->waitTime, roulette_->resultTime},
        {"fast pace, a forced number", true, false, roulette_->fastAimedWaitTime, roulette_->fastResultTime},
        {"fast pace, a computer", true, true, roulette_->fastComputerWaitTime,
         roulette_->fastComputerResultTime},
    };
    for (const Case& c : cases) {
        GameSettings::SetRunPace(c.fast);
        // The game's frames, then the long frames of a match played without a window.
        for (const float frame : {1.0f / 60.0f, 0.1f}) {
            auto step = [&](float seconds) {
                for (float t = 0.0f; t < seconds - 1e-4f; t += frame)
                    engine_.Frame(frame);
            };
            for (int n = 1; n <= 10; ++n) {
                SCOPED_TRACE(std::string(c.name) + ", number " + std::to_string(n) + ", frames of " +
                             std::to_string(frame) + " s");
                int reported = 0;
                Roulette::ForcedNextNumber = n;
                roulette_->GetReadyToRunRoulette([](int) {});
                if (c.computer)
                    roulette_->DiceRouletteForAi(false, [&](int r) { reported = r; });
                else
                    roulette_->DiceRouletteDebug([&](int r) { reported = r; });
                step(c.wait - 0.15f);
                EXPECT_TRUE(roulette_->isMoving);
                // Where the wheel is as the number is read, and once it has stopped.
                step(0.25f);
                const int read = Roulette::NumberFor(WheelAngle(), roulette_->pinYRotation);
                step(c.result - 0.3f);
                EXPECT_EQ(reported, 0) << "reported before its number was shown";
                step(0.45f);
                EXPECT_EQ(reported, n);
                step(3.0f);
                EXPECT_EQ(read, n) << "the pin shows the number read";
                EXPECT_EQ(Roulette::NumberFor(WheelAngle(), roulette_->pinYRotation), n)
                    << "the wheel rests on the number read";
                EXPECT_LT(glm::length(roulette_->rouletteRigidBody->AngularVelocity()), 0.05f);
            }
        }
    }
    GameSettings::SetRunPace(std::nullopt);
}

// Turning the wheel by hand sets the bend exactly. A click belongs to the change from bent to
// resting: 5 bends, 20 rests and clicks, 25 still rests and stays quiet, 40 bends again, 50 rests
// and clicks a second time.
TEST_F(RouletteTest, ThePinClicksOnceEachTimeItFallsBackAndNotWithSoundOff) {
    roulette_->GetReadyToRunRoulette([](int) {});
    auto turnTo = [&](float degrees) {
        roulette_->roulette->GetTransform().SetLocalEulerAngles({0.0f, degrees, 0.0f});
        engine_.Frame();
    };
    auto clicks = [&] { return audio_->PlayCount(SoundNames::RouletteClick); };
    turnTo(5.0f);
    EXPECT_FLOAT_EQ(roulette_->pinYRotation, 7.0f);
    EXPECT_NEAR(roulette_->pin->GetTransform().LocalEulerAngles().y, 360.0f - 14.0f, 1e-3f)
        << "bent by -2 x 7";
    // Cleared while the pin is bent, so the counts below start with its first fall back.
    audio_->ResetCounts();
    turnTo(20.0f);
    turnTo(25.0f);
    EXPECT_EQ(clicks(), 1);
    turnTo(40.0f);
    turnTo(50.0f);
    EXPECT_EQ(clicks(), 2);
    // The volume may vary between 0.4 and 0.7; the small slack covers float rounding.
    for (const auto& play : audio_->Plays()) {
        EXPECT_GE(play.volume, 0.4f - 1e-4f);
        EXPECT_LE(play.volume, 0.7f + 1e-4f);
    }
    // The pin still bends at 75 and falls back at 90, but the play count stays at 2: the setting
    // silences the click and leaves the movement alone.
    sound_->SoundOn = false;
    turnTo(75.0f);
    turnTo(90.0f);
    EXPECT_EQ(clicks(), 2);
    EXPECT_FALSE(roulette_->s);
    EXPECT_FLOAT_EQ(roulette_->pinYRotation, 0.0f);
}

// Ties the painted wheel to the reading rule, so changing the sector order or NumberFor alone
// fails here. At a = 1 the pin lies at 359 degrees in the wheel's own frame, sector 9, and the
// reading is 1.
TEST_F(RouletteTest, TheSectorUnderThePinCarriesTheNumberRead) {
    // The pin points at the wheel from the world's +Z; the painted sector under it, found from the
    // wheel's own turn, must be the number the reading gives, at any angle.
    for (float a = 1.0f; a < 360.0f; a += 7.3f) {
        roulette_->roulette->GetTransform().SetLocalEulerAngles({0.0f, a, 0.0f});
        // The inverse rotation takes the pin's fixed world direction into the wheel's frame, where
        // the sectors do not move.
        const glm::vec3 towardsPin =
            glm::inverse(roulette_->roulette->GetTransform().Rotation()) * glm::vec3(0.0f, 0.0f, 1.0f);
        float local = glm::degrees(std::atan2(towardsPin.x, towardsPin.z));
        if (local < 0.0f)
            local += 360.0f;
        // The remainder keeps the index in range if rounding brings the angle to exactly 360.
        const int sector = static_cast<int>(local / 36.0f) % 10;
        EXPECT_EQ(roulette_scene::WheelNumberOfSector(sector), Roulette::NumberFor(a, 0.0f)) << a;
    }
}

// No frame runs in this test, so the objects, animator flags and sounds must change within the
// calls themselves. Hiding has to clear the flag for ten before the 7 is shown.
TEST_F(RouletteTest, TenHasItsOwnDisplayAnimationAndSound) {
    PanelRoulette* panel = view_.panel;
    panel->ShowDiff(nullptr);
    panel->ShowNumberAnimation(10);
    EXPECT_TRUE(panel->number10Object->IsActiveSelf());
    EXPECT_FALSE(panel->number1to9Object->IsActiveSelf());
    EXPECT_TRUE(panel->animator->GetBool("result10"));
    EXPECT_EQ(audio_->PlayCount(SoundNames::RouletteTen), 1);
    panel->HideAnimations();
    EXPECT_FALSE(panel->rouletteResult->IsActiveSelf());
    EXPECT_FALSE(panel->animator->GetBool("result10"));
    panel->ShowNumberAnimation(7);
    EXPECT_TRUE(panel->number1to9Object->IsActiveSelf());
    EXPECT_FALSE(panel->number10Object->IsActiveSelf());
    EXPECT_EQ(panel->numberText->GetText(), "7");
    EXPECT_TRUE(panel->animator->GetBool("normalNum"));
    EXPECT_EQ(audio_->PlayCount(SoundNames::RouletteNumber), 1);
}

TEST_F(RouletteTest, ThePanelExplainsAWeddingOrAFamilySpinAndGoesOffAfterItsOutAnimation) {
    PanelRoulette* panel = view_.panel;
    BryBoardBox wedding, family;
    wedding.BoxType = BryBoardBox::BoxTypes::Wedding;
    family.BoxType = BryBoardBox::BoxTypes::FamilyGrow;
    struct Case {
        const BryBoardBox* box;
        bool marry;
        bool childs;
    };
    // The order matters: showing the family box must also switch off the wedding text left by the
    // case before, and a null box must leave both texts off with the panel still shown.
    for (const Case& c :
         {Case{&wedding, true, false}, Case{&family, false, true}, Case{nullptr, false, false}}) {
        panel->ShowDiff(c.box);
        EXPECT_EQ(panel->PanelMarry->IsActiveSelf(), c.marry);
        EXPECT_EQ(panel->PanelChilds->IsActiveSelf(), c.childs);
        EXPECT_EQ(panel->ShownBox(), c.box);
        EXPECT_TRUE(panel->IsShown());
    }
    panel->ShowDiff(&wedding);
    engine_.StepSeconds(0.5f);
    // Hiding drops the explanation at once, but the panel's own object stays active until its out
    // animation ends, within the 0.6 seconds stepped below.
    panel->Hide();
    EXPECT_FALSE(panel->PanelMarry->IsActiveSelf());
    EXPECT_TRUE(panel->GetGameObject()->IsActiveSelf()) << "still going out";
    engine_.StepSeconds(0.6f);
    EXPECT_FALSE(panel->GetGameObject()->IsActiveSelf());
}

}  // namespace
