#pragma once
// The decisions of a computer player, as functions of the model alone: whether to play a card at
// the start of its turn, the answer it gives at each box that asks a question, and the player it
// picks as a target. There is no look-ahead and no memory: every answer is fixed or drawn
// uniformly from the program-wide generator, and given at once.
//
// The computer player on the board (the piece, the director, the spinner) calls these and hands
// the answers on; the headless play-through and the simulation call them the same way, so what
// they measure is what the computer player does in a match.

#include <string>
#include <string_view>
#include <vector>

#include "model/bry_board.h"
#include "model/bry_game.h"
#include "model/bry_player.h"
#include "model/game_scripted_content.h"
#include "model/turn_flow.h"

namespace AiDecisions {

// The answers of a question's callback: accept (or way 1), and no choice.
constexpr int OK = 1;
constexpr int CANCEL = -1;

// A card the computer player wants to play, and the position in the turn order of its target
// (-1: none). cardID -1: no card this turn.
struct CardChoice {
    int cardID = -1;
    int targetIndex = -1;
    bool WantsCard() const { return cardID >= 0; }
};

// At the start of self's turn, before the spin: at most one card. The hand is walked in order;
// jump cards are never played; a target is picked first for a card that needs one (possibly
// none); a PayOnRouletteValue card is always played, any other card only when one draw from 0
// to 2 made for the whole call is 0. So a roulette card is played at the first turn it is held,
// and any other card has one chance in three a turn, the earliest in the hand first.
CardChoice CheckIfWantToUseCards(const BryGame& game, const BryPlayer& self);

// The answer self gives when its piece stops on box (the callback's integer):
//   Profession: a catalogue position from 1 to the number of professions - 1 (never the first);
//   Wedding, FamilyGrow, GameOver: 0;
//   every direction box: way 0 or 1, even odds;
//   Home: the first or the second house of the catalogue, even odds;
//   HomeRebuy: OK (sell and buy again) or 0 (stay), even odds;
//   Vengeance: GetRandomTargetIndex;
//   anything else: CANCEL.
int HandleBoardBox(const BryGame& game, const BryPlayer& self, const BryBoardBox& box,
                   const GameScriptedContent& content);

// A position in the turn order to use as a target: -1 when fewer than two players are still in
// the game; otherwise a uniform draw among all players, drawn again while it is self's own
// position (at most 100 draws, the last one given). Players who have ended can be drawn.
int GetRandomTargetIndex(const BryGame& game, const BryPlayer& self);

// ---- Which computer player plays a seat ----

// The random player above (the default), or the experienced one ("experiente", below), which
// weighs every answer with the game's own figures.
enum class AiLevel { Random, Strong };

// "random" or "strong".
const char* AiLevelName(AiLevel level);
bool ParseAiLevel(std::string_view name, AiLevel& out);
// A comma-separated list of levels, one per seat ("strong,random"); false, with the reason in
// error, for an empty list, an empty entry or an unknown name.
bool ParseAiLevels(std::string_view text, std::vector<AiLevel>& out, std::string& error);

// What a computer player does at the start of its turn, before the spin, in this order: the
// offers a person may take from the button strip, then at most one card.
struct TurnStartChoice {
    bool buyInsurance = false;
    // Sell the shares held, or buy them when none are held.
    bool tradeShares = false;
    CardChoice card;
};

// The random player takes no offer and plays the card of CheckIfWantToUseCards.
TurnStartChoice DecideTurnStart(AiLevel level, const BryGame& game, const BryPlayer& self,
                                const GameScriptedContent& content);
// The answer of the seat's player at a box (the callback's integer), as HandleBoardBox above.
int HandleBoardBox(AiLevel level, const BryGame& game, const BryPlayer& self, const BryBoardBox& box,
                   const GameScriptedContent& content);
// The answer of the seat's player to a question of the turn: the box's (or, after a re-buy, the
// first house box's) as HandleBoardBox; the vengeance target it gave at the box.
int AnswerQuestion(AiLevel level, const BryGame& game, const BryPlayer& self, const turn_flow::Step& question,
                   const GameScriptedContent& content);

}  // namespace AiDecisions

// The experienced computer player. It looks at the board ahead of its piece (the boxes of each
// way, their amounts and actions, where the piece must stop) and at what the table shows (money,
// salaries, tokens, cards held and in play), never at a spin to come: a spin is weighed as
// uniform from 1 to 10, so a box d steps ahead is landed on with the chance that some turn ends
// exactly there. Values are in money for the player, a loss of another player counting as a
// share of a gain (the table's average is what the player plays against). It chooses among the
// houses and professions a person is offered (two, drawn as the chooser draws them). It never
// asks for credit: a credit takes exactly the loans the payment would take by itself.
namespace StrongAi {

// The expected value of a success token, and of the amount each other player pays at a wedding
// or a birth.
double ExpectedSuccessToken();
double ExpectedFamilyAmount();

// The turn start: insurance when the accidents ahead are expected to cost more than it does;
// shares held while the next spin is more likely to land on a good box than on a bad one; the
// card worth most now, if any is worth playing.
bool WantsInsurance(const BryGame& game, const BryPlayer& self, const GameScriptedContent& content);
bool WantsToTradeShares(const BryGame& game, const BryPlayer& self, const GameScriptedContent& content);
AiDecisions::CardChoice ChooseCard(const BryGame& game, const BryPlayer& self,
                                   const GameScriptedContent& content);

// The way at the fork the piece waits at (0 or 1): the value of the whole road ahead by each way,
// from the steps the piece has left.
int ChooseWay(const BryGame& game, const BryPlayer& self, const BryBoardBox& fork,
              const GameScriptedContent& content);
// The catalogue positions a person would be offered: two houses other than the one held, two
// professions other than the one held (fewer when the catalogue has fewer).
std::vector<int> OfferedHouses(const BryPlayer& self, const GameScriptedContent& content);
std::vector<int> OfferedProfessions(const BryPlayer& self, const GameScriptedContent& content);
// What buying the house at that position is worth to the player: its resale price less its price,
// less a house held (it is replaced without payment), less the interest of the loans it takes.
double HouseGain(const BryPlayer& self, const HouseData& house, float money);
// Among the offered positions, the house worth most, or -1 when none is worth buying.
int ChooseHouse(const BryPlayer& self, const GameScriptedContent& content, const std::vector<int>& offered);
// Among the offered positions, the profession worth most over the road ahead (salary at every
// payday, taxes where the piece may stop).
int ChooseProfession(const BryGame& game, const BryPlayer& self, const GameScriptedContent& content,
                     const std::vector<int>& offered);
// Sell the house at its resale price and buy again: when the house a person would be offered
// after the sale is expected to be worth buying.
bool WantsRebuy(const BryPlayer& self, const GameScriptedContent& content);
// The vengeance target: the available other player whose salary (the sum taken) is highest, the
// richest on a tie; -1 when there is none.
int ChooseVengeanceTarget(const BryGame& game, const BryPlayer& self);

}  // namespace StrongAi
