/*
 * Runs the turn order: actions and turn endings go to the current player, who is chosen on demand
 * if there is none yet. SetTurnToNextPlayer sets PlayerPlayingIndex and CurrentPlayer together;
 * the latter is a bare pointer to an object that Players keeps alive.
 */
#pragma once
// Template bodies for game.h.

#include <string>

#include "platform/engine/log.h"

namespace BoardGameModel {

template <class PlayerList, class P>
bool SwapPlayerIntoPosition(PlayerList& players, const P* p, int newIndexPos, const char* who) {
    const int count = static_cast<int>(players.size());
    // Checked before the search, so with 3 players position 3 gives true with nothing moved, even
    // for an unknown player.
    if (newIndexPos >= count)
        return true;
    if (newIndexPos < 0) {
        platform::Log::Error(std::string(who) + ".SetPlayerOrder: position " + std::to_string(newIndexPos) +
                             " is not a place in the turn order");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (players[i].get() == p) {
            std::swap(players[i], players[newIndexPos]);
            return true;
        }
    }
    platform::Log::Error(std::string(who) + ".SetPlayerOrder: the player is not in this game");
    return false;
}

template <class PlayerType, class BoardType>
bool BasicGame<PlayerType, BoardType>::AddPlayer(std::shared_ptr<PlayerType> p) {
    if (!p) {
        platform::Log::Error("Game.AddPlayer: no player given");
        return false;
    }
    Players.push_back(std::move(p));
    return true;
}

template <class PlayerType, class BoardType>
void BasicGame<PlayerType, BoardType>::SetPlayerOrder(const PlayerType* p, int newIndexPos) {
    SwapPlayerIntoPosition(Players, p, newIndexPos, "Game");
}

template <class PlayerType, class BoardType>
void BasicGame<PlayerType, BoardType>::PlayerMadeAction(std::unique_ptr<TurnAction> action) {
    if (!CurrentPlayer)
        SetTurnToNextPlayer();
    // Still null when the game has no players, which is already logged; the action is then
    // destroyed without acting.
    if (!CurrentPlayer)
        return;
    CurrentPlayer->MakeAction(std::move(action));
}

template <class PlayerType, class BoardType>
void BasicGame<PlayerType, BoardType>::PlayerEndedTurn() {
    if (!CurrentPlayer)
        SetTurnToNextPlayer();
    if (!CurrentPlayer)
        return;
    // Must come before the turn passes on, or the next player's turn would be filed instead.
    CurrentPlayer->EndTurn();
    SetTurnToNextPlayer();
}

template <class PlayerType, class BoardType>
void BasicGame<PlayerType, BoardType>::SetTurnToNextPlayer() {
    if (Players.empty()) {
        platform::Log::Error("Game.SetTurnToNextPlayer: the game has no players");
        return;
    }
    const int count = static_cast<int>(Players.size());
    // With 3 players, -1 gives 0 and 2 wraps to 0. Adding count keeps the result in range even for
    // an index below -1: -5 gives 2.
    PlayerPlayingIndex = ((PlayerPlayingIndex + 1) % count + count) % count;
    CurrentPlayer = Players[PlayerPlayingIndex].get();
}

}  // namespace BoardGameModel
