#pragma once
// The turn of this game as plain steps of the model: what follows the start of a turn, a spin, a
// piece's arrival, an answer at a box, a card played and the end of a turn. Each function changes
// the game with the turn actions of the rules and gives the next step; whoever plays the game
// (the match director on screen, the whole-game driver without a scene) does what the step asks
// (animate a move, ask the seat a question, wait the end-of-turn delay) and calls the next one.
//
//   turn_flow::Step step = turn_flow::ApplySpin(game, content, number);   // Move
//   ... the car drives ...
//   step = turn_flow::Landed(game);                                       // Question
//   step = turn_flow::Answer(game, content, seatAnswer);                  // EndOfTurn, Move, ...
//   ... two seconds ...
//   step = turn_flow::EndTurn(game);                                      // NextPlayer or GameOver
//
// The state a turn carries between steps (a wedding's spin, a jump card's box, a way chosen at a
// fork with no step left) lives in the game (BryGame::Flow), so a step is a function of the game
// and the catalogue alone.

#include <memory>

#include "model/bry_board.h"
#include "model/bry_card.h"
#include "model/bry_game.h"
#include "model/game_scripted_content.h"

namespace turn_flow {

// The answers of a question: accept (or way 1), and cancel (no choice).
constexpr int OK = 1;
constexpr int CANCEL = -1;

enum class StepKind {
    // The current player's turn starts, or goes on after a jump card's box (afterJump): a person
    // may look, play cards and take offers before the spin; a computer decides and spins.
    TurnStart,
    // A spin is wanted: for the move, or (family) for a wedding's or a birth's amount.
    Spin,
    // The model has moved the piece: drive it to its box, then call Landed.
    Move,
    // The seat answers a question (see Question), then Answer.
    Question,
    // A person is shown what the box gave (the house, the profession); then AfterFeedback.
    Feedback,
    // The box is settled: after the end-of-turn delay, EndTurn.
    EndOfTurn,
    // The turn was filed and the next player's turn comes (after the save and the turn event).
    NextPlayer,
    // Every player has ended the road: the fortunes are counted.
    GameOver,
};

enum class QuestionKind {
    // The question of the box the piece stands on (its panel, for a person).
    Box,
    // After a re-buy was accepted: the houses of the board's first house box, as if the piece
    // stood there.
    RebuyHouse,
    // After a vengeance box: the player to take revenge on (a position in the turn order, or
    // CANCEL for none). A computer seat answers with `suggested`, the target it gave at the box.
    VengeanceTarget,
};

struct Step {
    StepKind kind = StepKind::EndOfTurn;
    // Question, Feedback: the box asked about or shown.
    std::shared_ptr<BryBoardBox> box;
    QuestionKind question = QuestionKind::Box;
    int suggested = CANCEL;
    // TurnStart: the turn goes on after a jump card's box (the spin is still to come).
    bool afterJump = false;
    // Spin: the number decides a wedding or a birth, not a move.
    bool family = false;
    // Move: the piece entered a side road on its way (the car switches road at the switch).
    bool enteredBranch = false;
    // Move: the move comes from a jump card; the camera goes back to the piece after its box.
    bool jump = false;
    // EndOfTurn: it ends a wedding's or a birth's spin (the camera goes back to the piece).
    bool afterFamily = false;
};

// ---- The match ----

// The first turn of a new game (the turn index reset, the first player chosen), or of a resumed
// one (its saved index kept, unless it names nobody or a player whose road has ended).
Step StartMatch(BryGame& game, bool resumed);

// ---- The turn ----

// A spin of `number` (1 to 10) for the current player: recorded; a family spin settles the wedding
// or the birth (EndOfTurn); a move spin lets the other players' cards react and moves the piece
// (Move).
Step ApplySpin(BryGame& game, const GameScriptedContent& content, int number);
// The piece stands on its box: the box's question (Question), after a lucky or unlucky box has
// moved the shares' value. No box: EndOfTurn, logged.
Step Landed(BryGame& game);
// The landing rules an answer is settled by: one per kind of box, and the vengeance's target.
enum class Rule {
    // Any box without a rule of its own: the answer is recorded (unless CANCEL) and the box's
    // actions are made.
    Dialog,
    // A fork: the way taken (at the career fork, the employee's job or the university's cost).
    Fork,
    // A wedding or a birth: the family spin comes.
    Family,
    // The house chosen (a catalogue position, or none).
    House,
    // Sell the house held and choose again (OK), or stay.
    Rebuy,
    // The profession chosen (a catalogue position).
    Profession,
    // The vengeance box: the target comes next.
    Vengeance,
    // The player taken revenge on (a position in the turn order, or CANCEL).
    VengeanceTarget,
    // The end of the road.
    RoadEnd,
};
// The rule of a box type.
Rule RuleOf(BryBoardBox::BoxTypes type);
// The seat's answer to the question of the last Question step, by the question's own rule.
Step Answer(BryGame& game, const GameScriptedContent& content, int answer);
// The answer settled by `rule` for the current player on the box in hand (the current box when
// no question was asked).
Step Settle(BryGame& game, const GameScriptedContent& content, Rule rule, int answer);
// After the Feedback step was shown: the box's actions, EndOfTurn.
Step AfterFeedback(BryGame& game);
// After the end-of-turn delay: the turn goes on for the same player after a jump card's box
// (TurnStart, afterJump), or it is filed and passes (NextPlayer), or the game is over (GameOver).
Step EndTurn(BryGame& game);

// ---- What a player does before the spin ----

// The result of playing a card: the card as it was played (null when it could not be), and the
// step that follows (TurnStart when the turn simply goes on, Move for a jump card).
struct CardPlay {
    std::shared_ptr<BryCard> card;
    bool countered = false;
    Step next;
};
// The current player plays its hand card cardID at the player at targetIndex of the turn order
// (-1: none).
CardPlay UseCard(BryGame& game, int cardID, int targetIndex);
// Insurance bought; shares bought, or sold when held; credit taken for a payment (amount < 0).
void BuyInsurance(BryGame& game);
void SharesBuyOrSell(BryGame& game);
void AskForCredit(BryGame& game, float amount);

// A lucky box raises the value of the player's shares, held or not, and an unlucky one lowers it;
// other boxes leave it.
void MoveSharesValue(BryPlayer& player, BryBoardBox::BoxTypes type);

// A computer player's spin, from the game's own stream.
int DrawSpin(const BryGame& game);

}  // namespace turn_flow
