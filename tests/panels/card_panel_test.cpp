/*
 * Plays the card panel as a player would: fill a hand, call Show, let it settle, tap, then read
 * the views and the recorded results. A card that is used reports its id through the callback into
 * `used`, while closing the panel goes through Record() into `answers`, so the tests can tell the
 * two apart. The shares and insurance cards follow the hand in the strip and report through button
 * handlers that bump counters.
 */
#include "panels/panel_select_a_card.h"

#include "platform/ui/scroll_rect.h"
#include "tests/panels/panels_fixture.h"

namespace panels_testing {
namespace {

class CardPanelTest : public PanelsFixture {
  protected:
    PanelSelectACard* panel = nullptr;
    BryPlayer* ana = nullptr;
    std::vector<int> used;
    int sharesPresses = 0;
    int insurancePresses = 0;

    void SetUp() override {
        PanelsFixture::SetUp();
        panel = BuildPanelSelectACard(root, content.get());
        panel->SetOnSelectedCardCallback([this](int id) { used.push_back(id); });
        panel->MainUI.SharesButtonOnClick = [this] { ++sharesPresses; };
        panel->MainUI.InsuranceButtonOnClick = [this] { ++insurancePresses; };
        ana = AddPlayer("Ana", 100000.0f);
    }
    // The modulo lets a test name any index: with 12 cards in the content, Card(13) is a duplicate
    // of card 1. The content must hold at least one card, and `ana` must exist, so call it after
    // SetUp.
    std::shared_ptr<BryCard> Card(std::size_t index) {
        return content->Cards[index % content->Cards.size()]->GetDuplicate(ana, true);
    }
    // Asks the whole hierarchy, so a button under a hidden parent counts as hidden too.
    bool ButtonShown(const ChooseSelectionCard* view) const {
        return view->SelectButton->GetGameObject()->IsActiveInHierarchy();
    }
    float X(const ChooseSelectionCard* view) const {
        return view->GetGameObject()->GetComponent<platform::RectTransform>()->AnchoredPosition().x;
    }
};

TEST_F(CardPanelTest, WithNoCardsTheStripHoldsOnlyTheSharesAndInsuranceCards) {
    panel->Show(ana, Record());
    ASSERT_EQ(panel->LastGOs.size(), 2u);
    const float w = panel->CardWidth, sep = panel->separation;
    // Each card takes a slot of its width plus a separation on both sides, and sits in the slot's
    // middle. With w = 200 and sep = 10 the strip is 440 wide and the centres are at 110 and 330.
    EXPECT_FLOAT_EQ(panel->PanelCardContent->SizeDelta().x, 2.0f * (w + 2.0f * sep));
    EXPECT_FLOAT_EQ(X(panel->SharesCardInstance), sep + w / 2.0f);
    EXPECT_FLOAT_EQ(X(panel->InsuranceCardInstance), sep + w / 2.0f + w + 2.0f * sep);
}

// A hand wider than the strip's window says how many cards it holds and has an arrow at each side
// with more to see; a hand that fits has neither.
TEST_F(CardPanelTest, AHandOfMoreCardsThanFitShowsArrowsAndHowManyItHolds) {
    panel->Show(ana, Record());
    Settle();
    EXPECT_FALSE(panel->Overflows());
    EXPECT_FALSE(panel->MoreLeft->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(panel->MoreRight->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(panel->MoreText->GetGameObject()->IsActiveSelf());

    // Six cards from the hand plus the shares and insurance cards make the 8 the text must begin
    // with.
    for (std::size_t i = 0; i < 6; ++i)
        ana->Cards.push_back(Card(10 + i));
    panel->Show(ana, Record());
    Settle();
    ASSERT_TRUE(panel->Overflows());
    EXPECT_FALSE(panel->MoreLeft->GetGameObject()->IsActiveSelf()) << "the first card is in view";
    EXPECT_TRUE(panel->MoreRight->GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(panel->MoreText->GetGameObject()->IsActiveSelf());
    // Searching backwards from position 0 makes this a starts-with test, and the space keeps 80
    // from passing as 8.
    EXPECT_EQ(panel->MoreText->GetText().rfind("8 ", 0), 0u) << panel->MoreText->GetText();
    Tap(panel->MoreRight);
    Settle();
    EXPECT_TRUE(panel->MoreLeft->GetGameObject()->IsActiveSelf());
    // More steps than are left after the tap, so the scroll must stop at the end instead of
    // running past it.
    for (int i = 0; i < 8; ++i)
        panel->ScrollByCard(1);
    Settle();
    EXPECT_FALSE(panel->MoreRight->GetGameObject()->IsActiveSelf()) << "the last card is in view";
    EXPECT_NEAR(panel->Strip->HorizontalNormalizedPosition(), 1.0f, 1e-4f);
    Tap(panel->MoreLeft);
    Settle();
    EXPECT_TRUE(panel->MoreRight->GetGameObject()->IsActiveSelf());
}

TEST_F(CardPanelTest, TapsRevealOneUseButtonAtATimeAndUsingAnswersTheCardsId) {
    ana->Cards = {Card(10), Card(11)};
    panel->Show(ana, Record());
    Settle();
    ASSERT_EQ(panel->LastGOs.size(), 4u);
    ChooseSelectionCard* first = panel->LastGOs[0];
    ChooseSelectionCard* second = panel->LastGOs[1];
    EXPECT_EQ(first->CardID, ana->Cards[0]->ID);
    EXPECT_FALSE(ButtonShown(first));
    Tap(first);
    EXPECT_TRUE(ButtonShown(first));
    Tap(first);
    EXPECT_FALSE(ButtonShown(first)) << "a second tap deselects";
    // Selected again so that the tap on the second card has a selection to take over.
    Tap(first);
    Tap(second);
    EXPECT_FALSE(ButtonShown(first));
    EXPECT_TRUE(ButtonShown(second));
    Tap(second->SelectButton);
    // Exactly one id: the taps on the cards themselves reported nothing.
    EXPECT_EQ(used, std::vector<int>{ana->Cards[1]->ID});
    EXPECT_TRUE(answers.empty()) << "using a card does not close the panel";
}

TEST_F(CardPanelTest, AnActiveCardIsMarkedAndCannotBeSelected) {
    ana->Cards = {Card(12)};
    ana->ActiveCards = {Card(13)};
    panel->Show(ana, Record());
    Settle();
    ASSERT_EQ(panel->LastGOs.size(), 4u);
    // Active cards come after the hand, so with one of each the active one is at index 1.
    ChooseSelectionCard* active = panel->LastGOs[1];
    EXPECT_TRUE(active->Activate->IsActiveSelf());
    EXPECT_FALSE(panel->LastGOs[0]->Activate->IsActiveSelf());
    Tap(active);
    EXPECT_FALSE(ButtonShown(active));
    EXPECT_TRUE(used.empty());
}

TEST_F(CardPanelTest, InsuranceAndSharesCardsShowThePlayersDataAndLeadToTheOffers) {
    struct Case {
        bool insured;
        bool shares;
        const char* insuranceText;
        const char* sharesButton;
    };
    for (const Case& c :
         {Case{false, false, "R$ 10.000", "Comprar"}, Case{true, true, "Adquirido", "Vender"}}) {
        ana->HasInsurance = c.insured;
        ana->HasShares = c.shares;
        // The handlers from SetUp keep counting through both rounds, so each round starts from
        // zero.
        sharesPresses = insurancePresses = 0;
        panel->Show(ana, Record());
        Settle();
        ChooseSelectionCardInsurance* insurance = panel->InsuranceCardInstance;
        EXPECT_EQ(insurance->InsuranceCostText->GetText(), c.insuranceText);
        EXPECT_EQ(insurance->ButtonText->GetText(), c.insured ? "Adquirido" : "Comprar");
        EXPECT_EQ(ButtonShown(insurance), !c.insured);
        EXPECT_EQ(panel->SharesCardInstance->ButtonText->GetText(), c.sharesButton);
        EXPECT_EQ(panel->SharesCardInstance->SharesVal->GetText(), "R$ 10.000");
        if (!c.insured) {
            Tap(insurance->SelectButton);
            EXPECT_EQ(insurancePresses, 1);
        }
        // Shares can be bought or sold, so this button shows in both rounds, unlike the insurance
        // one.
        ASSERT_TRUE(ButtonShown(panel->SharesCardInstance));
        Tap(panel->SharesCardInstance->SelectButton);
        EXPECT_EQ(sharesPresses, 1);
    }
}

TEST_F(CardPanelTest, ClosingAnswersMinusOneAndAShowAgainRebuildsTheStrip) {
    ana->Cards = {Card(14)};
    panel->Show(ana, Record());
    Settle();
    Tap(panel->GetGameObject()->FindChild("Panel/Close"));
    EXPECT_EQ(answers, std::vector<int>{-1});
    ana->Cards.clear();
    panel->Show(ana, Record());
    engine.Frame();
    EXPECT_EQ(panel->LastGOs.size(), 2u);
    // Counts the views in the hierarchy as well as in LastGOs, so that views of the first show
    // left behind would be found. Both remaining cards derive from ChooseSelectionCard and are
    // counted.
    EXPECT_EQ(panel->PanelCardContent->GetGameObject()->GetComponentsInChildren<ChooseSelectionCard>().size(),
              2u);
}

}  // namespace
}  // namespace panels_testing
