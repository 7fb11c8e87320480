#pragma once
// What the player is told about what just happened:
// - WarningsManager turns the changes of the current player's money, debt, successes and cards into
//   small signs (PanelWarning) that stack down the screen and go after four seconds, or when the
//   turn ends;
// - NumberAnimator rolls a number shown in a text from one value to another;
// - PanelFeedBack shows the house or profession just acquired and waits for an OK.
//
//   auto* warnings = BuildWarningsManager(canvas, content, [&] { return currentPlayer; });
//   NumberAnimator::Get()->Animate(moneyText, 1000, 5000, 1.0f, true);

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/bry_card.h"
#include "model/bry_player.h"
#include "panels/ingame_panel_base.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/ui/ui.h"

class ChooseSelectionButton;

class PanelWarning : public platform::Component {
  public:
    enum class SpriteType {
        GoodMoney = 0,
        BadMoney = 1,
        Debt = 2,
        Success = 3,
        Child = 4,
        Merriage = 5,
        CardAcquired = 6,
        CardUsed = 7,
        CardCountered = 8,
        Etc = 9
    };
    static constexpr int kSpriteTypeCount = 10;
    static const char* SpriteTypeName(SpriteType type);

    // Raised just before a sign is destroyed.
    static inline platform::Event<PanelWarning*> SignDestroyed;

    platform::Animator* animator = nullptr;
    platform::Text* warningText = nullptr;
    platform::Image* sprite = nullptr;
    platform::Image* TooltipPointer = nullptr;
    std::array<platform::SpritePtr, kSpriteTypeCount> WarningSprites{};
    platform::RectTransform* rect = nullptr;
    // True until the sign starts to hide.
    bool alive = true;
    const GameScriptedContent* Content = nullptr;

    // The sign's width, and the most a long text (a long name, a card's name) widens it to before
    // it is drawn smaller; the text's margins on the sign.
    static constexpr float kWidth = 620.0f;
    static constexpr float kMaxWidth = 980.0f;
    static constexpr float kTextLeft = 84.0f;
    static constexpr float kTextRight = 16.0f;

    void Show(const std::string& text, SpriteType stype);
    void Hide();
    void DestroyDelayed();
    void DestroyBeforeTime();

  protected:
    void Update() override;

  private:
    float TimeAlive = 4.0f;
};

class WarningsManager : public platform::Component {
  public:
    // The living signs, oldest first.
    static inline std::vector<PanelWarning*> panels;

    panel_kit::PanelTemplate PanelWarnToPlayerPrefab;
    // Where the signs go (the in-game canvas).
    platform::SceneObject* SignsParent = nullptr;
    float StartY = -200.0f;
    float SeparationY = -90.0f;
    float PlacementSpeed = 10.0f;
    // The model of the player whose turn it is (the director's current player); none: no signs.
    std::function<BryPlayer*()> CurrentPlayer;
    // The money on the player data button, rolled after each money sign.
    platform::Text* PlayerDataMoney = nullptr;

    // A new sign for player when it is the current player; none otherwise.
    PanelWarning* InstantiateWarningSign(BryPlayer* player);
    void MoneyChangedWarning(BryPlayer* player, float amount);
    void DebtChangedWarning(BryPlayer* player, float amount);
    void SuccessChanged(BryPlayer* player);
    void CardAcquired(BryPlayer* player, BryCard* card);
    void CardUsed(BryPlayer* player, BryCard* card);
    // The card cancelled, then who cancelled it and with which card.
    void CardCountered(BryPlayer* player, BryCard* card, BryCard* counteredWith);
    // A wedding's or a birth's gift: one sign per giver, for the receiver.
    void GiftGiven(BryPlayer* giver, BryPlayer* receiver, float amount);
    void DestroySign(PanelWarning* pw);
    // Every living sign hides at once and goes half a second later (the end of a turn).
    void RemoveAllAlive();

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    std::vector<std::function<void()>> unsubscribe_;
};

class NumberAnimator : public platform::Component {
  public:
    struct NumberAnim {
        bool IsMoney = false;
        bool running = false;
        float from = 0.0f;
        float to = 0.0f;
        float TotalTime = 0.0f;
        float T = 0.0f;
        platform::Weak<platform::Text> text;
    };

    static inline NumberAnimator* instance = nullptr;
    static NumberAnimator* Get() { return instance; }
    std::vector<NumberAnim> Anims;

    void Animate(platform::Text* t, float from, float to, float time, bool isMoney);
    void CancelAnimation(const platform::Text* textObject);
    // Every roll under way shows its last number at once and ends.
    void FinishAll();

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

class PanelFeedBack : public IngamePanelBase {
  public:
    using IngamePanelBase::Show;

    platform::Text* Title = nullptr;
    panel_kit::PanelTemplate ChooseProfessionPrefab;
    panel_kit::PanelTemplate ChooseHousePrefab;
    panel_kit::PanelTemplate ChoosePlayerPrefab;
    platform::SceneObject* stars = nullptr;
    std::vector<ChooseSelectionButton*> options;
    platform::SceneObject* OptionsParent = nullptr;
    platform::Button* AcceptButton = nullptr;

    void Show(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose, BryPlayer* player) override;
    void ButtonOnClick();
    void ClearLastOptions();
};

// The sign template: a rounded tag in the sign's colour with its icon and text.
platform::SceneObject* MakeWarningSign(platform::SceneObject* parent, const GameScriptedContent* content);
// The warnings manager with its sign template, signs placed under the canvas.
WarningsManager* BuildWarningsManager(platform::SceneObject* canvas, const GameScriptedContent* content,
                                      std::function<BryPlayer*()> currentPlayer);
// The number animator of a scene.
NumberAnimator* BuildNumberAnimator();
PanelFeedBack* BuildPanelFeedBack(platform::SceneObject* canvas, const GameScriptedContent* content);
