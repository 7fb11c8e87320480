// The front end driven like a player: taps and typing from the main menu through the set-up and
// the who-starts draw to the hand-over of the table and the game scene.

#include <algorithm>
#include <vector>

#include "board_world/world_builder.h"
#include "match/main_director.h"
#include "menus/menu_kit.h"
#include "menus_fixture.h"
#include "platform/engine/log.h"

namespace {

using AiDecisions::AiLevel;
using menus_testing::MenusFixture;

// Taps through the menu, the set-up and the who-starts draw in a headless engine, and checks that
// what one screen shows is what the next one gets, down to the director's players. MenuFlow starts
// each test on the main menu; SetUpScreen goes one tap further and keeps the set-up canvas. A Pick
// is turned into taps by Choose and later compared with the director's IsHuman and computer level.
// PlayThrough walks the whole path for one row of kFlowCases, using the table copied from the
// set-up as the expected value for all that follows. The remaining tests cover the way back and
// the set-up's own rules.
enum class Pick { Human, Beginner, Expert };

// The extra slots are filled from slot 1 on without a gap, so slot, seat ID and colour number are
// the same here. PlayThrough relies on that when it looks up colours and picks by ID.
struct FlowCase {
    std::vector<Pick> extraSlots;  // slots 1, 2 ... after the first person
    const char* typedName;         // in slot 0
};
// Tables of two, three and four seats. The names have accented letters, so text outside ASCII goes
// through the typing, the slot's label, the draw and the director.
const FlowCase kFlowCases[] = {
    {{Pick::Expert}, "Conceição"},
    {{Pick::Beginner, Pick::Human}, "João Açaí"},
    {{Pick::Human, Pick::Expert, Pick::Beginner}, "Inês"},
};

class MenuFlow : public MenusFixture {
  protected:
    // The base comes first: it registers the scenes that Open loads.
    void SetUp() override {
        MenusFixture::SetUp();
        Open(SceneNames::MainMenu);
    }
    void PlayThrough(const FlowCase& c);
    // Fills one free slot, counted from 0: its Add button opens the chooser, and one more tap
    // answers it. Beginner is the chooser's random computer and Expert its strong one, the same
    // pairs PlayThrough expects as AiLevel::Random and AiLevel::Strong.
    void Choose(CanvasCharacterSelection* setup, int slot, Pick pick) {
        Tap(setup->CharPanels[static_cast<std::size_t>(slot)]->Add);
        ASSERT_TRUE(setup->AiOrHumanPanel->IsActiveSelf()) << "the chooser opens on a free slot";
        Tap(pick == Pick::Human      ? setup->ChooseHumanButton
            : pick == Pick::Beginner ? setup->ChooseAiRandomButton
                                     : setup->ChooseAiStrongButton);
        EXPECT_FALSE(setup->AiOrHumanPanel->IsActiveSelf());
    }
};

// Menu -> set-up (the first person's typed name, then the extra slots) -> who-starts -> the
// director's game -> the game scene, with no error logged on the way.
void MenuFlow::PlayThrough(const FlowCase& c) {
    // Capturing starts before the menu is opened again, so an error logged while it loads counts
    // as well.
    platform::LogCapture log;
    Open(SceneNames::MainMenu);

    Tap(CanvasMainMenu::Instance->PlayButton);
    ASSERT_EQ(ActiveScene(), SceneNames::CharacterSelection);
    CanvasCharacterSelection* setup = CanvasCharacterSelection::Instance;
    ASSERT_NE(setup, nullptr);
    for (std::size_t i = 0; i < c.extraSlots.size(); ++i)
        Choose(setup, static_cast<int>(i) + 1, c.extraSlots[i]);
    TypeName(setup->CharPanels[0], c.typedName);
    EXPECT_EQ(setup->CharPanels[0]->Name, c.typedName);
    EXPECT_EQ(setup->CharPanels[0]->AddButtonText->GetText(), c.typedName);
    // A copy, taken while the set-up is still the active scene; the Accept tap leaves it.
    const TableSetup expected = setup->Table();

    Tap(setup->AcceptButton);
    ASSERT_EQ(ActiveScene(), SceneNames::WhoStarts);
    CanvasWhoStarts* draw = CanvasWhoStarts::Instance;
    ASSERT_NE(draw, nullptr);
    EXPECT_FALSE(draw->buttonPlay->IsActiveSelf()) << "no play before the draw";
    Tap(draw->buttonSpin);
    engine.StepSeconds(6.0f, 1.0f / 30.0f);
    // The angle and the bands are read only once the wheel has come to rest, so a spin that takes
    // longer than the six seconds stops the test here.
    ASSERT_TRUE(draw->BandsInPlace());
    const int count = static_cast<int>(expected.Seats.size());
    EXPECT_EQ(draw->firstPlayerId, who_starts::FirstPlayerFromAngle(count, draw->WheelAngle()));
    // There are four bands, and those past the number of seats must be hidden. The others go round
    // the table from the drawn player: with three seats and seat 2 drawn, bands 0, 1 and 2 name
    // seats 2, 0 and 1, and band 3 is off.
    for (int k = 0; k < 4; ++k) {
        platform::SceneObject* band = draw->bandRouletteList[static_cast<std::size_t>(k)];
        ASSERT_EQ(band->IsActiveSelf(), k < count) << "band " << k;
        if (k < count) {
            EXPECT_EQ(band->GetComponent<BandRoulette>()->playerName->GetText(),
                      expected.Seats[static_cast<std::size_t>((draw->firstPlayerId + k) % count)].Name);
        }
    }

    Tap(draw->buttonPlay->GetComponent<platform::Button>());
    // The director's game: the drawn player first, the others after it in ID order, each seat
    // as it was set up (ID in slot order, the slot's colour, a person or a computer's level).
    Main* main = Main::Get();
    ASSERT_NE(main->GetGame(), nullptr);
    const auto& players = main->GetGame()->GetPlayers();
    ASSERT_EQ(players.size(), static_cast<std::size_t>(count));
    EXPECT_FALSE(main->isContinuationFromPreviousGame);
    for (int pos = 0; pos < count; ++pos) {
        const BryPlayer& player = *players[static_cast<std::size_t>(pos)];
        // The same rotation gives the turn order: with four seats and seat 3 drawn, positions 0 to
        // 3 hold IDs 3, 0, 1 and 2.
        const int id = (draw->firstPlayerId + pos) % count;
        EXPECT_EQ(player.ID, id) << "turn position " << pos;
        const SeatSetup& seat = expected.Seats[static_cast<std::size_t>(id)];
        EXPECT_EQ(player.Name, seat.Name);
        EXPECT_EQ(player.sprite, seat.Face);
        const Color& colour = main->content->AvatarColors[static_cast<std::size_t>(id)];
        EXPECT_EQ(player.ColorapplicationIdentifier.r, colour.r);
        EXPECT_EQ(player.ColorapplicationIdentifier.b, colour.b);
        // Seat 0 is the person whose name was typed and has no entry in extraSlots, so the others
        // are found one place lower.
        const Pick pick = id == 0 ? Pick::Human : c.extraSlots[static_cast<std::size_t>(id - 1)];
        EXPECT_EQ(player.IsHuman, pick == Pick::Human) << "seat " << id;
        if (pick != Pick::Human) {
            EXPECT_EQ(main->GetAiLevel(id), pick == Pick::Expert ? AiLevel::Strong : AiLevel::Random)
                << "seat " << id;
        }
    }
    EXPECT_EQ(players[0]->Name, expected.Seats[static_cast<std::size_t>(draw->firstPlayerId)].Name);
    EXPECT_EQ(expected.Seats[0].Name, c.typedName);
    EXPECT_TRUE(LoadingScreen::Get()->IsShown()) << "the game scene opens through the loading screen";
    // The draw's canvas belongs to the scene that is being replaced, so nothing after this step
    // reads it.
    engine.StepSeconds(2.5f);
    EXPECT_EQ(ActiveScene(), SceneNames::GameNew);
    // The scene's name changes first; its pieces get another half second to register before the
    // world is looked at.
    engine.StepSeconds(0.5f, 0.05f);
    ASSERT_NE(main->world, nullptr) << "the game scene's pieces are registered with the director";
    EXPECT_EQ(main->world->Players.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
    // The count above already fails the test; this adds the text of each error, so the report says
    // what was logged.
    for (const auto& line : log.Lines()) {
        if (line.level == platform::LogLevel::Error)
            ADD_FAILURE() << line.text;
    }
}

// Each row has a test of its own and so begins with a new fixture and emptied preferences.
TEST_F(MenuFlow, TwoSeatsWithAnExpertComputerReachTheGameScene) {
    PlayThrough(kFlowCases[0]);
}

TEST_F(MenuFlow, ThreeSeatsMixingABeginnerAndAPersonReachTheGameScene) {
    PlayThrough(kFlowCases[1]);
}

TEST_F(MenuFlow, FourSeatsOfBothComputerLevelsAndTwoPeopleReachTheGameScene) {
    PlayThrough(kFlowCases[2]);
}

TEST_F(MenuFlow, BackButtonsLeadFromTheDrawToTheSetUpAndFromTheSetUpToTheMenu) {
    Tap(CanvasMainMenu::Instance->PlayButton);
    // Slot 1 stays free on purpose, so the way back has to restore a table with a gap, with
    // colours 0, 2 and 3.
    Choose(CanvasCharacterSelection::Instance, 2, Pick::Beginner);
    Choose(CanvasCharacterSelection::Instance, 3, Pick::Human);
    TypeName(CanvasCharacterSelection::Instance->CharPanels[0], "Inês");
    const TableSetup handed = CanvasCharacterSelection::Instance->Table();
    Tap(CanvasCharacterSelection::Instance->AcceptButton);
    ASSERT_EQ(ActiveScene(), SceneNames::WhoStarts);
    engine.StepSeconds(1.0f);
    Tap(CanvasWhoStarts::Instance->buttonBack->GetComponent<platform::Button>());
    // From here the canvas is fetched through Instance each time, as the set-up has been left and
    // opened again.
    ASSERT_EQ(ActiveScene(), SceneNames::CharacterSelection);
    // The table set up is still there: names, faces, seats, kinds and colours.
    const TableSetup shown = CanvasCharacterSelection::Instance->Table();
    ASSERT_EQ(shown.Seats.size(), handed.Seats.size());
    for (std::size_t i = 0; i < handed.Seats.size(); ++i) {
        EXPECT_EQ(shown.Seats[i].Name, handed.Seats[i].Name);
        EXPECT_EQ(shown.Seats[i].Face, handed.Seats[i].Face);
        EXPECT_EQ(shown.Seats[i].ColorIndex, handed.Seats[i].ColorIndex);
        EXPECT_EQ(shown.Seats[i].IsHuman, handed.Seats[i].IsHuman);
        EXPECT_EQ(shown.Seats[i].Level, handed.Seats[i].Level);
    }
    EXPECT_FALSE(CanvasCharacterSelection::Instance->CharPanels[1]->InUse);
    EXPECT_EQ(CanvasCharacterSelection::Instance->CharPanels[0]->NameInputField->GetText(), "Inês");
    Tap(CanvasCharacterSelection::Instance->BackButton);
    EXPECT_EQ(ActiveScene(), SceneNames::MainMenu);
    // A new game from the menu starts from one person again.
    Tap(CanvasMainMenu::Instance->PlayButton);
    EXPECT_EQ(CanvasCharacterSelection::Instance->Table().Seats.size(), 1u);
}

// --- The set-up's rules ----------------------------------------------------------------------

class SetUpScreen : public MenuFlow {
  protected:
    // Good only while the set-up scene is open; a test that moves on to the draw must stop using
    // it.
    CanvasCharacterSelection* setup = nullptr;
    void SetUp() override {
        MenuFlow::SetUp();
        Tap(CanvasMainMenu::Instance->PlayButton);
        setup = CanvasCharacterSelection::Instance;
        ASSERT_NE(setup, nullptr);
    }
    // One flag for each slot, in slot order, so a test can compare the whole row at once.
    std::vector<bool> RemoveShown() const {
        std::vector<bool> shown;
        for (const CharacterSelectionPanel* slot : setup->CharPanels)
            shown.push_back(slot->Remove->GetGameObject()->IsActiveSelf());
        return shown;
    }
};

TEST_F(SetUpScreen, RemoveButtonsAndTheAcceptFollowTheNumberOfUsedSlots) {
    // The first slot starts as a person; alone it can't be removed and there's no game of one.
    EXPECT_TRUE(setup->CharPanels[0]->InUse);
    EXPECT_TRUE(setup->CharPanels[0]->IsHuman);
    EXPECT_EQ(RemoveShown(), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(setup->AcceptButton->Interactable());
    // A tap on the disabled button must leave the scene as it is.
    Tap(setup->AcceptButton);
    EXPECT_EQ(ActiveScene(), SceneNames::CharacterSelection);

    // Two used slots are the least for a game: both now offer Remove, the free ones between them
    // don't, and Accept wakes up.
    Choose(setup, 3, Pick::Human);
    EXPECT_EQ(RemoveShown(), (std::vector<bool>{true, false, false, true}));
    EXPECT_TRUE(setup->AcceptButton->Interactable());

    // Any used slot may go while another remains, even the first. Slot 3 is then alone, so its
    // Remove button hides and Accept is disabled again.
    Tap(setup->CharPanels[0]->Remove);
    EXPECT_FALSE(setup->CharPanels[0]->InUse);
    EXPECT_EQ(setup->CharPanels[0]->AddButtonText->GetText(), "Adicionar");
    EXPECT_EQ(setup->CharPanels[0]->Avatar->GetSprite(), setup->PlusSprite);
    EXPECT_EQ(RemoveShown(), (std::vector<bool>{false, false, false, false})) << "the last player stays";
    EXPECT_FALSE(setup->AcceptButton->Interactable());
}

TEST_F(SetUpScreen, IdsFollowTheUsedSlotsWhileColoursKeepTheSlotsGaps) {
    Choose(setup, 1, Pick::Beginner);
    Choose(setup, 3, Pick::Human);
    Tap(setup->CharPanels[0]->Remove);
    const TableSetup table = setup->Table();
    ASSERT_EQ(table.Seats.size(), 2u);
    // Seats are packed while colours stay with their slots: slots 1 and 3 become seats 0 and 1
    // with colours 1 and 3.
    EXPECT_EQ(table.Seats[0].ColorIndex, 1);
    EXPECT_EQ(table.Seats[1].ColorIndex, 3);
    EXPECT_FALSE(table.Seats[0].IsHuman);
    EXPECT_TRUE(table.Seats[1].IsHuman);
    EXPECT_EQ(table.Seats[0].Name, setup->CharPanels[1]->Name);
    EXPECT_EQ(table.Seats[1].Name, setup->CharPanels[3]->Name);

    // Through the draw to the director: the colours of slots 1 and 3.
    Tap(setup->AcceptButton);
    Tap(CanvasWhoStarts::Instance->buttonSpin);
    engine.StepSeconds(6.0f, 1.0f / 30.0f);
    Tap(CanvasWhoStarts::Instance->buttonPlay->GetComponent<platform::Button>());
    Main* main = Main::Get();
    ASSERT_EQ(main->GetGame()->GetPlayers().size(), 2u);
    for (const auto& player : main->GetGame()->GetPlayers()) {
        // Players stand in turn order, which depends on the draw, so the colour is chosen by ID
        // and not by position.
        const Color& colour = main->content->AvatarColors[player->ID == 0 ? 1u : 3u];
        EXPECT_EQ(player->ColorapplicationIdentifier.g, colour.g) << player->Name;
        EXPECT_EQ(player->ColorapplicationIdentifier.b, colour.b) << player->Name;
    }
}

TEST_F(SetUpScreen, AComputerShowsItsPictureKeepsItOnAFaceTapAndStillGetsAName) {
    Choose(setup, 1, Pick::Expert);
    CharacterSelectionPanel* computer = setup->CharPanels[1];
    EXPECT_EQ(computer->Avatar->GetSprite(), setup->AiSprite);
    EXPECT_FALSE(computer->Name.empty());
    EXPECT_TRUE(computer->LevelText->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(computer->LevelText->GetText(), "Computador experiente");
    EXPECT_FALSE(computer->NameButton->GetGameObject()->IsActiveSelf());
    Tap(computer->Face);
    EXPECT_EQ(computer->Avatar->GetSprite(), setup->AiSprite);

    // A person's face tap shows the next face of the catalogue; the random name button a name.
    CharacterSelectionPanel* person = setup->CharPanels[0];
    const std::string face = person->FaceName;
    Tap(person->Face);
    EXPECT_NE(person->FaceName, face);
    EXPECT_NE(person->Avatar->GetSprite(), setup->AiSprite);
    const std::string name = person->Name;
    // A draw may bring back the name already shown, so up to eight taps are allowed and the first
    // different name ends the loop.
    for (int i = 0; i < 8 && person->Name == name; ++i)
        Tap(person->NameButton);
    EXPECT_NE(person->Name, name);
    EXPECT_EQ(person->NameInputField->GetText(), person->Name);
}

TEST_F(SetUpScreen, AFaceTapOnAFreeSlotOnlyOpensTheChooserAndItsPictureStaysThePlus) {
    // Slot 2 was used by a person and freed again: its IsHuman is still true.
    Choose(setup, 2, Pick::Human);
    Tap(setup->CharPanels[2]->Remove);
    // Slot 1 has never been used and slot 2 was freed, and both must behave alike.
    for (int slot : {1, 2}) {
        SCOPED_TRACE(slot);
        CharacterSelectionPanel* free = setup->CharPanels[static_cast<std::size_t>(slot)];
        const std::string nextFace = free->FaceName;
        Tap(free->Face);
        EXPECT_TRUE(setup->AiOrHumanPanel->IsActiveSelf());
        EXPECT_EQ(free->Avatar->GetSprite(), setup->PlusSprite);
        EXPECT_FALSE(free->InUse);
        // Cancelling also clears the way for the next pass, which starts by tapping a face on the
        // screen behind the chooser.
        Tap(setup->ChooseCancelButton);
        EXPECT_FALSE(setup->AiOrHumanPanel->IsActiveSelf());
        EXPECT_FALSE(free->InUse) << "cancelling the chooser leaves the slot free";
    }
}

TEST_F(SetUpScreen, RandomNamesAreNeverOnesAnotherSlotHas) {
    // All four slots are filled, so every draw below has three names to avoid.
    Choose(setup, 1, Pick::Beginner);
    Choose(setup, 2, Pick::Human);
    Choose(setup, 3, Pick::Expert);
    CharacterSelectionPanel* person = setup->CharPanels[2];
    // The names are random, so a single draw could miss a clash by luck; forty make that unlikely.
    for (int i = 0; i < 40; ++i) {
        Tap(person->NameButton);
        for (int other : {0, 1, 3})
            ASSERT_NE(person->Name, setup->CharPanels[static_cast<std::size_t>(other)]->Name) << "draw " << i;
    }
}

TEST_F(SetUpScreen, TwoPlayersOfOneNameAreToldSoAndTheTableDoesNotStart) {
    Choose(setup, 1, Pick::Human);
    TypeName(setup->CharPanels[0], "Ana");
    // This differs from "Ana" only in its capital and the blanks around it, and must still count
    // as the same name.
    TypeName(setup->CharPanels[1], " ana ");
    EXPECT_TRUE(setup->SameNameText->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(setup->AcceptButton->Interactable());
    // Calls the handler directly, past the disabled button: it has to refuse the table by itself.
    setup->NextOnClick();
    EXPECT_EQ(ActiveScene(), SceneNames::CharacterSelection);
    TypeName(setup->CharPanels[1], "Bia");
    EXPECT_FALSE(setup->SameNameText->GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(setup->AcceptButton->Interactable());
    Tap(setup->AcceptButton);
    EXPECT_EQ(ActiveScene(), SceneNames::WhoStarts);
}

TEST_F(SetUpScreen, AnEmptiedNameFieldKeepsTheNameItHad) {
    CharacterSelectionPanel* person = setup->CharPanels[0];
    const std::string name = person->Name;
    // TypeName first empties the field and then enters only blanks, which don't count as a name.
    // After Return both the slot and its field must show the earlier name again.
    TypeName(person, "   ");
    EXPECT_EQ(person->Name, name);
    EXPECT_EQ(person->NameInputField->GetText(), name);
}

}  // namespace
