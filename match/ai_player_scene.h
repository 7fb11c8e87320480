#pragma once
// The computer player on a piece: the director asks it wherever it would show a panel to a
// person, and it answers at once with the decisions of model/ai_player.h for its level (the
// random player by default, the experienced one for a "strong" seat), so that a match on screen
// and the headless simulation play by the same rules.

#include <functional>

#include "model/ai_player.h"
#include "model/bry_board.h"
#include "platform/engine/component.h"

class Main;
class PlayerController;

class AiPlayer : public platform::Component {
  public:
    Main* main = nullptr;
    PlayerController* thisPlayer = nullptr;
    AiDecisions::AiLevel level = AiDecisions::AiLevel::Random;

    // At the start of its turn, before the spin: the offers it takes and at most one card.
    void CheckIfWantToUseCards();
    // Asks the roulette for a computer player's spin; silent: no wheel, Call hears the number at
    // once; otherwise the wheel spins and the roulette reports to the callback it was armed with.
    void DiceRoulette(std::function<void(int)> Call, bool silent);
    // Answers the box's question at once.
    void HandleBoardBox(std::function<void(int)> Call, const BryBoardBox& box);
    // A position in the turn order to target, or -1; never its own.
    int GetRandomTargetIndex() const;
};
