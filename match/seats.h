#pragma once
// The seats of a match and what they may do to it.
//
// A Seat plays one player's part of the turn: the director asks it to start the turn, to spin, to
// answer a question and to show what a box gave, and the seat answers through the callback it is
// handed. A person's seat (PersonSeat) does it with the in-game UI router and its panels; a
// computer's seat (AiPlayer, on the car) with the computer player's decisions.
//
// MatchCommands is the one narrow way a seat acts on the match: play a card, buy insurance, buy
// or sell shares, go to and come back from the roulette, spin, ask for credit. The director
// implements it; seats never see the director itself. Every command names the player it is made
// for, and the director refuses one made for any player but the one whose turn it is, or at a
// step the command does not belong to.

#include <functional>
#include <memory>

#include "model/bry_board.h"
#include "model/bry_game.h"
#include "model/game_scripted_content.h"
#include "model/turn_flow.h"

class MatchCommands {
  public:
    virtual ~MatchCommands() = default;

    virtual BryGame* GetGame() const = 0;
    virtual const GameScriptedContent* Content() const = 0;
    // The player whose turn it is (null between matches).
    virtual BryPlayer* CurrentPlayer() const = 0;
    // True while `player` may act before its spin: its turn, its strip, nothing under way.
    virtual bool MayAct(const BryPlayer* player) const = 0;

    virtual void UseCard(const BryPlayer* player, int cardID, int playerIndex) = 0;
    virtual void BuyInsurance(const BryPlayer* player, int select) = 0;
    virtual void SharesBuyOrSell(const BryPlayer* player, int select) = 0;
    virtual void AsdkForCredit(const BryPlayer* player, float amount) = 0;
    virtual void GoToRoulette(const BryPlayer* player) = 0;
    virtual void BackFromRoulette(const BryPlayer* player) = 0;
    // Spins the armed roulette now (the spin button).
    virtual void Spin(const BryPlayer* player) = 0;
};

class Seat {
  public:
    using Answer = std::function<void(int)>;
    virtual ~Seat() = default;

    // The player's turn starts (afterJump: goes on after a jump card's box; the spin is still to
    // come). A person gets the strip; a computer decides on offers and cards, then spins.
    virtual void StartTurn(BryPlayer& player, bool afterJump) = 0;
    // The roulette is armed (family: for a wedding's or a birth's amount): a person drags it, a
    // computer spins it. The roulette reports the number to the director.
    virtual void AtRoulette(BryPlayer& player, bool family) = 0;
    // A question of the turn (a box, a re-buy's houses, a vengeance target): answered once.
    virtual void AnswerQuestion(BryPlayer& player, const turn_flow::Step& question, Answer answer) = 0;
    // What a box gave (a house, a profession): a person sees it; then `done`.
    virtual void ShowFeedback(BryPlayer& player, std::shared_ptr<BryBoardBox> box,
                              std::function<void()> done) = 0;
    // Between the steps of the turn: nothing to press (the strip goes).
    virtual void Wait(BryPlayer& player) = 0;
};
