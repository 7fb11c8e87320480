/*
 * Checks the three views of a player's standing: the button on the board, the full sheet and the
 * map. Each test builds the views under the canvas, changes the players of the shared game
 * directly, shows a view and compares its texts, colours and switched-on parts. The views are
 * filled when shown or refreshed, so a change to a player has to come before that call. The map
 * tests add a world with cars, matched to the players by index, and compare marker places with the
 * cars' positions.
 */
#include "panels/panel_player_data.h"

#include <functional>

#include "board_world/board_authoring.h"
#include "board_world/level_creator.h"
#include "board_world/world_builder.h"
#include "panels/panel_kit.h"
#include "platform/culture/culture.h"
#include "tests/panels/panels_fixture.h"

namespace panels_testing {
namespace {

using platform::culture::FormatCurrency;

class PlayerDataTest : public PanelsFixture {
  protected:
    BryPlayer* ana = nullptr;
    BryPlayer* bia = nullptr;
    BryPlayer* caio = nullptr;

    void SetUp() override {
        PanelsFixture::SetUp();
        // The order of these calls is the order at the table: Ana is index 0, Bia 1 and Caio 2,
        // which the paging and rank checks rely on.
        ana = AddPlayer("Ana", 120000.0f);
        bia = AddPlayer("Bia", 80000.0f);
        caio = AddPlayer("Caio", 5000.0f);
        // Ana has two successes worth 50000 together, Bia one worth 90000 and Caio none, so a
        // count can never be taken for a value.
        ana->Successes = {30000, 20000};
        bia->Successes = {90000};
        // The opener is a static member and outlives a test, so one left by an earlier sheet is
        // cleared here.
        PanelUserData::initialPlayer = nullptr;
    }
};

TEST_F(PlayerDataTest, TheButtonShowsThePlayerAndPressingItOpensTheSheet) {
    PanelButtonPlayerData* button = BuildPanelButtonPlayerData(root, content.get());
    int pressed = 0;
    button->OnPressed = [&] { ++pressed; };
    // The stored place agrees with the place by money: 80000 lies between Ana's 120000 and Caio's
    // 5000.
    bia->PositionInCurrentGame = 2;
    bia->ColorapplicationIdentifier = {0.992f, 0.847f, 0.208f, 1.0f};  // the yellow seat
    static_cast<IngamePanelBase*>(button)->Show(bia, nullptr);         // as the router shows every panel
    Settle();
    EXPECT_TRUE(button->IsShown());
    EXPECT_EQ(button->Name->GetText(), "Bia");
    EXPECT_EQ(button->Money->GetText(), FormatCurrency(80000.0f));
    EXPECT_EQ(button->Position->GetText(), "2º");
    EXPECT_EQ(button->SuccessTokensCount->GetText(), "1");
    EXPECT_EQ(button->ImageBackDown->GetColor(), panel_kit::ToColor(bia->ColorapplicationIdentifier));
    EXPECT_EQ(button->Money->GetColor(), style::kInk);  // dark text on yellow
    Tap(button->Button);
    EXPECT_EQ(pressed, 1);
    button->Hide();
    Settle();
    // Hiding switches off the first child, which holds the visible part, and not the object
    // itself.
    EXPECT_FALSE(button->GetGameObject()->GetChild(0)->IsActiveSelf());
    EXPECT_TRUE(button->GetGameObject()->IsActiveSelf());  // the button's object stays on
}

// The ranks on the button, the sheet and the map count from 1 and are the places at the table as
// the panel is shown (money less debt, with the house; a tie to the earlier in turn order), not
// what each player's last end of turn stored: before anybody's first turn ends they read 1º, 2º,
// 3º, and a change of money since shows at once. Each reads as a place: an ordinal, and on the
// sheet, where there is room, "lugar" with it.
TEST_F(PlayerDataTest, RanksCountFromOneAndAreThePlacesWhenShown) {
    PanelButtonPlayerData* button = BuildPanelButtonPlayerData(root, content.get());
    PanelUserData* sheet = BuildPanelUserData(root, content.get());
    PanelMap* map = BuildPanelMap(root, content.get());
    auto house = std::make_shared<HouseData>();
    house->CostMax = 200000;
    struct Case {
        const char* name;
        // Run inside the loop, not when the table is built, because the cases change the same
        // three players. The second case starts from what the first one left.
        std::function<void()> set;
        std::vector<std::string> ranks;  // Ana, Bia, Caio
    };
    const Case cases[] = {
        {"before any turn ended, all alike",
         [&] {
             for (BryPlayer* p : {ana, bia, caio}) {
                 // With equal money the order at the table decides, giving 1, 2, 3, while the
                 // stored place is 0 for all three.
                 p->Money = 150000.0f;
                 p->PositionInCurrentGame = 0;
             }
         },
         {"1º", "2º", "3º"}},
        {"debt and a house count, stored ranks do not",
         [&] {
             // Ana has 120000 - 50000 = 70000 and Bia 80000. Caio has 5000 and a house with a
             // CostMax of 200000, which puts him first. Without the debt Ana would be ahead of
             // Bia, and without the house Caio would be last.
             ana->Money = 120000.0f;
             ana->Debt = 50000.0f;
             bia->Money = 80000.0f;
             caio->Money = 5000.0f;
             caio->House = house;
             // The same stored place for all three: a view that read it would show 1º three times.
             for (BryPlayer* p : {ana, bia, caio})
                 p->PositionInCurrentGame = 1;
         },
         {"3º", "2º", "1º"}},
    };
    for (const Case& c : cases) {
        c.set();
        map->Show(&game);
        BryPlayer* players[] = {ana, bia, caio};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(map->Position[i]->GetText(), c.ranks[i]) << c.name << ", map, " << players[i]->Name;
            button->Show(players[i], &game);
            EXPECT_EQ(button->Position->GetText(), c.ranks[i]) << c.name << ", button, " << players[i]->Name;
            sheet->Show(players[i], nullptr, &game, false);
            EXPECT_EQ(sheet->BoardPosition->GetText(), c.ranks[i] + " lugar")
                << c.name << ", sheet, " << players[i]->Name;
        }
        Settle();
    }
}

// Only the opener's sheet tells what the successes are worth; both buttons page forward, round
// the table and back to the opener, whose value shows again.
TEST_F(PlayerDataTest, PagingGoesRoundTheTableAndShowsTheSuccessValueOnlyToTheOpener) {
    PanelUserData* sheet = BuildPanelUserData(root, content.get());
    sheet->Show(ana, Record(), &game, true);
    Settle();
    struct Page {
        bool next;  // false: the previous button
        int index;
        std::string success;
    };
    // The sum of Ana's successes, 30000 + 20000. On the pages of the other players the same field
    // shows how many successes they have.
    const std::string anaValue = FormatCurrency(50000.0f);
    EXPECT_EQ(sheet->CurrentPlayerIndex(), 0);
    EXPECT_EQ(sheet->success->GetText(), anaValue);
    // From index 0 the pages run 1, 2, 0, 1, 2. The previous button moves from 1 to 2 and from 0
    // to 1, just as the next button would, and the step after index 2 wraps to 0.
    const Page pages[] = {
        {true, 1, "1"}, {false, 2, "0"}, {true, 0, anaValue}, {false, 1, "1"}, {true, 2, "0"}};
    for (const Page& page : pages) {
        Tap(page.next ? sheet->NextButton : sheet->PreviousButton);
        EXPECT_EQ(sheet->CurrentPlayerIndex(), page.index);
        EXPECT_EQ(sheet->UserName->GetText(), game.GetPlayers()[static_cast<std::size_t>(page.index)]->Name);
        EXPECT_EQ(sheet->success->GetText(), page.success) << "page " << page.index;
    }
    // Refreshing another player's page keeps its value hidden, and the opener stays the opener.
    sheet->Refresh();
    EXPECT_EQ(sheet->success->GetText(), "0");
    EXPECT_EQ(PanelUserData::initialPlayer, ana);
    // The last page was index 2, so this step wraps to the opener at index 0.
    Tap(sheet->NextButton);
    sheet->Refresh();
    EXPECT_EQ(sheet->success->GetText(), anaValue);

    Tap(sheet->CloseButton);
    // Closing answers -1. The whole list is compared, so this also shows that paging and
    // refreshing sent no answer.
    EXPECT_EQ(answers, std::vector<int>{-1});
    EXPECT_EQ(PanelUserData::initialPlayer, nullptr);
    Settle();
    EXPECT_FALSE(sheet->IsShown());
}

TEST_F(PlayerDataTest, TheSheetShowsTheEmptyViewsForNoCareerHouseOrChildAndTheRestOfThePlayer) {
    PanelUserData* sheet = BuildPanelUserData(root, content.get());
    auto career = [this](float salary) {
        auto p = std::make_shared<ProfessionData>();
        // Borrows the name of the catalogue's first profession, so the catalogue must hold at
        // least one.
        p->Name = content->Professions.front()->Name;
        p->Salary = salary;
        p->Taxes = salary / 10.0f;
        return p;
    };
    auto house = [](float costMin) {
        auto h = std::make_shared<HouseData>();
        h->CostMin = costMin;
        // CostMax stays above zero even when CostMin is 0: house(0) has a CostMax of 1000, and
        // house(90000) has 181000.
        h->CostMax = 2 * costMin + 1000.0f;
        return h;
    };
    struct Case {
        std::shared_ptr<ProfessionData> profession;
        std::shared_ptr<HouseData> house;
        int children;
        bool professionShown, houseShown;
    };
    // The middle row has a career and a house that exist but have a zero salary and a zero
    // CostMin; they must show the empty views just as null does. The last row stays set on Caio
    // for the text checks after the loop.
    const Case cases[] = {
        {nullptr, nullptr, 0, false, false},
        {career(0.0f), house(0.0f), 0, false, false},
        {career(60000.0f), house(90000.0f), 2, true, true},
    };
    for (const Case& c : cases) {
        caio->Profession = c.profession;
        caio->House = c.house;
        // The number of children is the length of this list, one entry for each child.
        caio->Childs.assign(static_cast<std::size_t>(c.children), true);
        sheet->Show(caio, Record(), &game, true);
        EXPECT_EQ(sheet->ProfessionPanel->IsActiveSelf(), c.professionShown);
        EXPECT_EQ(sheet->ProfessionPanelEmpty->IsActiveSelf(), !c.professionShown);
        EXPECT_EQ(sheet->HousePanel->IsActiveSelf(), c.houseShown);
        EXPECT_EQ(sheet->HousePanelEmpty->IsActiveSelf(), !c.houseShown);
        EXPECT_EQ(sheet->ChildPanel->IsActiveSelf(), c.children > 0);
        EXPECT_EQ(sheet->ChildPanelEmpty->IsActiveSelf(), c.children == 0);
    }
    EXPECT_EQ(sheet->ProfessionSalary->GetText(),
              Language::GetLang("Salary") + " " + FormatCurrency(60000.0f));
    // The sheet shows CostMax, here 2 * 90000 + 1000, and not the CostMin of 90000.
    EXPECT_EQ(sheet->HouseCost->GetText(), FormatCurrency(181000.0f));
    EXPECT_EQ(sheet->ChildTitle->GetText(), Language::GetLang("Children") + " (2)");

    caio->HasShares = true;
    caio->SharesValue = 15000.0f;
    // A last change for the worse lights the bad arrow and leaves the good one off; the count of 3
    // stands in its own text.
    caio->LastSharesChangeIsPositive = false;
    caio->SharesBadChangesCount = 3;
    caio->HasInsurance = true;
    caio->Debt = 130000.0f;
    sheet->Show(caio, Record(), &game, true);
    EXPECT_EQ(sheet->SharesCost->GetText(), FormatCurrency(15000.0f));
    EXPECT_EQ(sheet->SharesStateText->GetText(), Language::GetLang("Owned"));
    EXPECT_EQ(sheet->SharesButton->GetText(), Language::GetLang("Sell"));
    EXPECT_FALSE(sheet->SharesGoodArrow->IsActiveSelf());
    EXPECT_TRUE(sheet->SharesBadArrow->IsActiveSelf());
    EXPECT_EQ(sheet->SharesBadCountText->GetText(), "3");
    EXPECT_EQ(sheet->InsuranceStateText->GetText(), Language::GetLang("Owned"));
    EXPECT_EQ(sheet->DebtCost->GetText(), FormatCurrency(130000.0f));
    // Caio is the opener here, so he sees a value of zero as currency and not the plain count "0"
    // that another opener would see.
    EXPECT_EQ(sheet->success->GetText(), FormatCurrency(0.0f));
    // Buying is done from the card panel.
    EXPECT_FALSE(sheet->SharesButton->GetGameObject()->GetParent()->IsActiveSelf());
    EXPECT_FALSE(sheet->InsuranceButton->GetGameObject()->GetParent()->IsActiveSelf());
}

// Adds a map and a world to the three players. A test puts its cars in the world with Car() before
// it shows the map.
class MapTest : public PlayerDataTest {
  protected:
    PanelMap* map = nullptr;
    WorldBuilder* world = nullptr;

    void SetUp() override {
        PlayerDataTest::SetUp();
        map = BuildPanelMap(root, content.get());
        world = platform::SceneObject::Create("World")->AddComponent<WorldBuilder>();
        map->World = world;
    }
    PlayerController* Car(glm::vec3 at) {
        auto* object = platform::SceneObject::Create("Car");
        object->GetTransform().SetPosition(at);
        auto* car = object->AddComponent<PlayerController>();
        // The place in this list ties a car to a player: the first car made is Ana's, the second
        // Bia's.
        world->Players.push_back(car);
        return car;
    }
    glm::vec2 Marker(int i) const {
        return panel_kit::RectOf(map->PlayerButtons[static_cast<std::size_t>(i)])->AnchoredPosition();
    }
};

TEST_F(MapTest, EveryCarHasItsMarkerAndAThreePlayerGameHidesTheFourthSlot) {
    // A marker's x is (car x + start offset x) * ScaleX + pixel offset x, and its y is worked out
    // the same way from the car's z. Bia's car at x 60, z 20 gives (60 - 10) * 2 + 40 = 140 and
    // (20 + 100) * 0.5 + 30 = 90. The two scales differ so that mixed-up axes would show.
    map->ScaleX = 2.0f;
    map->ScaleY = 0.5f;
    map->mapPixelStartOffset = {40.0f, 30.0f};
    map->playersPosStartOffset = {-10.0f, 100.0f};
    Car({10.0f, 7.0f, -100.0f});  // at -playersPosStartOffset: the marker sits on mapPixelStartOffset
    Car({60.0f, -3.0f, 20.0f});   // the height is ignored
    Car({-5.0f, 0.0f, 0.0f});
    caio->PositionInCurrentGame = 3;
    map->Show(&game);
    EXPECT_EQ(Marker(0), glm::vec2(40.0f, 30.0f));
    EXPECT_EQ(Marker(1), glm::vec2((60.0f - 10.0f) * 2.0f + 40.0f, (20.0f + 100.0f) * 0.5f + 30.0f));
    EXPECT_EQ(Marker(2), glm::vec2((-5.0f - 10.0f) * 2.0f + 40.0f, 100.0f * 0.5f + 30.0f));
    // The map has four slots whatever the number of players, so the loop covers the unused one
    // too.
    for (int i = 0; i < 4; ++i) {
        const std::size_t s = static_cast<std::size_t>(i);
        EXPECT_EQ(map->PlayerButtons[s]->GetGameObject()->IsActiveSelf(), i < 3) << i;
        EXPECT_EQ(map->PlayerBacks[s]->GetGameObject()->IsActiveSelf(), i < 3) << i;
    }
    EXPECT_EQ(map->PlayerNames[2]->GetText(), "Caio");
    EXPECT_EQ(map->PlayerMoney[2]->GetText(), FormatCurrency(5000.0f));
    EXPECT_EQ(map->Position[2]->GetText(), "3º");
    EXPECT_EQ(map->SuccessTokensCount[0]->GetText(), "2");
    EXPECT_EQ(map->PlayerIcons[1]->GetColor(), panel_kit::ToColor(bia->ColorapplicationIdentifier));
}

// The picture is drawn from the shipped board's roads, and a car on any of its boxes has its
// marker inside the picture.
TEST_F(MapTest, TheBoardsRoadsFitThePictureAndEveryBoxIsOnIt) {
    auto board = BryBoard::LoadFromFile(platform::Resources::PathOf("board/board.json"));
    ASSERT_TRUE(board);
    auto* creator = platform::SceneObject::Create("LevelCreator")->AddComponent<LevelCreator>();
    creator->UsePlainTemplates();
    // The parent and the board are set before BuildRoads, which works from this creator.
    creator->PathCompoundsParent = creator->GetGameObject();
    creator->Board = board;
    PathCompound* roads = board_authoring::BuildRoads(*creator, "Roads");
    ASSERT_TRUE(roads);
    // Found in the scene, as in the game scene.
    map->World = nullptr;
    map->Roads = nullptr;
    PlayerController* car = Car({0.0f, 0.0f, 0.0f});
    map->Show(&game);
    ASSERT_TRUE(map->MapImage->GetSprite());
    const glm::vec2 size = map->MapImage->GetRectTransform()->SizeDelta();
    int boxes = 0;
    for (const Path* path : roads->paths)
        for (const BezierNode* node : path->PathSource->nodes) {
            // Nodes that are not board nodes, or are not marked as box nodes, only shape the road
            // and have no box to check.
            const auto* box = dynamic_cast<const BoardBezierNode*>(node);
            if (!box || !box->IsBoxNode())
                continue;
            ++boxes;
            car->GetGameObject()->GetTransform().SetPosition(node->Position());
            // The car was moved after Show, so its marker has to be brought up to date before it
            // is read.
            map->RefreshPlayersPositions();
            const glm::vec2 at = Marker(0);
            EXPECT_TRUE(at.x >= 0.0f && at.y >= 0.0f && at.x <= size.x && at.y <= size.y)
                << "box " << box->BoardBox->ID << " at " << at.x << ", " << at.y;
        }
    // Comparing the count with the board makes sure the loop did not pass by skipping boxes or
    // finding none.
    EXPECT_EQ(boxes, static_cast<int>(board->Boxes.size()));
    // The picture is not one colour: the roads are on it.
    const platform::Texture& picture = *map->MapImage->GetSprite()->texture;
    // A marker's y counts up from the bottom while the picture's rows count down from the top,
    // hence the subtraction: a y of 100 in a picture 1000 high reads row 900. The marker is still
    // on the last box visited, so its pixel should be road, while the corner pixel is background.
    EXPECT_NE(picture.GetPixel(0, 0), picture.GetPixel(static_cast<int>(Marker(0).x),
                                                       picture.Height() - static_cast<int>(Marker(0).y)));
}

}  // namespace
}  // namespace panels_testing
