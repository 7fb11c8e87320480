#pragma once
// One player of this game: where its piece stands, its money and debt, its career, house,
// insurance and shares, its success tokens, its family, and the cards it holds and has played.
// Every change of money goes through MoneyChange, which covers a negative balance with loans.
// Changes the player should notice are announced through the program-wide events below.

#include <memory>
#include <string>
#include <vector>

#include "model/bry_board.h"
#include "model/bry_card.h"
#include "model/card_hand.h"
#include "model/color.h"
#include "model/core/player.h"
#include "platform/engine/event.h"
#include "platform/engine/random.h"

class BryGame;
class GameScriptedContent;
struct HouseData;
struct ProfessionData;

// A sum of money as whole units ("-12500"), for log and debug lines.
std::string FormatAmount(float amount);

// A note of something that happened to the player; no rule adds one.
struct BryHappening {
    std::string Text;
    float Value = 0.0f;
};

class BryPlayer : public BoardGameModel::Player {
  public:
    // Interest of a loan: each loan of DebtMoneyAddition adds DebtMoneyAddition x (1 + DebtPercent).
    static constexpr float DebtPercent = 0.3f;
    static constexpr float DebtMoneyAddition = 100000.0f;
    static constexpr int SharesChangeValue = 5000;
    // Unit value of a success token.
    static constexpr float SuccessMoneyAddition = 10000.0f;
    static constexpr float SalaryAddPercentOnPaymentStop = 0.05f;
    // Debt added by one loan.
    static constexpr float DebtPerLoan = 130000.0f;
    // The money every player starts a match with (the rule book quotes it).
    static constexpr float StartingMoney = 150000.0f;

    // (player, amount): money changed by amount; debt grew by amount.
    static inline platform::Event<BryPlayer*, float> MoneyChangedEvent;
    static inline platform::Event<BryPlayer*, float> DebtAddedEvent;
    static inline platform::Event<BryPlayer*> SuccessAddedEvent;
    static inline platform::Event<BryPlayer*, BryCard*> CardAcquiredEvent;
    static inline platform::Event<BryPlayer*, BryCard*> CardUsedEvent;
    // (giver, receiver, amount): a wedding's or a birth's gift, paid by giver to receiver.
    static inline platform::Event<BryPlayer*, BryPlayer*, float> GiftGivenEvent;

    BryPlayer() = default;

    // The game the player sits at (set when it joins one; not owned). Its card pool and its
    // random stream are the ones the player's own rules draw from.
    BryGame* game = nullptr;
    // The stream the player's rules draw from: its game's, or the program-wide one for a player
    // at no game.
    platform::RandomStream& RulesRandom() const;

    // Sprite name of the face.
    std::string sprite;
    // Cash; never negative after a money change.
    float Money = 0.0f;
    // Not used.
    float GrownUpsInCar = 0.0f;
    std::shared_ptr<BryBoardBox> CurrentBox;
    // The box after CurrentBox on the main road, as left by the last move.
    std::shared_ptr<BryBoardBox> NextBox;
    int LastRouletteVal = 0;
    int LastMovementCount = 0;
    // Money just before the last change; the money display rolls from it.
    float MoneyBeforeChange = 0.0f;
    // The last positive money change.
    float LastMoneyAdded = 0.0f;
    // Steps left when a move stopped at a direction box.
    int RemainingBoxesToMove = 0;
    // Way chosen at a direction box; -1 when none.
    int Decision = -1;
    Color ColorapplicationIdentifier;
    bool HasInsurance = false;
    float InsuranceValue = 10000.0f;
    bool HasShares = false;
    // Current value of the shares, held or not; never below 0.
    float SharesValue = 10000.0f;
    int SharesGoodChangesCount = 0;
    int SharesBadChangesCount = 0;
    bool LastSharesChangeIsPositive = true;
    std::shared_ptr<ProfessionData> Profession;
    std::shared_ptr<HouseData> House;
    // The hand.
    CardHand Cards;
    // Success tokens, each holding its money value.
    std::vector<int> Successes;
    // Total owed; never repaid during the game.
    float Debt = 0.0f;
    // The player has drawn a PayOnRouletteValue card. Not stored: a saved game read back sets it
    // for a player who holds one, in the hand or in play.
    bool hadPayOnRouletteValueCard = false;
    bool Married = false;
    // One entry per child, true for a boy.
    std::vector<bool> Childs;
    // Cards played and still in effect.
    std::vector<std::shared_ptr<BryCard>> ActiveCards;
    // The last money change took loans; cleared at each turn end.
    bool DebtAcquired = false;
    // The road has ended; no more turns.
    bool EndedGame = false;
    // Money - Debt + the house's CostMax, refreshed at the end of each of the player's turns.
    float MonetaryValue = 0.0f;
    // Rank, counted from 1.
    int PositionInCurrentGame = 0;
    // The final fortune (GetFinalMoneyResult) as it stood at the end of each finished turn, oldest
    // first: how the player's match went. Stored beside the saved game, not in it.
    std::vector<float> FortuneAfterTurns;
    // Not stored.
    std::vector<BryHappening> HappeningsWhileOffline;
    // Not stored: a salary earned without a notice, announced later; -1 when none.
    float CachedSalaryToShow = -1.0f;
    // Not stored: cards drawn without a notice, announced later.
    std::vector<std::shared_ptr<BryCard>> CachedCardsToShow;
    // Not stored: redraws in the current AddRandomCard.
    int antiShowstopperSafeValue = 0;
    // Not stored: the saved game's text of the first `count` finished turns (each turn's object,
    // separated by commas), kept from one save to the next so that a save writes only the turns
    // filed since the last one; `last` is the last of those turns, to see that they are still the
    // player's.
    struct WrittenTurns {
        std::string text;
        std::size_t count = 0;
        const BoardGameModel::Turn* last = nullptr;
    };
    mutable WrittenTurns writtenTurns;

    // Money.
    // The single way money changes: a balance below 0 is covered with loans.
    void MoneyChange(float amount, bool WarnMoneyChange);
    // Borrows just enough that a payment of amountToCheck (negative) takes no further loan.
    void AskForCredit(float amountToCheck);
    // How many loans a payment of `cost` would take from the money held now (0 when it is covered).
    long long LoansFor(float cost) const;
    // Pays the salary (5 % more when the turn ended on the payday box) and draws a card.
    void AddSalaryAndCard(bool show, bool endedTurnOnPaymentBox);
    // Announce a salary and cards earned without a notice.
    void CheckIfMustWarnMoneyChange();
    void CheckIfMustWarnAddRandomCard();
    void CalculatePlayerMonetaryValue();
    // Money + house + success tokens + held shares - debt.
    float GetFinalMoneyResult() const;

    // Shares and successes.
    void ChangeSharesValue(bool up);
    // One drawn value v (10,000 to 100,000): a negative count adds one token of v, a positive
    // count that many tokens of v.
    void AddSuccess(int SuccessCount);
    // Removes a uniformly chosen token and gives its value; -1 when there is none.
    int PopRandomSuccess();
    int GetSuccessesTotalMoney() const;

    // Career, house, family, state.
    void SetProfession(std::shared_ptr<ProfessionData> p) { Profession = std::move(p); }
    void SetMarried(bool b) { Married = b; }
    void SetCurrentBox(std::shared_ptr<BryBoardBox> box) { CurrentBox = std::move(box); }
    void SetHumanity(bool b) { IsHuman = b; }
    bool IsHumanPlayer() const { return IsHuman; }
    void AddChild(bool male) { Childs.push_back(male); }
    int GetChildCount() const { return static_cast<int>(Childs.size()); }
    bool IsAvailable() const { return !EndedGame; }
    void ResetDecision() { Decision = -1; }
    bool HasDecision() const { return Decision >= 0; }
    // Files the turn, then clears DebtAcquired and the decision.
    void EndTurn() override;
    void AddHappening(const std::string& t, float val) { HappeningsWhileOffline.push_back({t, val}); }
    void ClearHappenings() { HappeningsWhileOffline.clear(); }

    // Cards in hand.
    // Draws a card from the pool into the hand.
    void AddRandomCard(bool show);
    void AddCard(std::shared_ptr<BryCard> c);
    // Plays the hand card with that identifier: it becomes active.
    void UseCard(int cardID);
    // The same, giving the card played (now in play; null, with nothing logged, when the hand
    // holds no card with that identifier).
    std::shared_ptr<BryCard> UseHeldCard(int cardID);
    std::shared_ptr<BryCard> GetCard(int cardID) const;
    std::shared_ptr<BryCard> GetActiveCard(int cardID) const;
    // The first active card with that action, or null.
    std::shared_ptr<BryCard> HasCardActiveWith(BryCard::CardActions cardAction) const;
    void RemoveActiveCard(const BryCard* c);
    // Removes and gives a uniformly chosen hand card; null when the hand is empty.
    std::shared_ptr<BryCard> RemoveRandomCard();

    std::string DebugToString() const;
};
