#pragma once
// The current player's strip of buttons along the bottom of the board: the roulette, the cards,
// the map and the player's details. It covers nothing else, so the board stays in view. After
// `timeIdleBeforeHint` seconds on screen without a touch, a hint above the strip tells the player
// to spin (with its sound, once per idle spell).
//
//   PanelMainIngame* strip = BuildPanelMainIngame(canvas);
//   strip->MainUI.GoToRouletteOnClick = [] { ... };     // the router's handlers
//   strip->Show(player);
//   strip->Hide();

#include <functional>

#include "front_end/sound/sound_system.h"
#include "panels/ingame_panel_base.h"
#include "platform/ui/ui.h"

class PanelMainIngame : public IngamePanelBase {
  public:
    using IngamePanelBase::Show;

    // What the strip's buttons do: the router's handlers. A button without one does nothing.
    struct RouterHooks {
        std::function<void()> GoToRouletteOnClick;
        std::function<void()> OnShowSelectCardsClick;
        std::function<void()> OnShowMapClick;
        std::function<void()> ShowPanelUserDataOnClick;
    };

    platform::SceneObject* LowerHint = nullptr;
    float timeIdleBeforeHint = 8.0f;
    float idleTime = 0.0f;
    bool isVisible = false;
    ::PlaySound* playsoundHint = nullptr;
    RouterHooks MainUI;

    platform::Button* RouletteButton = nullptr;
    platform::Button* CardsButton = nullptr;
    platform::Button* MapButton = nullptr;
    platform::Button* PlayerDataButton = nullptr;

    // The player is not used: the strip is the same for everybody. The second form is the same,
    // for a caller that holds the strip as a panel (there is nothing to answer).
    void Show(BryPlayer* player);
    void Show(BryPlayer* player, AnswerCallback onClose) override;
    void Hide() override;
    // A touch: the hint goes and comes back (with its sound) after the next idle spell.
    void HideLowerHint();

  protected:
    void Update() override;
};

// Builds the strip (hidden) on a canvas.
PanelMainIngame* BuildPanelMainIngame(platform::SceneObject* canvas);
