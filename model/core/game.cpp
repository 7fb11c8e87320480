#include "model/core/game.h"

#include "platform/engine/log.h"

namespace BoardGameModel {

bool Game::AddPlayer(std::shared_ptr<Player> p) {
    if (!p) {
        platform::Log::Error("Game.AddPlayer: no player given");
        return false;
    }
    Players.push_back(std::move(p));
    return true;
}

void Game::SetPlayerOrder(Player* p, int newIndexPos) {
    SwapPlayerIntoPosition(Players, p, newIndexPos, "Game");
}

void Game::PlayerMadeAction(std::unique_ptr<TurnAction> action) {
    if (!CurrentPlayer)
        SetTurnToNextPlayer();
    if (!CurrentPlayer)
        return;
    CurrentPlayer->MakeAction(std::move(action));
}

void Game::PlayerEndedTurn() {
    if (!CurrentPlayer)
        SetTurnToNextPlayer();
    if (!CurrentPlayer)
        return;
    CurrentPlayer->EndTurn();
    SetTurnToNextPlayer();
}

void Game::SetTurnToNextPlayer() {
    if (Players.empty()) {
        platform::Log::Error("Game.SetTurnToNextPlayer: the game has no players");
        return;
    }
    const int count = static_cast<int>(Players.size());
    PlayerPlayingIndex = ((PlayerPlayingIndex + 1) % count + count) % count;
    CurrentPlayer = Players[PlayerPlayingIndex].get();
}

}  // namespace BoardGameModel
