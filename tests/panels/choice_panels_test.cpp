/*
 * Checks the two panels that ask a player to choose: one offers houses, professions or players,
 * the other the two roads of a fork. Each test sets up players and content, calls Show with
 * Record(), taps an option and reads the number that arrived in `answers`. That number is an index
 * into the content or the player list, not the option's position, and -1 when nothing was chosen.
 * A direction is answered with 1 for left and 0 for right. Both panels are reused across shows, so
 * several tests look for traces of the previous one.
 */
#include <set>

#include "front_end/common/game_sprites.h"
#include "model/turn_actions.h"
#include "panels/panel_choose_something.h"
#include "panels/panel_select_direction.h"
#include "platform/culture/culture.h"
#include "tests/panels/panels_fixture.h"

namespace panels_testing {
namespace {

using BoxTypes = BryBoardBox::BoxTypes;

class ChoicePanelsTest : public PanelsFixture {
  protected:
    PanelChooseSomething* choose = nullptr;
    PanelSelectDirection* direction = nullptr;
    void SetUp() override {
        PanelsFixture::SetUp();
        choose = BuildPanelChooseSomething(root, content.get());
        direction = BuildPanelSelectDirection(root, content.get());
    }
    float X(const ChooseSelectionButton* option) const {
        return option->GetGameObject()->GetComponent<platform::RectTransform>()->AnchoredPosition().x;
    }
};

TEST_F(ChoicePanelsTest, HousesOfferedDifferAndNeverTheOneOwnedAndAPressAnswersItsIndex) {
    BryPlayer* owner = AddPlayer("Ana", 500000.0f);
    owner->House = content->GetHouse(2);
    // Thirty shows give the offer room to vary, and `side` alternates so that each option is
    // pressed fifteen times.
    for (int round = 0; round < 30; ++round) {
        answers.clear();
        choose->Show(Box(BoxTypes::Home), Record(), owner);
        Settle();
        ASSERT_EQ(choose->options.size(), 2u);
        // A set drops equal titles, so a size of two proves the houses differ.
        std::set<std::string> shown;
        for (ChooseSelectionButton* option : choose->options)
            shown.insert(option->Title->GetText());
        EXPECT_EQ(shown.size(), 2u);
        EXPECT_FALSE(shown.count(Language::GetLang(HouseNameKey(*owner->House))));
        const int side = round % 2;
        Tap(choose->options[static_cast<std::size_t>(side)]);
        ASSERT_EQ(answers.size(), 1u);
        // The answer indexes the content's houses. The prices on the pressed option must be those
        // of the house found this way, which ties the button to its answer.
        const auto house = content->GetHouse(answers[0]);
        ASSERT_TRUE(house);
        EXPECT_NE(house, owner->House);
        EXPECT_EQ(choose->options[static_cast<std::size_t>(side)]->Cost01->GetText(),
                  platform::culture::FormatCurrency(house->CostMin));
        EXPECT_EQ(choose->options[static_cast<std::size_t>(side)]->Cost02->GetText(),
                  platform::culture::FormatCurrency(house->CostMax));
    }
    // Two options stand at equal distances on either side of the centre.
    EXPECT_FLOAT_EQ(X(choose->options[0]), -249.0f);
    EXPECT_FLOAT_EQ(X(choose->options[1]), 249.0f);
}

// A house dearer than the money held says, before the choice, the loans its purchase takes, and
// buying it takes exactly those.
TEST_F(ChoicePanelsTest, AHouseThePlayerCannotPayShowsTheLoansItWillTake) {
    // With just two houses in the content both must be offered, so each round can check both
    // notes. `two` owns the content that the panel is pointed at.
    auto two = std::make_shared<GameScriptedContent>();
    two->Houses = {content->GetHouse("Apartment"), content->GetHouse("Sobrado")};
    ASSERT_TRUE(two->Houses[0] && two->Houses[1]);
    // The loans expected below are worked out from these prices, so a change in the content fails
    // here first.
    ASSERT_EQ(two->Houses[0]->CostMin, 75000.0f);
    ASSERT_EQ(two->Houses[1]->CostMin, 280000.0f);
    choose->Content = two.get();
    struct Case {
        float money;
        const char* apartment;  // the note on each house; empty: none shown
        const char* sobrado;
        float debtAfterSobrado;
    };
    // A loan brings 100.000 and adds 130.000 to the debt. With 150.000 in hand the Sobrado is
    // 130.000 short, which takes 2 loans and 260.000 of debt. With 50.000 it is 230.000 short: 3
    // loans, 390.000. The Apartment is then 25.000 short: 1 loan, 130.000.
    const Case cases[] = {
        {150000.0f, "", "Empréstimos: 2 × R$\u00A0100.000\nA dívida sobe R$\u00A0260.000", 260000.0f},
        {50000.0f, "Empréstimos: 1 × R$\u00A0100.000\nA dívida sobe R$\u00A0130.000",
         "Empréstimos: 3 × R$\u00A0100.000\nA dívida sobe R$\u00A0390.000", 390000.0f},
        {280000.0f, "", "", 0.0f},  // exactly the price: no loan
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        answers.clear();
        // A new buyer each round, so no debt carries over from the round before.
        BryPlayer* buyer = AddPlayer("Ana", c.money);
        choose->Show(Box(BoxTypes::Home), Record(), buyer);
        Settle();
        ASSERT_EQ(choose->options.size(), 2u);
        for (ChooseSelectionButton* option : choose->options) {
            // The order of the two options is not assumed: the price tells which house this is.
            const bool isSobrado = option->Cost01->GetText() == platform::culture::FormatCurrency(280000.0f);
            const std::string note = isSobrado ? c.sobrado : c.apartment;
            EXPECT_EQ(option->Note->GetGameObject()->IsActiveSelf(), !note.empty()) << isSobrado;
            if (!note.empty()) {
                EXPECT_EQ(option->Note->GetText(), note) << isSobrado;
            }
            if (isSobrado)
                Tap(option);
        }
        // The Sobrado is the dearer house, so if it needs no loan the Apartment needs none either.
        const bool anyLoan = std::string(c.sobrado) != "";
        EXPECT_EQ(choose->Subtitle->GetGameObject()->IsActiveSelf(), anyLoan);
        if (anyLoan) {
            EXPECT_EQ(choose->Subtitle->GetText(),
                      "Uma moradia mais cara do que o seu dinheiro é paga na hora com empréstimos do banco.");
        }
        ASSERT_EQ(answers.size(), 1u);
        // Feeds the answer to the model's own purchase, with the same content the index was taken
        // from, so the debt promised in the note is compared with the debt really taken.
        TurnActionHome(&game, *two, answers[0]).ProccessAction(buyer);
        EXPECT_FLOAT_EQ(buyer->Debt, c.debtAfterSobrado);
    }
}

TEST_F(ChoicePanelsTest, ProfessionsOfferedShowSalaryAndTaxesAndAnswerTheirIndex) {
    BryPlayer* player = AddPlayer("Ana", 0.0f);
    // The player already holds profession 0, so the one answered must be another.
    player->Profession = content->GetProfession(0);
    choose->Show(Box(BoxTypes::Profession), Record(), player);
    Settle();
    ASSERT_EQ(choose->options.size(), 2u);
    Tap(choose->options[1]);
    ASSERT_EQ(answers.size(), 1u);
    const auto profession = content->GetProfession(answers[0]);
    ASSERT_TRUE(profession);
    EXPECT_NE(profession, player->Profession);
    EXPECT_EQ(choose->options[1]->Title->GetText(), Language::GetLang(profession->Name));
    EXPECT_EQ(choose->options[1]->Cost01->GetText(),
              "Salário " + platform::culture::FormatCurrency(profession->Salary));
    EXPECT_EQ(choose->options[1]->Cost02->GetText(),
              "Impostos " + platform::culture::FormatCurrency(profession->Taxes));
}

TEST_F(ChoicePanelsTest, WithNoHouseLeftThePanelSaysSoAndTheTurnGoesOn) {
    auto single = std::make_shared<GameScriptedContent>();
    // The one house in the content is the one the player owns, which leaves nothing to offer.
    single->Houses.push_back(content->GetHouse(0));
    choose->Content = single.get();
    BryPlayer* owner = AddPlayer("Ana", 0.0f);
    owner->House = single->Houses[0];
    choose->Show(Box(BoxTypes::Home), Record(), owner);
    // The answer comes from within Show, before any frame runs or anything is tapped.
    EXPECT_EQ(answers, std::vector<int>{-1});
    EXPECT_TRUE(choose->options.empty());
    EXPECT_TRUE(choose->NoPlayerTarget->IsActiveSelf());
    EXPECT_EQ(choose->NoPlayerTargetText->GetText(), Language::GetLang("No House Left"));
    Settle();
    Tap(choose->NoPlayerTarget);  // the note goes, and the panel with it
    EXPECT_FALSE(choose->NoPlayerTarget->IsActiveSelf());
    // Gives the panel time to finish closing before its own object is checked.
    engine.StepSeconds(0.6f);
    EXPECT_FALSE(choose->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(answers, std::vector<int>{-1}) << "answered once";
}

// Which players are offered, where, and what a press answers.
TEST_F(ChoicePanelsTest, PlayerChoiceSlotsAndAnswers) {
    // `chooser` and `heard` are positions in the player list, while `press` is a position among
    // the options shown. With three players and chooser 1 the options are players 0 and 2, so
    // pressing option 1 is heard as 2.
    struct Case {
        const char* name;
        int players;
        std::vector<int> ended;
        int chooser;
        std::vector<float> slots;  // x of each option, in order
        int press;                 // option pressed
        int heard;
    };
    // A slot belongs to a place in the player list, and those left out leave a gap. With four
    // players the places are at -469, -169, 131 and 431, so when player 3 is the sole choice it
    // stands at 431. With three players and chooser 1, the middle place stays empty between -321
    // and 279.
    const Case cases[] = {
        {"two players", 2, {}, 0, {0.0f}, 0, 1},
        {"three players", 3, {}, 1, {-321.0f, 279.0f}, 1, 2},
        {"four, two ended", 4, {0, 2}, 1, {431.0f}, 0, 3},
        {"four players", 4, {}, 3, {-469.0f, -169.0f, 131.0f}, 1, 1},
    };
    for (const Case& c : cases) {
        // The players of the previous case must go, or they would shift the indexes and slots.
        game.GetPlayers().clear();
        answers.clear();
        for (int i = 0; i < c.players; ++i)
            AddPlayer("P" + std::to_string(i), 1000.0f * i);
        for (int i : c.ended)
            game.GetPlayers()[static_cast<std::size_t>(i)]->EndedGame = true;
        BryPlayer* chooser = game.GetPlayers()[static_cast<std::size_t>(c.chooser)].get();
        choose->Show(game, chooser, Record());
        Settle();
        ASSERT_EQ(choose->options.size(), c.slots.size()) << c.name;
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            EXPECT_FLOAT_EQ(X(choose->options[i]), c.slots[i]) << c.name;
            EXPECT_FLOAT_EQ(choose->options[i]
                                ->GetGameObject()
                                ->GetComponent<platform::RectTransform>()
                                ->AnchoredPosition()
                                .y,
                            -50.0f);
        }
        Tap(choose->options[static_cast<std::size_t>(c.press)]);
        EXPECT_EQ(answers, std::vector<int>{c.heard}) << c.name;
        // In a choice of players this text holds the player's name, where houses and professions
        // show money.
        EXPECT_EQ(choose->options[static_cast<std::size_t>(c.press)]->Cost01->GetText(),
                  "P" + std::to_string(c.heard));
    }
}

// Each player offered shows its own face; a card's target may be given up, a revenge's may not.
// The same panel picks a house and then a card's target: the houses' line about their loans does
// not stay under the title of the players' choice.
TEST_F(ChoicePanelsTest, APlayersChoiceAfterDearHousesKeepsNoWordAboutLoans) {
    BryPlayer* buyer = AddPlayer("Ana", 4000.0f);
    // Bia is there to be the target, so the second show has somebody to offer.
    AddPlayer("Bia", 60000.0f);
    choose->Show(Box(BoxTypes::Home), Record(), buyer);
    Settle();
    ASSERT_TRUE(choose->Subtitle->GetGameObject()->IsActiveSelf()) << "a house Ana cannot pay";
    Tap(choose->options.front());
    // Lets the first choice finish closing before the same panel is shown again.
    engine.StepSeconds(0.6f);
    choose->Show(game, buyer, Record(), true);
    Settle();
    EXPECT_EQ(choose->Title->GetText(), "Escolha um jogador");
    EXPECT_FALSE(choose->Subtitle->GetGameObject()->IsActiveInHierarchy()) << choose->Subtitle->GetText();
}

TEST_F(ChoicePanelsTest, PlayerChoiceShowsEachPlayersFaceAndACancelOnlyWhenItMayBeGivenUp) {
    const char* faces[] = {"Faces/face01", "Faces/face05", "Faces/face09"};
    for (int i = 0; i < 3; ++i)
        AddPlayer("P" + std::to_string(i), 0.0f)->sprite = faces[i];
    BryPlayer* chooser = game.GetPlayers()[0].get();
    choose->Show(game, chooser, Record(), true);
    Settle();
    ASSERT_EQ(choose->options.size(), 2u);
    // Player 0 is choosing and is not offered, so option i shows the face of player i + 1.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(choose->options[i]->Back->GetSprite(), game_sprites::FaceSprite(faces[i + 1])) << i;
    ASSERT_TRUE(choose->CancelButton->GetGameObject()->IsActiveInHierarchy());
    Tap(choose->CancelButton);
    EXPECT_EQ(answers, std::vector<int>{-1});
    EXPECT_FALSE(choose->IsShown());
    answers.clear();
    // Without the last argument the choice cannot be cancelled. Shown after a cancellable one, it
    // also proves that the button is hidden again.
    choose->Show(game, chooser, Record());
    Settle();
    EXPECT_FALSE(choose->CancelButton->GetGameObject()->IsActiveInHierarchy()) << "a revenge is not given up";
}

TEST_F(ChoicePanelsTest, WithNobodyToChooseTheAnswerIsMinusOneAtOnce) {
    AddPlayer("Ana", 0.0f);
    AddPlayer("Bia", 0.0f)->EndedGame = true;
    choose->Show(game, game.GetPlayers()[0].get(), Record());
    EXPECT_EQ(answers, std::vector<int>{-1});
    EXPECT_TRUE(choose->options.empty());
    EXPECT_TRUE(choose->NoPlayerTarget->IsActiveSelf());
    EXPECT_EQ(choose->NoPlayerTargetText->GetText(), Language::GetLang("No Player Target"));
    // The answer is already given, but the panel stays up so that the note can be read.
    EXPECT_TRUE(choose->IsShown());
}

TEST_F(ChoicePanelsTest, ARoadOpensItsHelpWhereChoosingAnswersOneForLeftAndZeroForRight) {
    struct Case {
        const char* name;
        bool left;
        bool choose;  // else back
        std::vector<int> heard;
    };
    // Opening the help or going back from it answers nothing, so the back cases expect an empty
    // list.
    const Case cases[] = {
        {"left, chosen", true, true, {1}},
        {"right, chosen", false, true, {0}},
        {"left, back", true, false, {}},
        {"right, back", false, false, {}},
    };
    for (const Case& c : cases) {
        answers.clear();
        // The last argument of Box picks the fork: 1 here, which is why the titles are compared
        // with Bifurcations[1].
        direction->Show(Box(BoxTypes::FamilyOrNot, 0, 1), Record(), AddPlayer("Ana", 0.0f));
        Settle();
        // Checked at every show, since the round before opened the help on this same panel.
        EXPECT_FALSE(direction->HelpPanel->IsActiveSelf());
        Tap(c.left ? direction->Left.Back : direction->Right.Back);
        ASSERT_TRUE(direction->HelpPanel->IsActiveSelf()) << c.name;
        const auto& fork = content->Bifurcations[1];
        EXPECT_EQ(direction->HelpTitle->GetText(),
                  Language::GetLang(c.left ? fork.LeftTitle : fork.RightTitle));
        Tap(direction->HelpPanel->FindChild(c.choose ? "Choose" : "Back"));
        EXPECT_FALSE(direction->HelpPanel->IsActiveSelf()) << c.name;
        EXPECT_EQ(answers, c.heard) << c.name;
    }
}

TEST_F(ChoicePanelsTest, TheUniversityDiscountShowsOnTheUniversityWayOnly) {
    BryPlayer* player = AddPlayer("Ana", 0.0f);
    // The shipped board's first fork, between working and the university.
    direction->Show(Box(BoxTypes::EmployeeOrAcademic, 0, 0), Record(), player);
    EXPECT_TRUE(direction->discount->IsActiveSelf());
    // Calls the handler directly, as a press on that road would, so no settling is needed between
    // the two roads.
    direction->ChooseDirectionOnClick("right");
    EXPECT_TRUE(direction->helpDiscount->IsActiveSelf());
    direction->ChooseDirectionOnClick("left");
    // The help was last filled for the other road, so its discount mark must be switched off and
    // not just left alone.
    EXPECT_FALSE(direction->helpDiscount->IsActiveSelf());
    // Any other fork.
    direction->Show(Box(BoxTypes::OtherBifurcation, 0, 2), Record(), player);
    // The fork before this one switched the mark on, so a new show has to clear it.
    EXPECT_FALSE(direction->discount->IsActiveSelf());
    direction->ChooseDirectionOnClick("right");
    EXPECT_FALSE(direction->helpDiscount->IsActiveSelf());
}

TEST_F(ChoicePanelsTest, AForkNamingNoBifurcationIsLoggedAndShowsEmptyRoads) {
    // Must exist before Show, since the error is logged during that call.
    platform::LogCapture log;
    direction->Show(Box(BoxTypes::OtherBifurcation, 0, 99), Record(), AddPlayer("Ana", 0.0f));
    EXPECT_TRUE(log.ContainsError("names no bifurcation"));
    EXPECT_TRUE(direction->IsShown());
}

}  // namespace
}  // namespace panels_testing
