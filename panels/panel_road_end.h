#pragma once
// The end of a player's road (a GameOver or GameOverExtended box): the box's title and text under
// the "End of the Road" heading, accepted with one button that answers 1.
//
//   PanelRoadEnd* panel = BuildPanelRoadEnd(canvas, content);
//   panel->Show(box, [](int answer) { ... }, player);   // answer: 1

#include <memory>

#include "panels/ingame_panel_base.h"
#include "platform/ui/ui.h"

class PanelRoadEnd : public IngamePanelBase {
  public:
    using IngamePanelBase::Show;

    platform::Image* Back = nullptr;
    platform::Image* IconImage = nullptr;
    platform::Text* Heading = nullptr;
    platform::Text* Title = nullptr;
    platform::Text* Description = nullptr;
    platform::Button* Accept = nullptr;

    void Show(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose, BryPlayer* player) override;
    void OnAcceptButton();
};

// Builds the panel (hidden) on a canvas.
PanelRoadEnd* BuildPanelRoadEnd(platform::SceneObject* canvas, const GameScriptedContent* content);
