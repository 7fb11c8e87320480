#pragma once
// The base of every in-game panel. Showing plays the "in" animation and brings the panel to the
// front; hiding plays the "out" animation and switches the panel off once it has played; a panel
// that asks something keeps the caller's callback and answers it once with one int.
//
//   panel->Show(box, [](int answer) { ... }, player);   // 1 accepts, -1 cancels
//   panel->Hide();                                       // off after "Outing" has played

#include <memory>

#include "model/bry_board.h"
#include "model/bry_player.h"
#include "panels/panel_kit.h"
#include "platform/engine/component.h"
#include "platform/ui/animator.h"

class GameScriptedContent;

class IngamePanelBase : public platform::Component, public platform::AnimationEventReceiver {
  public:
    using AnswerCallback = panel_kit::AnswerCallback;

    platform::Animator* animator = nullptr;
    bool AlreadyAwaked = false;
    // Set by the out-animation when it has played.
    bool animationFinished = false;
    // A hide waits for the out-animation.
    bool hide = false;
    // The catalogue the panel takes its colours, pictures, houses and professions from.
    const GameScriptedContent* Content = nullptr;

    virtual void Show(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose, BryPlayer* player);
    virtual void Show(BryPlayer* player, AnswerCallback onClose);
    virtual void ShowBase();
    virtual void Hide();

    void InAnim();
    void DelayedInvokeAnim();
    void DisableAfterOutAnim();
    void PlaySound(const std::string& soundName);

    // The panel is on and not on its way out.
    bool IsShown() const;
    BryPlayer* GetCurrentPlayer() const { return CurrentPlayer; }

    bool OnAnimationEvent(const platform::AnimationEvent& event) override;

  protected:
    std::shared_ptr<BryBoardBox> CurrentBox;
    AnswerCallback OnClose;
    BryPlayer* CurrentPlayer = nullptr;

    virtual void CreationStep();
    void Awake() override;
    void Update() override;

  private:
    bool IsPlayerDataButton() const;
    void SetTakesClicks(bool takes);
};
