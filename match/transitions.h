#pragma once
// The full-screen cards that punctuate a turn: "your turn" with the player whose turn begins,
// and the box result with the title, icon and colours of the box the car stopped on. The match
// director launches them through the manager and goes on when the card has played.
//
//   TransitionsManager::Get()->Launch(PanelTransitionBase::TransitionType::YourTurn,
//                                     [this] { ShowYourTurnTransitionEnd(); }, player);
//
// A card is an object under the manager with a PanelTransitionBase component and an animator
// whose trigger "Show" plays the card; the clip's event "TransitionEnded" ends it.

#include <functional>
#include <string>
#include <vector>

#include "model/bry_board.h"
#include "model/bry_player.h"
#include "model/game_scripted_content.h"
#include "platform/engine/component.h"
#include "platform/render/color.h"
#include "platform/ui/ui.h"

class PanelTransitionBase : public platform::Component {
  public:
    enum class TransitionType {
        YourTurn = 0,
        BoxResult = 1,
        DiceRoulette = 2,  // reserved; never launched
    };

    platform::Animator* animator = nullptr;
    std::function<void()> OnEnded;
    TransitionType type = TransitionType::YourTurn;

    // Switches the card on, keeps the continuation, plays it and brings it to the front.
    virtual void Launch(std::function<void()> onEnded);
    virtual void Launch(std::function<void()> onEnded, const BryPlayer* player);
    virtual void Launch(std::function<void()> onEnded, const BryBoardBox* box);
    // How many times faster the cards play at the fast pace; in a computer player's turn, faster
    // still (nobody reads them to decide anything).
    static constexpr float kFastSpeed = 3.0f;
    static constexpr float kFastComputerSpeed = 5.0f;
    // The speed the card plays at: 1 at the normal pace.
    static float SpeedFor(bool computersTurn);
    // The card is launched in a computer player's turn.
    bool computersTurn = false;

    // The card's animation has played: it goes behind, switches off and calls its continuation.
    void TransitionEnded();
    // The card is on screen, playing.
    bool IsPlaying() const;
    // Plays the card to its end at once (its end event calls the continuation, as when it plays
    // out). True when it was playing.
    bool SkipToEnd();
    void PlaySound(const std::string& soundName);

  protected:
    void Awake() override;

  private:
    // Counts the launches: a skip stops when its card was launched anew.
    long launches_ = 0;
};

class TransitionYourTurn : public PanelTransitionBase {
  public:
    platform::Text* PlayerName = nullptr;
    platform::Image* playerAvatar = nullptr;
    platform::Image* AvatarBackColor = nullptr;

    using PanelTransitionBase::Launch;
    void Launch(std::function<void()> onEnded, const BryPlayer* player) override;
};

class TransitionBoxResult : public PanelTransitionBase {
  public:
    platform::Image* Top = nullptr;
    platform::Image* Middle = nullptr;
    platform::Image* Bottom = nullptr;
    platform::Image* BottomBottom = nullptr;
    platform::Text* Title = nullptr;
    platform::Image* Icon = nullptr;
    // The catalogue the icon and colour of each box type come from (the match director's).
    const GameScriptedContent* content = nullptr;

    using PanelTransitionBase::Launch;
    void Launch(std::function<void()> onEnded, const BryBoardBox* box) override;
};

class TransitionsManager : public platform::Component {
  public:
    static inline TransitionsManager* instance = nullptr;
    std::vector<PanelTransitionBase*> Transitions;
    std::function<void()> ToCallOnTransitionEnded;

    static TransitionsManager* Get() { return instance; }
    // Launches the first card of the type; nothing (and no continuation) when there is none. A
    // card of a computer player's turn plays faster at the fast pace.
    void Launch(PanelTransitionBase::TransitionType type, std::function<void()> OnEnded,
                const BryPlayer* playerModel, bool computersTurn = false);
    void Launch(PanelTransitionBase::TransitionType type, std::function<void()> OnEnded,
                const BryBoardBox* box, bool computersTurn = false);
    void TransitionEnded();
    // Plays the card on screen to its end at once; true when one was playing.
    bool SkipUnderway();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    PanelTransitionBase* FirstOfType(PanelTransitionBase::TransitionType type) const;
};

// Hue, saturation and value of a colour (each 0..1), and back; the alpha is kept.
void RgbToHsv(const platform::Color& color, float& h, float& s, float& v);
platform::Color HsvToRgb(float h, float s, float v, float alpha = 1.0f);
