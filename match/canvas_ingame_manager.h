#pragma once
// The in-game UI router: the object on the in-game canvas that holds every in-game panel. It
// shows the panel for the box a person's car stopped on, the person's own strip of buttons
// between actions, and turns the buttons' presses into calls on the match director and on the
// panels. At most one main panel is shown at a time: every "show" first hides the others. It also
// fades out the splash that covers the board while the game scene starts.
//
// Computer players never see these panels: the director hands their boxes to the computer player.
//
// A panel that is missing (null) is logged where it would be shown and the turn goes on: a box
// without its panel is answered at once, the strip's absence sends the person to the roulette.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "match/seats.h"
#include "model/bry_board.h"
#include "model/bry_game.h"
#include "panels/ingame_panel_base.h"
#include "platform/engine/component.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui.h"

class PanelBoxResult;
class PanelButtonPlayerData;
class PanelChooseSomething;
class PanelEndGame;
class PanelMap;
class PanelUserData;
class PanelFeedBack;
class PanelRoulette;
class PanelSelectACard;
class PanelSelectDirection;
class PlayerController;

class Main;

class CanvasIngameManager : public platform::Component, public platform::BackKeyHandler {
  public:
    // The drawing order of the options' canvas: over the in-game canvas (100) and the transition
    // cards (500).
    static constexpr int kOptionsSortingOrder = 600;
    using AnswerCallback = std::function<void(int)>;

    static inline CanvasIngameManager* instance = nullptr;
    static CanvasIngameManager* Get() { return instance; }

    // The panels, one member each (null until built).
    ::PanelSelectDirection* PanelSelectDirection = nullptr;
    ::PanelSelectACard* PanelSelectACard = nullptr;
    ::PanelBoxResult* PanelBoxResult = nullptr;
    IngamePanelBase* PanelRoadEnd = nullptr;
    // The pre-action panel before a wedding spin, a family-grow spin or a vengeance choice.
    ::PanelBoxResult* PanelVengeance = nullptr;
    ::PanelEndGame* PanelEndGame = nullptr;
    IngamePanelBase* PanelMain = nullptr;
    ::PanelButtonPlayerData* PanelButtonPlayerData = nullptr;
    IngamePanelBase* PanelOptions = nullptr;
    ::PanelUserData* PanelUserData = nullptr;
    ::PanelRoulette* PanelRoulette = nullptr;
    ::PanelMap* PanelMap = nullptr;
    ::PanelFeedBack* PanelFeedBack = nullptr;
    ::PanelChooseSomething* PanelChooseSomething = nullptr;
    // Drawn above every panel.
    platform::Button* OptionsButton = nullptr;
    std::vector<IngamePanelBase*> Panels;
    AnswerCallback OnAction;
    PlayerController* currentPlayer = nullptr;
    std::map<BryBoardBox::BoxTypes, IngamePanelBase*> MethodPerBoxType;
    std::shared_ptr<BryBoardBox> currentBox;
    platform::Image* SplashPreviousToGame = nullptr;
    float TimeToFadeSplash = 1.0f;
    float TimeToFadeSplashT = 99999.0f;
    int cardIDInCurrentUse = -1;
    // When set, shows the end of the game in place of the end-of-game panel (tools and tests).
    std::function<void(BryGame&)> ShowEndGameHook;
    // What the person's presses act through (the director sets it); none: presses do nothing.
    MatchCommands* commands = nullptr;

    // ---- Called by the director ----
    void HideAllPanels(IngamePanelBase* exceptionPanel = nullptr);
    void HandleBoardBox(AnswerCallback onClose, std::shared_ptr<BryBoardBox> box);
    void ShowPlayerUI(PlayerController* player, bool ShowBottomButtonStrip);
    void ShowRouletteUI(bool RouletteNotUsedForMoving);
    // The player choice; a card's target may be given up (`cancellable`), a revenge's may not.
    void ShowChoosePlayer(AnswerCallback newOnAction, bool cancellable = false);
    void ShowFeedback(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose);
    void ShowEndGame(BryGame& game);
    void HideSplash();
    // ---- Buttons ----
    void GoToRouletteOnClick();
    void DiceRouletteOnClick();
    void BackFromRouletteOnClick();
    void AcceptBoxResultOnClick();
    // The data sheet over what is shown; closing it leaves the screen as it was.
    void ShowPanelUserDataOnClick();
    void HelpOnClick(const std::string& helpType);
    void InsuranceButtonOnClick();
    void SharesButtonOnClick();
    void OnShowSelectCardsClick();
    void OnShowMapClick();
    void OnShowMapClosed();
    void ShowOptions(bool b);
    void AskForCredit();
    // Escape with no back or close in reach: the options, as their button opens them.
    bool OnBackKey() override;
    // ---- Callbacks handed to panels ----
    void ShowPlayerMainUI(int ble);
    void SelectedCardOnClick(int cardID);
    void SelectedTargetForCard(int targetIndex);

    // Builds Panels from the members, in the order the router hides them, and the box-type table.
    void CollectPanels();
    BryPlayer* CurrentPlayerModel() const;
    // The player a person's press acts for: the current one when it is a person; null (the press
    // does nothing, and a warning says so) when it is a computer.
    BryPlayer* PersonActing() const;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // The insurance or shares offer on the box result panel: `kind`'s picture, colour, title and
    // description ("<kind>BuyDesc"), `price` as the cost; the answer goes to `settle` on the
    // director, then the player's strip comes back; a cancel goes back to the card panel.
    void ShowOffer(BryPlayer& player, const std::string& kind, float price,
                   void (MatchCommands::*settle)(const BryPlayer*, int));
};

// Builds the in-game canvas with the router and every panel that exists, on `content`'s catalogue.
// The roulette panel lives on the roulette view's canvas and is handed in.
CanvasIngameManager* BuildCanvasIngame(const GameScriptedContent* content,
                                       ::PanelRoulette* rouletteGamePanel);
