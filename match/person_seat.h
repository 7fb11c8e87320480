#pragma once
// A person's seat: the turn is played with the in-game UI router and its panels. The strip of
// buttons at the start of the turn, the box's panel for each question, the player chooser for a
// vengeance, the feedback panel for what a box gave; the roulette is the person's to drag.

#include <functional>

#include "match/seats.h"

class CanvasIngameManager;
class PlayerController;

class PersonSeat : public Seat {
  public:
    // The router of the scene being played and the car of the player whose turn it is (either may
    // be null: a question is then answered with no choice, and logged).
    PersonSeat(std::function<CanvasIngameManager*()> router, std::function<PlayerController*()> piece)
        : router_(std::move(router)), piece_(std::move(piece)) {}

    void StartTurn(BryPlayer& player, bool afterJump) override;
    void AtRoulette(BryPlayer& player, bool family) override;
    void AnswerQuestion(BryPlayer& player, const turn_flow::Step& question, Answer answer) override;
    void ShowFeedback(BryPlayer& player, std::shared_ptr<BryBoardBox> box,
                      std::function<void()> done) override;
    void Wait(BryPlayer& player) override;

  private:
    std::function<CanvasIngameManager*()> router_;
    std::function<PlayerController*()> piece_;
};
