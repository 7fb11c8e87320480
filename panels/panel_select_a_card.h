#pragma once
// The card panel: the current player's hand as a horizontal strip, first the cards held, then the
// cards already active for the player, then a shares card and an insurance card. Tapping a card
// selects it and reveals its use button; the use button hands the card's id to the selection
// callback. The shares and insurance cards lead to the router's offers.
//
//   PanelSelectACard* cards = BuildPanelSelectACard(canvas, content);
//   cards->SetOnSelectedCardCallback([](int cardID) { ... });
//   cards->MainUI.InsuranceButtonOnClick = [] { ... };
//   cards->Show(player, [](int) { /* closed: -1 */ });

#include <functional>
#include <vector>

#include "panels/ingame_panel_base.h"
#include "platform/ui/ui.h"

// A card view: title, text, picture, the use button, the "active" mark and the selection border.
class ChooseSelectionCard : public platform::Component {
  public:
    platform::Text* Title = nullptr;
    platform::Text* Description = nullptr;
    platform::Image* MainImage = nullptr;
    platform::Button* SelectButton = nullptr;
    platform::SceneObject* Activate = nullptr;
    platform::Text* ButtonText = nullptr;
    int CardID = 0;
    platform::Image* SelectionBorder = nullptr;
    // The view's own button, which selects it.
    platform::Button* ViewButton = nullptr;

    void SetActivated();
    void SetSelected(bool b);
    void ToggleSelection();
    bool IsSelected() const;
};

class ChooseSelectionCardInsurance : public ChooseSelectionCard {
  public:
    platform::Text* InsuranceCostText = nullptr;
    void SetMainData(const BryPlayer& player);
};

class ChooseSelectionCardShares : public ChooseSelectionCard {
  public:
    platform::Text* GoodCountText = nullptr;
    platform::Text* BadCountText = nullptr;
    platform::Text* SharesVal = nullptr;
    platform::Image* ArrowImageBad = nullptr;
    platform::Image* ArrowImageGood = nullptr;
    void SetMainData(const BryPlayer& player);
};

class PanelSelectACard : public IngamePanelBase {
  public:
    using IngamePanelBase::Show;

    // What the router does for the shares and insurance cards' buttons.
    struct RouterHooks {
        std::function<void()> SharesButtonOnClick;
        std::function<void()> InsuranceButtonOnClick;
    };

    // Templates; the shares and insurance ones may be absent.
    panel_kit::PanelTemplate SharesCard;
    panel_kit::PanelTemplate InsuranceCard;
    panel_kit::PanelTemplate CardPrefab;
    // The width of CardPrefab's rectangle.
    float CardWidth = 300.0f;
    platform::RectTransform* PanelCardContent = nullptr;
    float separation = 20.0f;
    RouterHooks MainUI;
    std::vector<ChooseSelectionCard*> LastGOs;

    void SetOnSelectedCardCallback(AnswerCallback onSelected) { OnSelectCard = std::move(onSelected); }
    void Show(BryPlayer* player, AnswerCallback onClose) override;
    void SelectedCardOnClick(int cardID);
    void CloseOnClick();
    void PreSelectCard(ChooseSelectionCard* sc);
    void SetActivate(ChooseSelectionCard* sc);
    void SetCardPosition(ChooseSelectionCard* sc, float x, float cardWidth);
    void Refresh();

    ChooseSelectionCardShares* SharesCardInstance = nullptr;
    ChooseSelectionCardInsurance* InsuranceCardInstance = nullptr;

    // When the strip holds more cards than its window shows: arrows at the sides with more cards
    // (each moves the strip by a card) and a line that says how many there are.
    platform::ScrollRect* Strip = nullptr;
    platform::Button* MoreLeft = nullptr;
    platform::Button* MoreRight = nullptr;
    platform::Text* MoreText = nullptr;
    // The strip is wider than its window.
    bool Overflows() const;
    // Moves the strip by one card (-1 to the left, 1 to the right).
    void ScrollByCard(int direction);
    // Shows the arrows for where the strip is now (every frame while the panel is shown).
    void RefreshOverflow();

  protected:
    void Update() override;

  private:
    BryPlayer* Player = nullptr;
    AnswerCallback OnSelectCard;
};

PanelSelectACard* BuildPanelSelectACard(platform::SceneObject* canvas, const GameScriptedContent* content);
