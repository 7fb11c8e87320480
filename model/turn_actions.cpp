/*
 * Carries out the effects of a turn's actions on a player and builds those actions from a box's
 * action types. An action object enters through ProccessAction, which checks the player and game
 * types and then calls the class's Apply; an action made as a value reaches the same rule through
 * the apply pointer of its BryActionKind. For the frequent actions both routes end in one free
 * function, so a rule changed there changes for both. Moving and family growth take their number
 * from the record just before them in the player's turn, so the spin has to be recorded first,
 * with nothing in between. BoxMoneyFor works out the money rules a second time without applying
 * them, and two tables indexed by type lead from a box to a kind or an object.
 */
#include "model/turn_actions.h"

#include <algorithm>
#include <iterator>
#include <typeinfo>

#include "model/bry_game.h"
#include "model/bry_player.h"
#include "model/game_scripted_content.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace {

// The spin made just before, when the action before is exactly a spin: true, with its number.
bool PrecedingSpin(const BryPlayer& player, int& number) {
    // Relies on the action now being applied not being in the turn yet: the last record must still
    // be the one before it. When the result is false, number is left as the caller set it.
    const BoardGameModel::RecordedAction* last =
        player.CurrentTurn ? player.CurrentTurn->GetLastRecord() : nullptr;
    if (!last)
        return false;
    // A record holds either a kind with its number or an action object, and a spin can arrive in
    // both forms. A kind is recognised by its address, so a copy of ActionKinds::DiceRoulette
    // would not match.
    if (last->Kind()) {
        if (last->Kind() != &ActionKinds::DiceRoulette)
            return false;
        number = last->Number();
        return true;
    }
    const BoardGameModel::TurnAction* action = last->get();
    // The exact type is compared, so a class derived from TurnActionDiceRoulette does not count as
    // a spin. The match is also what makes the static_cast below valid.
    if (!action || typeid(*action) != typeid(TurnActionDiceRoulette))
        return false;
    number = static_cast<const TurnActionDiceRoulette*>(action)->DiceVal;
    return true;
}

// Lets the debug texts name a target that may be null.
std::string NameOf(const BryPlayer* p) {
    return p ? p->Name : std::string("none");
}

// ---- The rules of the actions made as values; each class below applies the same ----

void ApplyDiceRoulette(BryPlayer& player, BryGame*, int number) {
    // Kept on the player only: the move and the family rule read the spin from the turn's records,
    // not from this field.
    player.LastRouletteVal = number;
}

void ApplyMoveLastDiceResult(BryPlayer& player, BryGame* game, int) {
    // Only a value that PrecedingSpin fills in: with no spin just before, the rule returns before
    // this 0 could be used as a move.
    int spin = 0;
    if (!game || !PrecedingSpin(player, spin))
        return;
    // Made through the game, so the player is the current one.
    player.RemainingBoxesToMove = game->MovePlayer(&player, spin);
}

void ApplySelectSomething(BryPlayer& player, BryGame*, int selection) {
    player.Decision = selection;
}

// Gives UseCard a rule that can be called like the others, so a caller needs no null check on
// apply. The action's whole result is its record, with the card's identifier as the number.
void ApplyNothing(BryPlayer&, BryGame*, int) {}

void ApplyMoneyChange(BryPlayer& player, BryGame* game, int) {
    if (!player.CurrentBox) {
        platform::Log::Error("TurnActionMoneyChange: " + player.Name + " stands on no box");
        return;
    }
    // The box's amount is the starting point and stays in force when there is no card or when its
    // Process returns false.
    const int boxMoney = player.CurrentBox->Money;
    float change = static_cast<float>(boxMoney);
    // The card is processed before it is removed, and it is removed whether or not Process
    // returned true, so one payment uses it up either way. The local pointer keeps the card alive
    // through the removal. TurningCard foresees this outcome for BoxMoneyFor; a change to the
    // conditions here has to be made there as well.
    if (auto card = player.HasCardActiveWith(BryCard::CardActions::MakeTargetPlayerPayPercentForYou)) {
        if (card->Process(game, &player, BryCard::ProcessMoments::OnPayment))
            change = TurnActionMoneyChange::Turned(boxMoney, card->FinalVal);
        player.RemoveActiveCard(card.get());
    }
    player.MoneyChange(change, true);
}

void ApplyAccidentHappened(BryPlayer& player, BryGame*, int) {
    // Asked before the box is looked at, so an insured player is left alone even when standing on
    // no box. The insurance is not used up: HasInsurance stays set for later accidents.
    if (player.HasInsurance)
        return;
    if (!player.CurrentBox) {
        platform::Log::Error("TurnActionAccidentHappened: " + player.Name + " stands on no box");
        return;
    }
    player.MoneyChange(static_cast<float>(player.CurrentBox->Money), true);
}

void ApplyTaxes(BryPlayer& player, BryGame*, int) {
    if (!player.Profession) {
        // The board gives a career before any taxes box; without one there is nothing to tax.
        platform::Log::Error("TurnActionTaxes: " + player.Name + " has no profession, so no taxes are due");
        return;
    }
    // Taxes is held as a positive amount to pay, hence the minus sign; BoxMoneyFor subtracts it in
    // the same way.
    player.MoneyChange(-player.Profession->Taxes, true);
}

void ApplyPayment(BryPlayer& player, BryGame*, int) {
    player.AddSalaryAndCard(false, true);
}

void ApplyWinSucess(BryPlayer& player, BryGame*, int count) {
    // The number is a count of tokens, with one AddSuccess call for each. A count of 0 or below
    // adds nothing.
    for (int i = 0; i < count; ++i)
        player.AddSuccess(-1);
}

void ApplyFamilyGrow(BryPlayer& player, BryGame* game, int) {
    // Both checks come before any change, so a family action that cannot be completed leaves the
    // player unmarried and everybody's money as it was.
    int spin = 0;
    if (!PrecedingSpin(player, spin)) {
        // The family spin is always made just before; without it there is no amount to pay.
        platform::Log::Error("TurnActionFamilyGrow: the action before it is not a spin; nothing happens");
        return;
    }
    if (!game)
        return;
    // Keeps the index inside the table of 11 entries and off its entry 0. A spin of 7 gives 4000;
    // a spin of 0 is read as 1 and gives 2000, and 12 is read as 10 and gives 5000.
    const int value = std::clamp(spin, 1, 10);
    const float amount = TurnActionFamilyGrow::MoneyByDiceResult[value];
    // The first family action marries the player, and each later one adds a child. Only the
    // child's branch draws from RulesRandom.
    if (player.Married)
        player.AddChild(game->RulesRandom().Range(0, 2) == 0);
    else
        player.SetMarried(true);
    // Everybody else pays, those who have ended their game too.
    for (const auto& other : game->Players) {
        // The player is told apart by ID, not by address. The total credited below counts all
        // players but one, so payments and gift agree only while exactly one entry of Players has
        // this ID.
        if (other->ID != player.ID) {
            other->MoneyChange(-amount, false);
            // Raised once for each giver, after that giver has paid and before the player is
            // credited; a listener that reads the player's money here does not find the gifts in
            // it yet.
            BryPlayer::GiftGivenEvent.Raise(other.get(), &player, amount);
        }
    }
    // One sum for all the gifts: with four players and a spin of 7, three pay 4000 each and the
    // player receives 12000.
    player.MoneyChange(amount * static_cast<float>(static_cast<int>(game->Players.size()) - 1), true);
}

void ApplyInsuranceBuy(BryPlayer& player, BryGame*, int) {
    // A second purchase costs nothing and changes nothing.
    if (player.HasInsurance)
        return;
    player.MoneyChange(-player.InsuranceValue, true);
    player.HasInsurance = true;
}

void ApplySharesBuyOrSell(BryPlayer& player, BryGame*, int) {
    // HasShares alone decides the direction, so the action works as a switch: a first one pays
    // SharesValue and a second one gets the value of that moment back. Gain or loss comes only
    // from SharesValue changing in between.
    if (player.HasShares) {
        player.MoneyChange(player.SharesValue, true);
        player.HasShares = false;
    } else {
        player.MoneyChange(-player.SharesValue, true);
        player.HasShares = true;
    }
}

std::string Named(const char* name, int number) {
    // The inner parentheses make the first sum a std::string; without them two character pointers
    // would be added, which does not compile. "DiceRoulette" with 7 gives "DiceRoulette 7".
    return name + (" " + std::to_string(number));
}

// Builds the object form of a kind that has no parameter. The unused int gives it the same
// signature as ObjectWith, so either can stand in a kind. Both pass a null game to the object they
// make.
template <class Action>
std::unique_ptr<BoardGameModel::TurnAction> ObjectOf(int) {
    return std::make_unique<Action>(nullptr);
}
template <class Action>
std::unique_ptr<BoardGameModel::TurnAction> ObjectWith(int number) {
    return std::make_unique<Action>(nullptr, number);
}

}  // namespace

namespace ActionKinds {
// In each kind the inner braces fill the ActionKind base, first the text and then the object
// maker, and the rule follows. The address of the constant is its identity, as PrecedingSpin and
// the box table use it.
const BryActionKind DiceRoulette{
    {[](int n) { return Named("DiceRoulette", n); }, &ObjectWith<TurnActionDiceRoulette>},
    &ApplyDiceRoulette};
const BryActionKind MoveLastDiceResult{
    {[](int) { return std::string("MoveLastDiceResult"); }, &ObjectOf<TurnActionMoveLastDiceResult>},
    &ApplyMoveLastDiceResult};
const BryActionKind SelectSomething{
    {[](int n) { return Named("SelectSomething", n); }, &ObjectWith<TurnActionSelectSomething>},
    &ApplySelectSomething};
const BryActionKind UseCard{{[](int n) { return Named("UseCard", n); }, &ObjectWith<TurnActionUseCard>},
                            &ApplyNothing};
const BryActionKind MoneyChange{
    {[](int) { return std::string("MoneyChange"); }, &ObjectOf<TurnActionMoneyChange>}, &ApplyMoneyChange};
const BryActionKind AccidentHappened{
    {[](int) { return std::string("AccidentHappened"); }, &ObjectOf<TurnActionAccidentHappened>},
    &ApplyAccidentHappened};
const BryActionKind Taxes{{[](int) { return std::string("Taxes"); }, &ObjectOf<TurnActionTaxes>},
                          &ApplyTaxes};
const BryActionKind Payment{{[](int) { return std::string("Payment"); }, &ObjectOf<TurnActionPayment>},
                            &ApplyPayment};
// The number is the count of tokens and has no default here, while the class's constructor falls
// back to 1. Whoever applies this kind has to pass the count.
const BryActionKind WinSucess{{[](int n) { return Named("WinSucess", n); }, &ObjectWith<TurnActionWinSucess>},
                              &ApplyWinSucess};
const BryActionKind FamilyGrow{
    {[](int) { return std::string("FamilyGrow"); }, &ObjectOf<TurnActionFamilyGrow>}, &ApplyFamilyGrow};
const BryActionKind InsuranceBuy{
    {[](int) { return std::string("InsuranceBuy"); }, &ObjectOf<TurnActionInsuranceBuy>}, &ApplyInsuranceBuy};
const BryActionKind SharesBuyOrSell{
    {[](int) { return std::string("SharesBuyOrSell"); }, &ObjectOf<TurnActionSharesBuyOrSell>},
    &ApplySharesBuyOrSell};
}  // namespace ActionKinds

// The one entry for action objects. It is final, so a class puts its effect in Apply, which can
// count on a player that is not null. A null player fails the first test, comes out of
// dynamic_cast as null and is logged below.
void BryTurnAction::ProccessAction(BoardGameModel::Player* player) {
    // The exact classes are the common case; anything derived from them is still accepted.
    auto* bryPlayer = player && typeid(*player) == typeid(BryPlayer) ? static_cast<BryPlayer*>(player)
                                                                     : dynamic_cast<BryPlayer*>(player);
    if (!bryPlayer) {
        platform::Log::Error(DebugToString() + ": the player is not a player of this game; nothing happens");
        return;
    }
    BoardGameModel::GameBase* game = GetGame();
    auto* bryGame =
        game && typeid(*game) == typeid(BryGame) ? static_cast<BryGame*>(game) : dynamic_cast<BryGame*>(game);
    // Only actions that override NeedsGame are stopped here. For the others a missing game, or one
    // of another kind, reaches Apply as null.
    if (NeedsGame() && !bryGame) {
        platform::Log::Error(DebugToString() +
                             ": the action belongs to no game of this kind; nothing happens");
        return;
    }
    Apply(bryPlayer, bryGame);
}

// ---- TurnActionDiceRoulette ----
void TurnActionDiceRoulette::Apply(BryPlayer* player, BryGame* game) {
    ApplyDiceRoulette(*player, game, DiceVal);
}
std::string TurnActionDiceRoulette::DebugToString() const {
    return ActionKinds::DiceRoulette.text(DiceVal);
}

// ---- TurnActionMoveLastDiceResult ----
void TurnActionMoveLastDiceResult::Apply(BryPlayer* player, BryGame* game) {
    // The 0 fills the number parameter, which this rule ignores, as do the others that are passed
    // a 0 below.
    ApplyMoveLastDiceResult(*player, game, 0);
}
std::string TurnActionMoveLastDiceResult::DebugToString() const {
    // The kind's text is a separate literal with the same words. The two have to be changed
    // together for both forms of the action to read the same; this holds for each class below that
    // returns a fixed text and has a kind.
    return "MoveLastDiceResult";
}

// ---- TurnActionSelectSomething ----
void TurnActionSelectSomething::Apply(BryPlayer* player, BryGame* game) {
    ApplySelectSomething(*player, game, selection);
}
std::string TurnActionSelectSomething::DebugToString() const {
    return ActionKinds::SelectSomething.text(selection);
}

// ---- TurnActionSelectProfession ----
void TurnActionSelectProfession::Apply(BryPlayer* player, BryGame*) {
    if (!Profession) {
        platform::Log::Error("TurnActionSelectProfession: no profession given; " + player->Name +
                             " keeps the career");
        return;
    }
    player->SetProfession(Profession);
}
std::string TurnActionSelectProfession::DebugToString() const {
    return "SelectProfession " + (Profession ? Profession->ID : std::string("none"));
}

// ---- TurnActionHome ----
TurnActionHome::TurnActionHome(BoardGameModel::GameBase* game, const GameScriptedContent& content,
                               int position)
    : BryTurnAction(game) {
    // The lower bound is tested first, so a negative position is never converted to an index. With
    // five houses, 4 takes the last one, while 5 and -1 leave House null.
    if (position >= 0 && position < static_cast<int>(content.Houses.size()))
        House = content.Houses[static_cast<std::size_t>(position)];
    // A null House on its own means a sale, as the other constructor allows. This flag keeps a
    // choice that gave no house from being taken for one.
    NoHouseChosen = !House;
    ChosenPosition = position;
}

void TurnActionHome::Apply(BryPlayer* player, BryGame*) {
    // Has to come before the tests of House: it is null in this case too, and the code would go on
    // to sell the player's own house.
    if (NoHouseChosen) {
        const std::string what =
            player->Name + " buys none and keeps " + (player->House ? "the house owned" : "no house");
        if (ChosenPosition == -1)
            platform::Log::Info("TurnActionHome: no house was chosen; " + what);
        else
            platform::Log::Error("TurnActionHome: there is no house at position " +
                                 std::to_string(ChosenPosition) + "; " + what);
        return;
    }
    if (House) {
        // A house already owned is replaced without payment for it.
        player->House = House;
        player->MoneyChange(-House->CostMin, true);
        return;
    }
    if (!player->House) {
        platform::Log::Error("TurnActionHome: " + player->Name + " owns no house to sell");
        return;
    }
    // Read while the player still holds the house, because the price belongs to the house given up
    // two lines below.
    const float price = player->House->CostMax;
    player->MoneyChange(price, true);
    player->House = nullptr;
}
std::string TurnActionHome::DebugToString() const {
    // Tells the three cases apart: the house's ID for a purchase, "none chosen" for a position
    // without a house, and "sell" for a sale.
    return "Home " + (House ? House->ID : std::string(NoHouseChosen ? "none chosen" : "sell"));
}

// ---- TurnActionInsuranceBuy ----
void TurnActionInsuranceBuy::Apply(BryPlayer* player, BryGame* game) {
    ApplyInsuranceBuy(*player, game, 0);
}
std::string TurnActionInsuranceBuy::DebugToString() const {
    return "InsuranceBuy";
}

// ---- TurnActionSharesBuyOrSell ----
void TurnActionSharesBuyOrSell::Apply(BryPlayer* player, BryGame* game) {
    ApplySharesBuyOrSell(*player, game, 0);
}
std::string TurnActionSharesBuyOrSell::DebugToString() const {
    return "SharesBuyOrSell";
}

// ---- TurnActionAskForCredit ----
void TurnActionAskForCredit::Apply(BryPlayer* player, BryGame*) {
    player->AskForCredit(amount);
}
std::string TurnActionAskForCredit::DebugToString() const {
    return "AskForCredit " + FormatAmount(amount);
}

// ---- TurnActionMoneyChange ----
void TurnActionMoneyChange::Apply(BryPlayer* player, BryGame* game) {
    ApplyMoneyChange(*player, game, 0);
}
// Foresees what ApplyMoneyChange will do with the card, without processing or removing it: the
// moment and the counter are checked here in place of the result of Process.
std::shared_ptr<BryCard> TurnActionMoneyChange::TurningCard(const BryPlayer& player) {
    auto card = player.HasCardActiveWith(BryCard::CardActions::MakeTargetPlayerPayPercentForYou);
    if (!card || card->ProcessMoment != BryCard::ProcessMoments::OnPayment || card->WillBeCountered())
        return nullptr;
    return card;
}
// Multiplies the box's money by 1 - value. For -5000, a value of 1 gives 0, 2 gives 5000 and 3
// gives 10000. The factors are widened to long long first, so the product cannot overflow an int
// before it becomes a float.
float TurnActionMoneyChange::Turned(int boxMoney, int value) {
    // Worked out on the whole numbers: with 2 a loss becomes an equal gain and a gain an equal loss.
    return static_cast<float>(static_cast<long long>(boxMoney) * (1 - static_cast<long long>(value)));
}

// ---- What a box will change ----
BoxMoney BoxMoneyFor(const BryPlayer& player, const BryBoardBox& box) {
    using Types = BryBoardBox::TurnActionTypes;
    // Starts at no change and adds up what each entry of the box's list contributes. The cases
    // below follow the Apply functions above, and a changed money rule has to be changed in both
    // places.
    BoxMoney money;
    for (const Types type : box.BoxActions) {
        switch (type) {
            case Types::MoneyChange:
                if (auto card = TurnActionMoneyChange::TurningCard(player)) {
                    money.change += TurnActionMoneyChange::Turned(box.Money, card->FinalVal);
                    // Moved only after FinalVal has been read, since the move leaves the local
                    // pointer empty.
                    money.turnedBy = std::move(card);
                } else {
                    money.change += static_cast<float>(box.Money);
                }
                break;
            case Types::AccidentHappened:
                // Sets a flag instead of adding 0, so that an accident covered by insurance can be
                // told from a box that costs nothing.
                if (player.HasInsurance)
                    money.insured = true;
                else
                    money.change += static_cast<float>(box.Money);
                break;
            case Types::Taxes:
                // Without a profession nothing is subtracted, just as ApplyTaxes then takes
                // nothing.
                if (player.Profession)
                    money.change -= player.Profession->Taxes;
                break;
            case Types::Payment:
                if (player.Profession) {
                    // The salary and its share for stopping on the box, as the payday adds them.
                    const float salary = player.Profession->Salary;
                    // With a share of 0.05, a salary of 20000 adds 21000. The card that comes with
                    // a payday is not money and is left out.
                    money.change += salary + salary * BryPlayer::SalaryAddPercentOnPaymentStop;
                }
                break;
            // Types without an amount known beforehand add nothing; FamilyGrow, for one, depends
            // on a spin.
            default:
                break;
        }
    }
    return money;
}
std::string TurnActionMoneyChange::DebugToString() const {
    return "MoneyChange";
}

// ---- TurnActionAccidentHappened ----
void TurnActionAccidentHappened::Apply(BryPlayer* player, BryGame* game) {
    ApplyAccidentHappened(*player, game, 0);
}
std::string TurnActionAccidentHappened::DebugToString() const {
    return "AccidentHappened";
}

// ---- TurnActionTaxes ----
void TurnActionTaxes::Apply(BryPlayer* player, BryGame* game) {
    ApplyTaxes(*player, game, 0);
}
std::string TurnActionTaxes::DebugToString() const {
    return "Taxes";
}

// ---- TurnActionPayment ----
void TurnActionPayment::Apply(BryPlayer* player, BryGame* game) {
    ApplyPayment(*player, game, 0);
}
std::string TurnActionPayment::DebugToString() const {
    return "Payment";
}

// ---- TurnActionWinSucess ----
void TurnActionWinSucess::Apply(BryPlayer* player, BryGame* game) {
    ApplyWinSucess(*player, game, coutToAdd);
}
std::string TurnActionWinSucess::DebugToString() const {
    return ActionKinds::WinSucess.text(coutToAdd);
}

// ---- TurnActionFamilyGrow ----
void TurnActionFamilyGrow::Apply(BryPlayer* player, BryGame* game) {
    ApplyFamilyGrow(*player, game, 0);
}
std::string TurnActionFamilyGrow::DebugToString() const {
    return "FamilyGrow";
}

// ---- TurnActionVengeance ----
void TurnActionVengeance::Apply(BryPlayer* player, BryGame*) {
    if (!TargetPlayer) {
        platform::Log::Error("TurnActionVengeance: no target player; nothing happens");
        return;
    }
    // Settled once, before either player's money changes, so the gain and the loss are the same
    // figure: a target with a salary of 30000 loses 30000, and one without a profession 10000.
    const float amount =
        TargetPlayer->Profession ? TargetPlayer->Profession->Salary : kAmountWithoutProfession;
    player->MoneyChange(amount, true);
    TargetPlayer->MoneyChange(-amount, true);
}
std::string TurnActionVengeance::DebugToString() const {
    return "Vengeance on " + NameOf(TargetPlayer);
}

// ---- TurnActionStoleMoneyFromPlayer ----
void TurnActionStoleMoneyFromPlayer::Apply(BryPlayer* player, BryGame*) {
    if (!targetPlayer)
        return;
    // One amount is used with opposite signs, so a positive MoneyAmount goes from the target to
    // the player.
    targetPlayer->MoneyChange(-MoneyAmount, true);
    player->MoneyChange(MoneyAmount, true);
}
std::string TurnActionStoleMoneyFromPlayer::DebugToString() const {
    return "StoleMoneyFromPlayer " + FormatAmount(MoneyAmount) + " from " + NameOf(targetPlayer);
}

// ---- TurnActionStoleCardFromPlayer ----
void TurnActionStoleCardFromPlayer::Apply(BryPlayer* player, BryGame*) {
    if (!targetPlayer)
        return;
    // Makes sure RemoveRandomCard is asked only when there is at least one card to take.
    if (targetPlayer->Cards.empty()) {
        // A card aimed at a player with nothing to take is a move of the game, not a fault.
        platform::Log::Warning("TurnActionStoleCardFromPlayer: " + targetPlayer->Name +
                               " holds no card to steal");
        return;
    }
    // The card keeps its owner record and its state.
    player->AddCard(targetPlayer->RemoveRandomCard());
}
std::string TurnActionStoleCardFromPlayer::DebugToString() const {
    return "StoleCardFromPlayer from " + NameOf(targetPlayer);
}

// ---- TurnActionStoleSuccessFromPlayer ----
void TurnActionStoleSuccessFromPlayer::Apply(BryPlayer* player, BryGame*) {
    // The call in the condition does the taking: PopRandomSuccess removes a token and returns its
    // value, and a result below 0 means there was none. The player then gains nothing.
    if (targetPlayer && targetPlayer->PopRandomSuccess() < 0) {
        platform::Log::Warning("TurnActionStoleSuccessFromPlayer: " + targetPlayer->Name +
                               " has no success to steal");
        return;
    }
    // The thief draws a token of its own; the stolen value is not carried over.
    player->AddSuccess(-1);
}
std::string TurnActionStoleSuccessFromPlayer::DebugToString() const {
    return "StoleSuccessFromPlayer from " + NameOf(targetPlayer);
}

// ---- TurnActionUseCard ----
void TurnActionUseCard::Apply(BryPlayer*, BryGame*) {}
std::string TurnActionUseCard::DebugToString() const {
    return ActionKinds::UseCard.text(CardIDUsed);
}

// ---- TurnActionEndGame ----
void TurnActionEndGame::Apply(BryPlayer* player, BryGame*) {
    // Only sets the flag. The player stays in the game's list and, for example, still pays for
    // other players' weddings and births.
    player->EndedGame = true;
}
std::string TurnActionEndGame::DebugToString() const {
    return "EndGame";
}

// ---- the table from TurnActionTypes ----

namespace {

using Factory = std::unique_ptr<BoardGameModel::TurnAction> (*)(BryGame*);

// Uses the constructor that takes the game alone, so it fits only actions whose other parameters
// have defaults; TurnActionWinSucess gets its count of 1 this way.
template <class Action>
std::unique_ptr<BoardGameModel::TurnAction> Make(BryGame* game) {
    return std::make_unique<Action>(game);
}

// Indexed by TurnActionTypes; null where the action needs more than the game. An entry left out
// does not compile.
constexpr Factory kFactories[] = {
    nullptr,                              // DiceRoulette: needs the spinner's number
    &Make<TurnActionMoveLastDiceResult>,  // MoveLastDiceResult
    nullptr,                              // SelectSomething: needs the choice
    nullptr,                              // UseCard: needs the card
    &Make<TurnActionMoneyChange>,         // MoneyChange
    &Make<TurnActionWinSucess>,           // WinSucess
    &Make<TurnActionAccidentHappened>,    // AccidentHappened
    nullptr,                              // Home: needs the house
    nullptr,                              // Vengeance: needs the target
    &Make<TurnActionTaxes>,               // Taxes
    &Make<TurnActionFamilyGrow>,          // FamilyGrow
    &Make<TurnActionPayment>,             // Payment
};
// Checks the number of entries, not their order: two entries swapped would still compile and give
// boxes the wrong action. A new type needs its entry at the position of its enum value.
static_assert(std::size(kFactories) == BryBoardBox::kTurnActionTypeCount,
              "every turn action type needs its entry");

// Indexed by TurnActionTypes, as kFactories.
constexpr const BryActionKind* kBoxActionKinds[] = {
    nullptr,                           // DiceRoulette
    &ActionKinds::MoveLastDiceResult,  // MoveLastDiceResult
    nullptr,                           // SelectSomething
    nullptr,                           // UseCard
    &ActionKinds::MoneyChange,         // MoneyChange
    &ActionKinds::WinSucess,           // WinSucess: one token
    &ActionKinds::AccidentHappened,    // AccidentHappened
    nullptr,                           // Home
    nullptr,                           // Vengeance
    &ActionKinds::Taxes,               // Taxes
    &ActionKinds::FamilyGrow,          // FamilyGrow
    &ActionKinds::Payment,             // Payment
};
// The null entries stand at the same positions as in kFactories, so a type can be made either in
// both forms or in neither. Keep the two tables in step.
static_assert(std::size(kBoxActionKinds) == BryBoardBox::kTurnActionTypeCount,
              "every turn action type needs its entry");

}  // namespace

// Gives the kind without a number, so the caller supplies it: 1 for WinSucess, where 0 would add
// no token. The pointer refers to a constant that lasts as long as the program and is not to be
// deleted.
const BryActionKind* ActionKinds::OfBoxAction(BryBoardBox::TurnActionTypes type) {
    const int value = static_cast<int>(type);
    // The range test has to stay first, because it guards the table access after it.
    if (!BryBoardBox::IsValidTurnActionType(value) || !kBoxActionKinds[value]) {
        platform::Log::Error(std::string("MakeTurnActionFromType: the action ") +
                             BryBoardBox::TurnActionTypeName(type) + " cannot be built from the game alone");
        return nullptr;
    }
    return kBoxActionKinds[value];
}

std::unique_ptr<BoardGameModel::TurnAction> MakeTurnActionFromType(BryBoardBox::TurnActionTypes type,
                                                                   BryGame* game) {
    const int value = static_cast<int>(type);
    // As in OfBoxAction, the value is checked before it is used as an index, and a null entry
    // counts as a type that cannot be built.
    if (!BryBoardBox::IsValidTurnActionType(value) || !kFactories[value]) {
        platform::Log::Error(std::string("MakeTurnActionFromType: the action ") +
                             BryBoardBox::TurnActionTypeName(type) + " cannot be built from the game alone");
        return nullptr;
    }
    // The caller owns the new action, which has not been applied yet: its effect comes only with
    // ProccessAction.
    return kFactories[value](game);
}
