#pragma once
// A player of the generic model: a name, an identity, and the history of its turns.

#include <memory>
#include <string>
#include <vector>

#include "model/core/turn.h"

namespace BoardGameModel {

class Player {
  public:
    Player() = default;
    virtual ~Player() = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    std::string Name;
    // Fixed at creation; the player's identity within the game.
    int ID = 0;
    // Finished turns, oldest first.
    std::vector<std::unique_ptr<Turn>> Turns;
    // The turn being played; null between turns.
    std::unique_ptr<Turn> CurrentTurn;
    bool IsHuman = false;

    // Starts a turn if none is open, lets the action act, and only then records it, so an
    // action that looks at the turn's last action sees the one made before it.
    void MakeAction(std::unique_ptr<TurnAction> action);
    // Files the current turn (an empty one when nothing was made); always records one turn.
    virtual void EndTurn();
    int GetTurnsCount() const { return static_cast<int>(Turns.size()); }
    void ProcessLastAction() {}
};

}  // namespace BoardGameModel
