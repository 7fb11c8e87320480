#pragma once
// The main menu, scene "1_MainMenu": a new game, the resumption of the saved game (its button
// only while one exists), the sign-in panel, the settings and quitting, and a line at the foot
// naming the game and its version. A saved game that cannot
// be read is left in the store as it is, and a dialog says so and offers a new game.
//
//   BuildMainMenu();   // the scene's builder

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "model/persistence/persistence_system.h"
#include "platform/engine/component.h"

namespace platform {
class Button;
class SceneObject;
class Text;
}  // namespace platform

class PanelLogin;
class PanelSettings;

class CanvasMainMenu : public platform::Component {
  public:
    // The menu of the current scene, set when the menu starts.
    static CanvasMainMenu* Instance;

    // Opens (true) or closes (false) a sign-in panel other than the account's own corner (which
    // has its own button); with one set, the menu shows a sign-in button for it.
    static std::function<void(bool)> SignInPanel;
    // Hands a saved game that was read to the match director (Main.ResumeGame, with its roads)
    // and opens the game scene through the loading screen.
    static std::function<void(PersistenceSystem::LoadResult&&)> ResumeMatch;

    PanelLogin* panelLogin = nullptr;        // the account's sign-in corner and panel
    platform::SceneObject* panel = nullptr;  // the menu's buttons, hidden while resuming
    platform::Button* PlayButton = nullptr;
    platform::Button* ResumeButton = nullptr;
    platform::Button* SignInButton = nullptr;
    platform::Button* SettingsButton = nullptr;
    platform::Button* QuitButton = nullptr;
    PanelSettings* Settings = nullptr;
    // "Caminhos, version 0.1.0 (build 1)", from the "versions" resource; hidden without it.
    platform::Text* AboutLine = nullptr;
    // The dialog shown when the saved game cannot be read, and its two buttons.
    platform::SceneObject* DamagedSaveDialog = nullptr;
    platform::Button* DamagedSaveNewGame = nullptr;
    platform::Button* DamagedSaveBack = nullptr;

    // Goes to the player set-up at once.
    void Play();
    // Reads the saved game and resumes it; a save that cannot be read shows the dialog.
    void Resume();
    void LogInOpenf(bool val);
    void OpenSettings();
    // Shows the dialog for a saved game that cannot be read (and hides the menu's buttons), or
    // closes it.
    void ShowDamagedSaveDialog(bool shown);
    // Ends the program.
    void Quit();
    // The menu's creation steps (BuildMainMenu runs them): the remote configuration is made sure
    // of, and a player signed in this run is signed in again on the sign-in panel.
    void OnCreated();

    // Why the last Resume could not read the save (empty when it could).
    const std::string& LastResumeError() const { return lastResumeError_; }

    // The buttons' size in a window wider than tall, and in one held upright (a phone), where
    // they fill most of the width and are tall enough for a thumb.
    static constexpr glm::vec2 kButtonSize{560.0f, 96.0f};
    static constexpr glm::vec2 kUprightButtonSize{860.0f, 150.0f};

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // Stands the buttons shown in one column without gaps, sized for the window's orientation;
    // again only when the orientation changed since, unless `always`.
    void LayOutColumn(bool always);

    std::string lastResumeError_;
    bool columnLaidOut_ = false;
    bool columnUpright_ = false;
};

// Builds the main menu's objects in the current engine.
CanvasMainMenu* BuildMainMenu();

// The version line's text in the chosen language; empty when the "versions" resource can't be
// read.
std::string AboutLineText();
