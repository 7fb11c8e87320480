#pragma once
// "Are you sure?" before leaving a match. Yes leaves for the main menu (scene 0) when the program
// has one, else quits; the match was saved at the end of the last turn, so leaving loses at most
// the turn being played. No closes the question. Its animation runs on the real clock, so it
// plays while the game is paused under the options.
//
//   PanelSureExit* sure = BuildPanelSureExit(canvas);
//   sure->ShowBase();

#include "panels/ingame_panel_base.h"
#include "platform/ui/ui.h"

class PanelSureExit : public IngamePanelBase {
  public:
    platform::Button* Yes = nullptr;
    platform::Button* No = nullptr;

    void ButtonYesOnClick();
    void ButtonNoOnClick();
};

// Builds the panel (hidden) on a canvas.
PanelSureExit* BuildPanelSureExit(platform::SceneObject* canvas);
