#pragma once
// The choice panel: two random houses (a Home box), two random professions (a Profession box), or
// one button per other player still in the game (a vengeance target, a card's target). It answers
// with the catalogue index of the house or profession, or the player's index in the game; -1 when
// there is nothing to offer, after saying so.
//
//   PanelChooseSomething* panel = BuildPanelChooseSomething(canvas, content);
//   panel->Show(homeBox, [](int house) { ... }, player);
//   panel->Show(game, player, [](int target) { ... });

#include <memory>
#include <string>
#include <vector>

#include "model/bry_game.h"
#include "panels/ingame_panel_base.h"
#include "platform/ui/ui.h"

// The parts of an option that each form fills.
class ChooseSelectionButton : public platform::Component {
  public:
    platform::Text* Title = nullptr;
    platform::Text* Cost01 = nullptr;
    platform::Text* Cost02 = nullptr;
    platform::Image* Back = nullptr;
    platform::Image* ColorBack = nullptr;
    platform::Image* Color = nullptr;
    platform::Button* button = nullptr;
    // A line under the amounts (a house's: the loans it takes); hidden while empty.
    platform::Text* Note = nullptr;
};

class PanelChooseSomething : public IngamePanelBase {
  public:
    using IngamePanelBase::Show;

    platform::Text* Title = nullptr;
    // Under the title: how a house dearer than the player's money is paid (shown when one is).
    platform::Text* Subtitle = nullptr;
    // A message that there is nothing to choose; its text says what is missing.
    platform::SceneObject* NoPlayerTarget = nullptr;
    platform::Text* NoPlayerTargetText = nullptr;
    panel_kit::PanelTemplate ChooseProfessionPrefab;
    panel_kit::PanelTemplate ChooseHousePrefab;
    panel_kit::PanelTemplate ChoosePlayerPrefab;
    std::vector<ChooseSelectionButton*> options;
    platform::SceneObject* OptionsParent = nullptr;

    // The house or profession choice, by the box's type.
    void Show(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose, BryPlayer* player) override;
    // The player choice: every other player who has not ended the game, each with its own face;
    // `cancellable` adds a cancel, which answers -1 (a card's target may be given up).
    void Show(const BryGame& game, BryPlayer* player, AnswerCallback onClose, bool cancellable = false);
    // The cancel of a cancellable player choice: hides the panel and answers -1.
    platform::Button* CancelButton = nullptr;
    void CancelOnClick();
    void ClearLastOptions();

  private:
    ChooseSelectionButton* AddOption(const panel_kit::PanelTemplate& prefab, glm::vec2 position, int answer);
    // Nothing to offer: the message says so and the caller hears -1 at once.
    void NothingToChoose(const char* messageKey);
};

// The option templates: a house (price and resale), a profession (salary and taxes), a player
// (face, name and money).
platform::SceneObject* MakeHouseOption(platform::SceneObject* parent, const GameScriptedContent* content);
platform::SceneObject* MakeProfessionOption(platform::SceneObject* parent,
                                            const GameScriptedContent* content);
platform::SceneObject* MakePlayerOption(platform::SceneObject* parent);

// The language key of a house's name: "HOUSE_BEACHHOUSE_NAME" for "BeachHouse".
std::string HouseNameKey(const HouseData& house);

PanelChooseSomething* BuildPanelChooseSomething(platform::SceneObject* canvas,
                                                const GameScriptedContent* content);
