#pragma once
// A computer's seat, on the computer player's car: wherever a person would be shown a panel, it
// answers at once with the decisions of model/ai_player.h for its level (the random player by
// default, the experienced one for a "strong" seat), and its spins are drawn from the game's own
// stream, so that a match on screen and the whole-game driver play the same game.

#include <functional>

#include "match/seats.h"
#include "model/ai_player.h"
#include "model/bry_board.h"
#include "platform/engine/component.h"

class PlayerController;
class Roulette;

class AiPlayer : public platform::Component, public Seat {
  public:
    MatchCommands* commands = nullptr;
    PlayerController* thisPlayer = nullptr;
    // The wheel a visible spin turns (a wedding's or a birth's); none: the number is given at once.
    std::function<Roulette*()> wheel;
    // Where a spin's number goes (the director's RouletteDiced).
    std::function<void(int)> onSpun;
    AiDecisions::AiLevel level = AiDecisions::AiLevel::Random;

    void StartTurn(BryPlayer& player, bool afterJump) override;
    void AtRoulette(BryPlayer& player, bool family) override;
    void AnswerQuestion(BryPlayer& player, const turn_flow::Step& question, Answer answer) override;
    void ShowFeedback(BryPlayer& player, std::shared_ptr<BryBoardBox> box,
                      std::function<void()> done) override;
    void Wait(BryPlayer&) override {}

    // At the start of its turn, before the spin: the offers it takes and at most one card.
    void CheckIfWantToUseCards(BryPlayer& player);
    // A position in the turn order to target, or -1; never its own.
    int GetRandomTargetIndex() const;

  private:
    // The computer player's number, from the game's stream (a forced debug number wins), given at
    // once (silent) or shown by the wheel it turns.
    void DiceRoulette(bool silent);
};
