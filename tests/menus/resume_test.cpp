// Resuming from the main menu: the button only with a saved game, a readable save handed on, and a
// save that cannot be read told in a dialog that offers a new game, with the stored texts left
// exactly as they were.

#include <map>
#include <memory>

#include "board_world/movement.h"
#include "match/main_director.h"
#include "menus/menu_kit.h"
#include "menus_fixture.h"
#include "model/game_scripted_content.h"
#include "model/persistence/persistence_system.h"
#include "platform/engine/log.h"

namespace {

// Follows the main menu's resume path from a save in the preference store to whatever receives it.
// SaveTwoPlayers writes a real save through PersistenceSystem, and StoredSave copies the stored
// texts so that a test can compare them before and after. A menu must be opened after the store
// has been filled, then its resume button is tapped. The outcome is read from a replaced
// ResumeMatch handler, from the match director, or from the dialog for a damaged save.
class Resume : public menus_testing::MenusFixture {
  protected:
    // Takes the game's text and one text for each of the kSeats seats, empty seats included, so
    // two copies are equal only if none of these texts changed.
    std::map<std::string, std::string> StoredSave() const {
        std::map<std::string, std::string> texts;
        texts[PersistenceSystem::kGameKey] = platform::PlayerPrefs::GetString(PersistenceSystem::kGameKey);
        for (int i = 0; i < PersistenceSystem::kSeats; ++i)
            texts[PersistenceSystem::PlayerKey(i)] =
                platform::PlayerPrefs::GetString(PersistenceSystem::PlayerKey(i));
        return texts;
    }
    // The failing assertion inside ends only this helper, not the test that called it, so a save
    // that did not work shows up again in the caller's own checks.
    void SaveTwoPlayers() {
        BryGame game;
        for (int i = 0; i < 2; ++i) {
            auto player = std::make_shared<BryPlayer>();
            player->Name = i == 0 ? "Inês" : "Zé";
            player->ID = i;
            player->Money = 150000.0f;
            game.AddPlayer(player);
        }
        game.PlayerPlayingIndex = 1;  // saved at the end of Inês's turn: Zé plays next
        // The callback names the road of each player. It answers "Path1" for both, which is why
        // the tests expect {"Path1", "Path1"} back.
        ASSERT_TRUE(
            PersistenceSystem::Save(game, *menus::Content(), [](const BryPlayer&) { return "Path1"; }));
    }
};

TEST_F(Resume, TheResumeButtonIsThereOnlyWithASavedGame) {
    Open(SceneNames::MainMenu);
    EXPECT_FALSE(CanvasMainMenu::Instance->ResumeButton->GetGameObject()->IsActiveSelf());
    SaveTwoPlayers();
    // Opened a second time so that the button is read from a menu set up after the save existed.
    Open(SceneNames::MainMenu);
    EXPECT_TRUE(CanvasMainMenu::Instance->ResumeButton->GetGameObject()->IsActiveSelf());
}

TEST_F(Resume, AReadableSaveIsHandedOnWithItsPlayersAndRoads) {
    SaveTwoPlayers();
    Open(SceneNames::MainMenu);
    int resumed = 0;
    // Takes the place of the hand-over to the director, so the main menu is still there to be
    // checked after the tap. An assertion that fails in here leaves only the handler, and the
    // count has already gone up by then.
    CanvasMainMenu::ResumeMatch = [&](PersistenceSystem::LoadResult&& result) {
        ++resumed;
        ASSERT_TRUE(result.game);
        ASSERT_EQ(result.game->GetPlayers().size(), 2u);
        EXPECT_EQ(result.game->GetPlayers()[0]->Name, "Inês");
        EXPECT_EQ(result.pathsPlayers, (std::vector<std::string>{"Path1", "Path1"}));
    };
    Tap(CanvasMainMenu::Instance->ResumeButton);
    EXPECT_EQ(resumed, 1);
    EXPECT_FALSE(CanvasMainMenu::Instance->DamagedSaveDialog->IsActiveSelf());
    EXPECT_FALSE(CanvasMainMenu::Instance->panel->IsActiveSelf());
}

TEST_F(Resume, AReadableSaveGoesToTheDirectorAndTheGameSceneOpensThroughTheLoadingScreen) {
    SaveTwoPlayers();
    Open(SceneNames::MainMenu);
    // Captures from before the tap, so errors logged during the loading and the first turn are all
    // in the list read at the end.
    platform::LogCapture log;
    Tap(CanvasMainMenu::Instance->ResumeButton);
    Main* main = Main::Get();
    ASSERT_NE(main->GetGame(), nullptr);
    EXPECT_TRUE(main->isContinuationFromPreviousGame);
    ASSERT_EQ(main->GetGame()->GetPlayers().size(), 2u);
    EXPECT_EQ(main->GetGame()->GetPlayers()[1]->Name, "Zé");
    EXPECT_EQ(main->pathsPlayers, (std::vector<std::string>{"Path1", "Path1"}));
    EXPECT_TRUE(LoadingScreen::Get()->IsShown());
    engine.StepSeconds(2.5f);
    EXPECT_EQ(ActiveScene(), SceneNames::GameNew);
    // Steps of 0.05 s, about 30 frames, give the new scene time to begin the first turn, which
    // sets CurrentPlayerController.
    engine.StepSeconds(1.5f, 0.05f);
    ASSERT_NE(main->CurrentPlayerController, nullptr);
    // The save holds PlayerPlayingIndex 1, and index 1 is Zé.
    EXPECT_EQ(main->CurrentPlayerController->PlayerModel->Name, "Zé")
        << "the saved player's turn comes first";
    for (const auto& line : log.Lines()) {
        if (line.level == platform::LogLevel::Error)
            ADD_FAILURE() << line.text;
    }
}

TEST_F(Resume, ADamagedSaveShowsTheDialogAndStaysInTheStoreByteForByte) {
    // The texts fail at different depths: broken JSON, valid JSON that is no object, an object
    // whose index has the wrong type, and bytes that are not valid UTF-8.
    const char* games[] = {
        "{\"PlayerPlayingIndex\": 0, \"Players\": [",  // cut short
        "null",
        "[1, 2]",
        "{\"PlayerPlayingIndex\": \"two\", \"Players\": []}",
        "\xFF\xFE garbage \x01",
    };
    for (const char* text : games) {
        SCOPED_TRACE(text);
        platform::PlayerPrefs::SetString(PersistenceSystem::kGameKey, text);
        platform::PlayerPrefs::SetString(PersistenceSystem::PlayerKey(0),
                                         "Profession: -1 |\n House: -1 |\n ");
        // Accents, a line end of two characters and odd spacing would all show a text that had
        // been read and written back in another form.
        platform::PlayerPrefs::SetString(PersistenceSystem::PlayerKey(1), "café | \xC3\xA9\r\n");
        platform::PlayerPrefs::SetString(PersistenceSystem::PlayerKey(2), "");
        platform::PlayerPrefs::SetString(PersistenceSystem::PlayerKey(3), "");
        // Copied before the menu opens, so a change made by opening it would be noticed as well as
        // one made by the tap.
        const auto before = StoredSave();
        Open(SceneNames::MainMenu);
        CanvasMainMenu* menu = CanvasMainMenu::Instance;
        int resumed = 0;
        CanvasMainMenu::ResumeMatch = [&](PersistenceSystem::LoadResult&&) { ++resumed; };
        platform::LogCapture log;
        Tap(menu->ResumeButton);
        EXPECT_EQ(resumed, 0);
        EXPECT_TRUE(menu->DamagedSaveDialog->IsActiveSelf());
        EXPECT_FALSE(menu->panel->IsActiveSelf());
        EXPECT_FALSE(menu->LastResumeError().empty());
        EXPECT_TRUE(log.ContainsWarning("the saved game cannot be resumed"));
        EXPECT_EQ(StoredSave(), before) << "the stored texts are untouched";

        // Back closes the dialog and brings the menu back, resume button included.
        Tap(menu->DamagedSaveBack);
        EXPECT_FALSE(menu->DamagedSaveDialog->IsActiveSelf());
        // Active in the hierarchy means that the button's parents are active too, so this also
        // proves the menu round it is back.
        EXPECT_TRUE(menu->ResumeButton->GetGameObject()->IsActiveInHierarchy());
        EXPECT_EQ(StoredSave(), before);
    }
}

TEST_F(Resume, TheDialogsNewGameOpensTheSetUpAndKeepsTheSave) {
    platform::PlayerPrefs::SetString(PersistenceSystem::kGameKey, "not a game");
    const auto before = StoredSave();
    Open(SceneNames::MainMenu);
    Tap(CanvasMainMenu::Instance->ResumeButton);
    ASSERT_TRUE(CanvasMainMenu::Instance->DamagedSaveDialog->IsActiveSelf());
    EXPECT_EQ(CanvasMainMenu::Instance->DamagedSaveNewGame->GetGameObject()
                  ->FindChild("Text")
                  ->GetComponent<platform::Text>()
                  ->GetText(),
              "Novo jogo");
    Tap(CanvasMainMenu::Instance->DamagedSaveNewGame);
    EXPECT_EQ(ActiveScene(), SceneNames::CharacterSelection);
    // Compared after the change of scene, so a save dropped on the way to the set-up would fail
    // here.
    EXPECT_EQ(StoredSave(), before);
}

}  // namespace
