#pragma once
// The decisions of a computer player, as functions of the model alone: whether to play a card at
// the start of its turn, the answer it gives at each box that asks a question, and the player it
// picks as a target. There is no look-ahead and no memory: every answer is fixed or drawn
// uniformly from the program-wide generator, and given at once.
//
// The computer player on the board (the piece, the director, the spinner) calls these and hands
// the answers on; the headless play-through and the simulation call them the same way, so what
// they measure is what the computer player does in a match.

#include "model/bry_board.h"
#include "model/bry_game.h"
#include "model/bry_player.h"
#include "model/game_scripted_content.h"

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

}  // namespace AiDecisions
