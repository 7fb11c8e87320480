#pragma once
// The in-game options: continue, the rule book, sound effects and music on or off, and leaving
// the match (through the "are you sure" question). While the options are open the game's clock
// stands still (time scale 0), so every timed step of the match waits; the panel and the two it
// opens animate on the real clock. The panel's own showing and hiding stop and start the clock,
// whoever shows or hides it (its buttons, the router, the router hiding every panel).
//
//   PanelGameOptions* options = BuildPanelGameOptions(canvas, content);
//   options->ShowOptions(true);    // paused, the panel comes in
//   options->ShowOptions(false);   // the clock runs again, the panel goes

#include "panels/ingame_panel_base.h"
#include "panels/panel_rules.h"
#include "panels/panel_sure_exit.h"
#include "platform/ui/ui.h"

class PanelGameOptions : public IngamePanelBase {
  public:
    Rules* RuleBook = nullptr;
    PanelSureExit* SureExit = nullptr;
    platform::Button* ContinueButton = nullptr;
    platform::Button* RulesButton = nullptr;
    platform::Button* SfxButton = nullptr;
    platform::Button* MusicButton = nullptr;
    platform::Button* ExitButton = nullptr;

    // Opens (b) or closes the options: ShowBase or Hide.
    void ShowOptions(bool b);
    bool IsOpen() const { return open_; }
    // Showing stops the clock (time scale 0) and refreshes the toggles. Hiding the open options
    // starts the clock again (time scale 1) and also hides the rule book and the exit question
    // when they are open.
    void ShowBase() override;
    void Hide() override;

    void ContinueOnClick();
    void ToggleSfxOnClick();
    void ToggleMusicOnClick();
    void ShowRuleBookOnClick();
    void ExitGameOnClick();
    // The two toggles' labels say whether sound effects and music are on.
    void RefreshToggles();

  private:
    bool open_ = false;
};

// Builds the options panel, its rule book and its exit question (all hidden) on a canvas.
PanelGameOptions* BuildPanelGameOptions(platform::SceneObject* canvas, const GameScriptedContent* content);
