#pragma once
// The box result panel: what the box the car stopped on does (title, text, amount), accepted with
// one button; the same panel offers insurance and shares, and when the player cannot pay it offers
// credit instead of the accept button. The pre-action panel is the box result shown before a
// wedding spin, a family-grow spin or a vengeance choice; the road-end panel closes a player's road.
//
//   PanelBoxResult* panel = BuildPanelBoxResult(canvas, content);
//   panel->Show(box, [](int answer) { ... }, player);   // accept: 1; a declined rebuy: -1

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "model/turn_actions.h"
#include "panels/ingame_panel_base.h"
#include "platform/ui/ui.h"

class PanelBoxResult : public IngamePanelBase {
  public:
    using IngamePanelBase::Show;

    platform::Image* IconImage = nullptr;
    platform::Text* Title = nullptr;
    platform::Text* Description = nullptr;
    platform::Text* Money = nullptr;
    platform::Image* Back = nullptr;
    platform::Image* MoneyBack = nullptr;
    platform::Image* MoneyIconImage = nullptr;
    platform::SpritePtr cashPlus;
    platform::SpritePtr cashMinus;
    platform::Text* AskForCreditText = nullptr;
    platform::Button* AskForCredit = nullptr;
    platform::RectTransform* Panel = nullptr;
    platform::Button* Accept = nullptr;
    platform::Button* Cancel = nullptr;
    // Positive for a gain, negative for a cost.
    float MoneyToPay = 0.0f;
    // What the credit button does: the router asks the director for credit and lays the panel out
    // again (without one, the player's own AskForCredit is used, for a panel on its own).
    std::function<void()> OnAskForCredit;

    // The box form.
    void Show(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose, BryPlayer* player) override;
    // The offer form (insurance, shares): the price is a cost; cancelling closes the panel and
    // calls onCancel when one is given (the caller takes the person back where the offer was made).
    void Show(BryPlayer* player, AnswerCallback onClose, platform::SpritePtr _icon, const std::string& title,
              const std::string& description, float money, const platform::Color& color,
              AnswerCallback onCancel = nullptr);
    // Lays the panel out for paying with credit or for accepting.
    void ProcessWhichPanelToShow();
    void OnAcceptButton();
    void OnCancelButtonClick();
    void AskForCreditOnClick();
    // What the box shows as its amount: what it will change in the current player's money.
    float GetMoneyToShow(const BryBoardBox& box) const;
    // An accident the current player's insurance pays for: it charges nothing.
    bool InsuranceCovers(const BryBoardBox& box) const;
    // What the box will do to the current player's money, as the model will apply it.
    BoxMoney WhatTheBoxDoes(const BryBoardBox& box) const;
    // The note that a card turns the box's amount around ("A sua carta Virada ..."); empty when
    // none does.
    std::string TurnedNote(const BryBoardBox& box) const;

    // The language key of the description of a box: a random numbered variant for the drawn
    // prefixes ("BadBox" + k + "Desc"), else the box's text key itself.
    static std::string DescriptionKey(const std::string& textKey);

  private:
    AnswerCallback OnCancel;
    void PlaceButtons();
};

// The box result shown before a wedding spin, a family-grow spin or a vengeance choice: its accept
// button takes the box type's colour and says what comes next.
class PanelPreAction : public PanelBoxResult {
  public:
    using PanelBoxResult::Show;
    void Show(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose, BryPlayer* player) override;
};

// The figures of the loans a payment of `cost` would take from the player's money now, for the
// texts that say so: LOANS (how many), LOAN_MONEY (what one lends), LENT (what they all lend), DEBT
// (what they add to the debt), SHORT (what the money lacks), COST.
std::map<std::string, std::string> LoanFigures(const BryPlayer& player, float cost);

// Builds the panel (hidden) on a canvas. With `preAction`, the pre-action panel.
PanelBoxResult* BuildPanelBoxResult(platform::SceneObject* canvas, const GameScriptedContent* content,
                                    bool preAction = false);
