// The transition cards headless: the manager's choice of card, the continuation when a card has
// played, the your-turn card's player and the box-result card's colour bands.
#include <gtest/gtest.h>

#include <cstdlib>

#include "front_end/common/style.h"
#include "match/roulette_scene.h"
#include "match/transitions.h"
#include "model/game_scripted_content.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/ui.h"

namespace {

using platform::SceneObject;
using Type = PanelTransitionBase::TransitionType;

// Each test gets its own engine and a transitions manager built from the real catalogue, then
// drives time by hand with StepSeconds. The manager is held as a plain pointer and is not deleted
// here. The engine is declared first, so it is constructed before the content and destroyed after
// it.
class TransitionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = platform::Resources::AssetsRoot();
        const char* dir = std::getenv("CAMINHOS_ASSETS");
        platform::Resources::SetAssetsRoot(dir ? dir : "assets");
        // The path is resolved against the assets root, so the root has to be set before this
        // load. If the load fails, the assertion below ends SetUp, and the test body is skipped
        // while TearDown still runs.
        content_ = GameScriptedContent::LoadFromFile(platform::Resources::PathOf("catalogue.json"));
        ASSERT_TRUE(content_);
        manager_ = roulette_scene::BuildTransitions(content_.get());
        engine_.Frame();
    }
    // The assets root is shared by the whole process, so it is put back for the tests that run
    // after this one.
    void TearDown() override { platform::Resources::SetAssetsRoot(previous_); }

    // Passing true lets the search find switched-off cards, which is what they are before a
    // launch.
    template <class T>
    T* Card() const {
        return manager_->GetGameObject()->GetComponentInChildren<T>(true);
    }

    platform::Engine engine_;
    std::shared_ptr<GameScriptedContent> content_;
    TransitionsManager* manager_ = nullptr;
    std::string previous_;
};

// The two steps bracket the card's length: not ended after 1 second, ended by 2. The 3 seconds
// after that would expose a continuation called again by a card that has already finished.
TEST_F(TransitionsTest, ACardPlaysInFrontAndItsEndCallsTheContinuationOnce) {
    ASSERT_EQ(TransitionsManager::Get(), manager_);
    ASSERT_EQ(manager_->Transitions.size(), 2u);
    for (PanelTransitionBase* card : manager_->Transitions)
        EXPECT_FALSE(card->GetGameObject()->IsActiveSelf()) << "cards start switched off";
    BryPlayer ana;
    ana.Name = "Ana";
    int ended = 0;
    manager_->Launch(
        Type::YourTurn, [&] { ++ended; }, &ana);
    auto* card = Card<TransitionYourTurn>();
    EXPECT_TRUE(card->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(card->GetGameObject()->GetSiblingIndex(), 1) << "drawn in front of the other card";
    engine_.StepSeconds(1.0f);
    EXPECT_EQ(ended, 0);
    engine_.StepSeconds(1.0f);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(card->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(card->GetGameObject()->GetSiblingIndex(), 0) << "moved behind";
    engine_.StepSeconds(3.0f);
    EXPECT_EQ(ended, 1);

    // Played again from the start.
    manager_->Launch(
        Type::YourTurn, [&] { ++ended; }, &ana);
    engine_.StepSeconds(2.0f);
    EXPECT_EQ(ended, 2);
}

TEST_F(TransitionsTest, ASecondLaunchReplacesTheContinuationAndBothCardsEndIntoIt) {
    BryPlayer ana;
    BryBoardBox box;
    box.BoxType = BryBoardBox::BoxTypes::Payment;
    int first = 0, second = 0;
    manager_->Launch(
        Type::YourTurn, [&] { ++first; }, &ana);
    engine_.StepSeconds(0.5f);
    manager_->Launch(
        Type::BoxResult, [&] { ++second; }, &box);
    engine_.StepSeconds(3.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

TEST_F(TransitionsTest, OnlyTheFirstCardOfATypeIsUsedAndAMissingTypeNeverEnds) {
    // A second your-turn card after the others.
    SceneObject* extra = platform::ui::CreateElement("Extra", manager_->GetGameObject())->GetGameObject();
    // Added by hand, so its type must be set here for it to compete with the built card. Being
    // pushed last makes it the later match in the list.
    auto* copy = extra->AddComponent<TransitionYourTurn>();
    copy->type = Type::YourTurn;
    manager_->Transitions.push_back(copy);
    BryPlayer ana;
    int ended = 0;
    manager_->Launch(
        Type::YourTurn, [&] { ++ended; }, &ana);
    EXPECT_TRUE(Card<TransitionYourTurn>()->GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(copy->OnEnded == nullptr) << "the later card is ignored";
    engine_.StepSeconds(2.0f);
    EXPECT_EQ(ended, 1);

    platform::LogCapture log;
    manager_->Launch(
        Type::DiceRoulette, [&] { ++ended; }, &ana);
    engine_.StepSeconds(3.0f);
    EXPECT_EQ(ended, 1) << "no card of the type: the continuation is never called";
    // With the continuation emptied, ending a transition takes the branch that logs a warning
    // instead of calling it.
    manager_->ToCallOnTransitionEnded = nullptr;
    manager_->TransitionEnded();
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Called Transition Ended, But Callback is null"));
}

TEST_F(TransitionsTest, TheYourTurnCardShowsAComputerPlayerAsAPerson) {
    BryPlayer caio;
    caio.Name = "Caio João";
    caio.SetHumanity(false);
    caio.sprite = "Faces/face03";
    // Red, green and blue all differ, so a swap of channels on the way to the avatar's background
    // would show in the checks below.
    caio.ColorapplicationIdentifier = {0.263f, 0.627f, 0.278f, 1.0f};
    manager_->Launch(
        Type::YourTurn, [] {}, &caio);
    auto* card = Card<TransitionYourTurn>();
    EXPECT_EQ(card->PlayerName->GetText(), "Caio João");
    EXPECT_TRUE(card->playerAvatar->GetSprite());
    const platform::Color back = card->AvatarBackColor->GetColor();
    EXPECT_FLOAT_EQ(back.g, 0.627f);
    EXPECT_FLOAT_EQ(back.r, 0.263f);
}

// One card is relaunched for each type with no time stepped in between, so the colours, title and
// icon must already be set when Launch returns.
TEST_F(TransitionsTest, TheBoxResultBandsKeepHueAndSaturationAndStepTheValueDown) {
    auto* card = Card<TransitionBoxResult>();
    for (auto type : {BryBoardBox::BoxTypes::Payment, BryBoardBox::BoxTypes::Wedding,
                      BryBoardBox::BoxTypes::DirectionChoose, BryBoardBox::BoxTypes::GameOver,
                      BryBoardBox::BoxTypes::Normal}) {
        BryBoardBox box;
        box.BoxType = type;
        box.Title = "Taxes";
        manager_->Launch(
            Type::BoxResult, [] {}, &box);
        // The box type's colour, or the shade of it its title reads on.
        const ::Color authored = content_->GetColor(type);
        const platform::Color middle = card->Middle->GetColor();
        const platform::Color readable =
            style::ReadableFill({authored.r, authored.g, authored.b, authored.a});
        EXPECT_FLOAT_EQ(middle.r, readable.r);
        EXPECT_FLOAT_EQ(middle.b, readable.b);
        EXPECT_GE(style::Contrast(card->Title->GetColor(), middle), style::kMinTextContrast)
            << BryBoardBox::BoxTypeName(type);
        float h0, s0, v0, h, s, v;
        // The bands are measured against the middle colour as shown, not the authored one, since
        // the readable shade may differ from it.
        RgbToHsv(middle, h0, s0, v0);
        const struct {
            platform::Image* band;
            float drop;
        } bands[] = {{card->Top, 0.1f}, {card->Bottom, 0.1f}, {card->BottomBottom, 0.2f}};
        for (const auto& b : bands) {
            RgbToHsv(b.band->GetColor(), h, s, v);
            // The value stops at zero: a middle of 0.8 gives bands of 0.7, 0.7 and 0.6, while 0.05
            // gives 0 for all three.
            EXPECT_NEAR(v, std::max(v0 - b.drop, 0.0f), 1e-4f) << BryBoardBox::BoxTypeName(type);
            // Black keeps neither hue nor saturation and grey has no hue, so those two are
            // compared only when the band has some brightness and the middle some saturation.
            if (v > 1e-3f && s0 > 1e-3f) {
                EXPECT_NEAR(h, h0, 1e-3f);
                EXPECT_NEAR(s, s0, 1e-3f);
            }
        }
        EXPECT_EQ(card->Title->GetText(), "Impostos") << "the language text of the box's title";
        EXPECT_TRUE(card->Icon->GetSprite()) << BryBoardBox::BoxTypeName(type);
    }
}

TEST(TransitionColours, HsvRoundTripsThroughTheSixSectors) {
    const platform::Color colours[] = {{1, 0, 0},
                                       {1, 1, 0},
                                       {0, 1, 0},
                                       {0, 1, 1},
                                       {0, 0, 1},
                                       {1, 0, 1},
                                       {0.9f, 0.45f, 0.45f},
                                       {0.1f, 0.56f, 0.52f},
                                       {0.5f, 0.5f, 0.5f}};
    for (const platform::Color& c : colours) {
        float h, s, v;
        RgbToHsv(c, h, s, v);
        const platform::Color back = HsvToRgb(h, s, v);
        EXPECT_NEAR(back.r, c.r, 1e-5f);
        EXPECT_NEAR(back.g, c.g, 1e-5f);
        EXPECT_NEAR(back.b, c.b, 1e-5f);
    }
}

}  // namespace
