#pragma once
// The direction panel: the two roads of a fork, each a picture and a title; pressing one opens its
// help (what the road brings), where the player chooses it or goes back. It answers 1 for the left
// road and 0 for the right one.

#include <memory>
#include <string>

#include "model/game_scripted_content.h"
#include "panels/ingame_panel_base.h"
#include "platform/ui/ui.h"

class PanelSelectDirection : public IngamePanelBase {
  public:
    using IngamePanelBase::Show;

    struct DirectionView {
        platform::Text* Title = nullptr;
        platform::Text* MoneyText = nullptr;
        platform::Image* Back = nullptr;
        platform::Image* MainImage = nullptr;
        bool operator==(const DirectionView&) const = default;
    };

    platform::Text* Title = nullptr;
    DirectionView Left;
    DirectionView Right;
    DirectionView Selected;
    // The badge of the academic road.
    platform::SceneObject* discount = nullptr;
    platform::SceneObject* HelpPanel = nullptr;
    platform::Text* HelpTitle = nullptr;
    platform::Text* HelpDescription = nullptr;
    platform::Image* HelpBack = nullptr;
    platform::Image* HelpIcon = nullptr;
    platform::SceneObject* helpDiscount = nullptr;
    // The road last opened in the help view, "left" or "right".
    std::string type02;

    void Show(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose, BryPlayer* player) override;
    void ChooseDirectionOnClick(const std::string& type);
    void ShowHelpOnClick(const std::string& type);
    void ChooseFinal();
    void BackFromHelpOnClick();

    // The right road is the academic one: its title is "Academic", or the fork is the one between
    // working and studying, whose right road is the university whatever its title's language.
    bool RightIsAcademic() const;

  private:
    BifurcationData bifurData;
};

PanelSelectDirection* BuildPanelSelectDirection(platform::SceneObject* canvas,
                                                const GameScriptedContent* content);
