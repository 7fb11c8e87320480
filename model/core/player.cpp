#include "model/core/player.h"

#include "platform/engine/log.h"

namespace BoardGameModel {

void Player::MakeAction(std::unique_ptr<TurnAction> action) {
    if (!action) {
        platform::Log::Error("Player.MakeAction: no action given");
        return;
    }
    if (!CurrentTurn)
        CurrentTurn = std::make_unique<Turn>();
    action->ProccessAction(this);
    // An action never ends the turn, but if one did the record still lands in an open turn.
    if (!CurrentTurn)
        CurrentTurn = std::make_unique<Turn>();
    CurrentTurn->AddTurnAction(std::move(action));
}

void Player::EndTurn() {
    if (!CurrentTurn)
        CurrentTurn = std::make_unique<Turn>();
    if (Turns.empty())
        Turns.reserve(32);  // about a whole game's turns
    Turns.push_back(std::move(CurrentTurn));
    CurrentTurn.reset();
}

}  // namespace BoardGameModel
