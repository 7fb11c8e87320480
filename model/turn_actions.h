#pragma once
// The twenty turn actions. Each carries its parameters, applies itself to the player who makes
// it (always a BryPlayer of a BryGame), and is then kept in that player's turn. None can be
// undone; a missing precondition is logged and the action does nothing.
//
// The frequent ones, whose parameters are at most one number (a spin, a move, a choice, a card
// played, a box's money, taxes, a payday, tokens, a wedding or a birth, insurance, shares), are
// made by the game as values (BryGame::Make with their kind below): the same rule applied with no
// object made, kept in the turn as its kind and number, with the same text.

#include <array>
#include <memory>
#include <string>

#include "model/bry_board.h"
#include "model/core/turn.h"

class BryCard;
class BryGame;
class BryPlayer;
class GameScriptedContent;
struct HouseData;
struct ProfessionData;

// An action the game makes as a value: what it is (its text and object) and its rule, applied to
// the player who makes it with its number (game: the player's game, null for none).
struct BryActionKind : BoardGameModel::ActionKind {
    void (*apply)(BryPlayer& player, BryGame* game, int number);
};
namespace ActionKinds {
extern const BryActionKind DiceRoulette;        // the spin's number
extern const BryActionKind MoveLastDiceResult;  // -
extern const BryActionKind SelectSomething;     // the choice
extern const BryActionKind UseCard;             // the card's identifier
extern const BryActionKind MoneyChange;         // -
extern const BryActionKind AccidentHappened;    // -
extern const BryActionKind Taxes;               // -
extern const BryActionKind Payment;             // -
extern const BryActionKind WinSucess;           // the tokens to add
extern const BryActionKind FamilyGrow;          // -
extern const BryActionKind InsuranceBuy;        // -
extern const BryActionKind SharesBuyOrSell;     // -
// The kind of a box's action, or null for the types that need more than the game (logged).
const BryActionKind* OfBoxAction(BryBoardBox::TurnActionTypes type);
}  // namespace ActionKinds

// Shared base: the typed views of the game and of the player.
class BryTurnAction : public BoardGameModel::TurnAction {
  public:
    explicit BryTurnAction(BoardGameModel::GameBase* game) : TurnAction(game) {}
    void ProccessAction(BoardGameModel::Player* player) final;

  protected:
    // The action's effect on the player who makes it; game is the action's game (may be null
    // for actions that do not need it).
    virtual void Apply(BryPlayer* player, BryGame* game) = 0;
    // Actions that reach other players or the board need their game.
    virtual bool NeedsGame() const { return false; }
};

// The spinner's number becomes the player's last spin.
class TurnActionDiceRoulette : public BryTurnAction {
  public:
    TurnActionDiceRoulette(BoardGameModel::GameBase* game, int diceVal)
        : BryTurnAction(game), DiceVal(diceVal) {}
    int DiceVal;
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

// Moves the current player by the spin recorded just before it; anything else before it: nothing.
class TurnActionMoveLastDiceResult : public BryTurnAction {
  public:
    explicit TurnActionMoveLastDiceResult(BoardGameModel::GameBase* game) : BryTurnAction(game) {}
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
    bool NeedsGame() const override { return true; }
};

// A way chosen at a direction box or an answer to a dialog.
class TurnActionSelectSomething : public BryTurnAction {
  public:
    TurnActionSelectSomething(BoardGameModel::GameBase* game, int selection)
        : BryTurnAction(game), selection(selection) {}
    int selection;
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

class TurnActionSelectProfession : public BryTurnAction {
  public:
    TurnActionSelectProfession(BoardGameModel::GameBase* game, std::shared_ptr<ProfessionData> profession)
        : BryTurnAction(game), Profession(std::move(profession)) {}
    std::shared_ptr<ProfessionData> Profession;
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

// With a house: buys it for its CostMin. Without: sells the owned house for its CostMax.
class TurnActionHome : public BryTurnAction {
  public:
    TurnActionHome(BoardGameModel::GameBase* game, std::shared_ptr<HouseData> house)
        : BryTurnAction(game), House(std::move(house)) {}
    // The house chosen at a Home box by its position in the catalogue. A position that is not
    // one is logged (-1, the answer for no choice, as information; one beyond the list as an
    // error) and the action does nothing: nothing is bought, and a house already owned is not sold.
    TurnActionHome(BoardGameModel::GameBase* game, const GameScriptedContent& content, int position);
    std::shared_ptr<HouseData> House;
    // Set when a catalogue position gave no house: the position given.
    bool NoHouseChosen = false;
    int ChosenPosition = -1;
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

class TurnActionInsuranceBuy : public BryTurnAction {
  public:
    explicit TurnActionInsuranceBuy(BoardGameModel::GameBase* game) : BryTurnAction(game) {}
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

// Sells held shares at their value, or buys them.
class TurnActionSharesBuyOrSell : public BryTurnAction {
  public:
    explicit TurnActionSharesBuyOrSell(BoardGameModel::GameBase* game) : BryTurnAction(game) {}
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

class TurnActionAskForCredit : public BryTurnAction {
  public:
    TurnActionAskForCredit(BoardGameModel::GameBase* game, float amount)
        : BryTurnAction(game), amount(amount) {}
    // The payment about to be made: 0 or below.
    float amount;
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

// The box's Money, turned around by an active MakeTargetPlayerPayPercentForYou card.
class TurnActionMoneyChange : public BryTurnAction {
  public:
    explicit TurnActionMoneyChange(BoardGameModel::GameBase* game) : BryTurnAction(game) {}
    std::string DebugToString() const override;
    // The player's card that will turn the box's Money around: active, acting on a payment and not
    // to be cancelled by its target; null when there is none.
    static std::shared_ptr<BryCard> TurningCard(const BryPlayer& player);
    // The box's Money turned around by a card of value `value` (2: a loss becomes an equal gain).
    static float Turned(int boxMoney, int value);

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

// What processing a box will change in a player's money, asked before it is processed (the box's
// panel shows it): worked out by the rules its actions apply, changing nothing. A spin's or a
// choice's money (a wedding's gifts, a house) is not in it.
struct BoxMoney {
    // The sum the money changes by; a loss is below 0.
    float change = 0.0f;
    // The card that turns the box's amount around, when one will.
    std::shared_ptr<BryCard> turnedBy;
    // An accident the player's insurance pays for.
    bool insured = false;
};
BoxMoney BoxMoneyFor(const BryPlayer& player, const BryBoardBox& box);

// The box's Money unless the player is insured.
class TurnActionAccidentHappened : public BryTurnAction {
  public:
    explicit TurnActionAccidentHappened(BoardGameModel::GameBase* game) : BryTurnAction(game) {}
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

class TurnActionTaxes : public BryTurnAction {
  public:
    explicit TurnActionTaxes(BoardGameModel::GameBase* game) : BryTurnAction(game) {}
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

// Payday on the box itself: salary plus 5 % and a card, announced when the box is processed.
class TurnActionPayment : public BryTurnAction {
  public:
    explicit TurnActionPayment(BoardGameModel::GameBase* game) : BryTurnAction(game) {}
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

class TurnActionWinSucess : public BryTurnAction {
  public:
    explicit TurnActionWinSucess(BoardGameModel::GameBase* game, int count = 1)
        : BryTurnAction(game), coutToAdd(count) {}
    // Tokens to add, each drawn separately.
    int coutToAdd;
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

// A wedding, or a child for a married player, paid for by every other player by the spin made
// just before it.
class TurnActionFamilyGrow : public BryTurnAction {
  public:
    explicit TurnActionFamilyGrow(BoardGameModel::GameBase* game) : BryTurnAction(game) {}
    // Indexed by the spin, 0 to 10.
    static constexpr std::array<float, 11> MoneyByDiceResult = {0,    2000, 2000, 2000, 3000, 3000,
                                                                3000, 4000, 4000, 4000, 5000};
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
    bool NeedsGame() const override { return true; }
};

// Takes the target's salary (10,000 without a profession).
class TurnActionVengeance : public BryTurnAction {
  public:
    TurnActionVengeance(BoardGameModel::GameBase* game, BryPlayer* target)
        : BryTurnAction(game), TargetPlayer(target) {}
    BryPlayer* TargetPlayer;
    static constexpr float kAmountWithoutProfession = 10000.0f;
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

class TurnActionStoleMoneyFromPlayer : public BryTurnAction {
  public:
    TurnActionStoleMoneyFromPlayer(BoardGameModel::GameBase* game, BryPlayer* target, float amount)
        : BryTurnAction(game), targetPlayer(target), MoneyAmount(amount) {}
    BryPlayer* targetPlayer;
    float MoneyAmount;
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

class TurnActionStoleCardFromPlayer : public BryTurnAction {
  public:
    TurnActionStoleCardFromPlayer(BoardGameModel::GameBase* game, BryPlayer* target)
        : BryTurnAction(game), targetPlayer(target) {}
    BryPlayer* targetPlayer;
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

// Removes a token from the target and gives the player a newly drawn one.
class TurnActionStoleSuccessFromPlayer : public BryTurnAction {
  public:
    TurnActionStoleSuccessFromPlayer(BoardGameModel::GameBase* game, BryPlayer* target)
        : BryTurnAction(game), targetPlayer(target) {}
    BryPlayer* targetPlayer;
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

// Records that a card was played.
class TurnActionUseCard : public BryTurnAction {
  public:
    TurnActionUseCard(BoardGameModel::GameBase* game, int cardID) : BryTurnAction(game), CardIDUsed(cardID) {}
    int CardIDUsed;
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

class TurnActionEndGame : public BryTurnAction {
  public:
    explicit TurnActionEndGame(BoardGameModel::GameBase* game) : BryTurnAction(game) {}
    std::string DebugToString() const override;

  protected:
    void Apply(BryPlayer* player, BryGame* game) override;
};

// The action a box's list names, built from the game alone; null (logged) for the types that
// need more than the game (a value, a card, a house or a target).
std::unique_ptr<BoardGameModel::TurnAction> MakeTurnActionFromType(BryBoardBox::TurnActionTypes type,
                                                                   BryGame* game);
