#pragma once
// The generic game: the players in turn order and whose turn it is. The director drives it only
// by making the current player perform actions and by ending turns.

#include <memory>
#include <vector>

#include "model/core/board.h"
#include "model/core/player.h"
#include "model/core/turn.h"

namespace BoardGameModel {

class Game {
  public:
    Game() = default;
    virtual ~Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // In turn order.
    std::vector<std::shared_ptr<Player>> Players;
    // Index in Players of the player whose turn it is; -1 before the first turn.
    int PlayerPlayingIndex = -1;
    std::shared_ptr<Board> CurrentBoard;
    // Null until the first turn begins.
    Player* CurrentPlayer = nullptr;

    // Appends p to the turn order; always true.
    virtual bool AddPlayer(std::shared_ptr<Player> p);
    // Swaps p with the player at newIndexPos; a position outside the list is ignored and an
    // unknown player is logged.
    virtual void SetPlayerOrder(Player* p, int newIndexPos);
    // Makes the current player (chosen first if there is none yet) perform the action.
    virtual void PlayerMadeAction(std::unique_ptr<TurnAction> action);
    // Files the current player's turn and passes the turn on.
    virtual void PlayerEndedTurn();
    virtual void SetBoard(std::shared_ptr<Board> board) { CurrentBoard = std::move(board); }
    std::vector<std::shared_ptr<Player>>& GetPlayers() { return Players; }
    virtual Player* GetCurrentPlayer() const { return CurrentPlayer; }
    // Advances the index by one, wrapping after the last player.
    virtual void SetTurnToNextPlayer();
    // The next SetTurnToNextPlayer selects the first player.
    void InitGame() { PlayerPlayingIndex = -1; }
};

// Swaps p with the entry at newIndexPos in a turn order; shared by the generic and derived games.
// Returns false, with a logged error, when p is not in the list.
template <class PlayerList, class P>
bool SwapPlayerIntoPosition(PlayerList& players, const P* p, int newIndexPos, const char* who);

}  // namespace BoardGameModel

#include "model/core/game_inl.h"
