#pragma once
// The generic game: the players in turn order and whose turn it is. The director drives it only
// by making the current player perform actions and by ending turns.
//
// A game of a particular kind keeps its players and board as its own types without keeping
// lists of its own beside the generic ones: BasicGame holds them once, typed by the kinds of
// player and board it is made for, and Game is the generic game over the generic kinds.
// GameBase is what code that knows no kind of game reaches (a turn action's game).

#include <memory>
#include <vector>

#include "model/core/board.h"
#include "model/core/player.h"
#include "model/core/turn.h"

namespace BoardGameModel {

class GameBase {
  public:
    GameBase() = default;
    virtual ~GameBase() = default;
    GameBase(const GameBase&) = delete;
    GameBase& operator=(const GameBase&) = delete;

    // Index in Players of the player whose turn it is; -1 before the first turn.
    int PlayerPlayingIndex = -1;

    // Makes the current player (chosen first if there is none yet) perform the action.
    virtual void PlayerMadeAction(std::unique_ptr<TurnAction> action) = 0;
    // Files the current player's turn and passes the turn on.
    virtual void PlayerEndedTurn() = 0;
    // Null until the first turn begins.
    virtual Player* GetCurrentPlayer() const = 0;
    // Advances the index by one, wrapping after the last player.
    virtual void SetTurnToNextPlayer() = 0;
    // The next SetTurnToNextPlayer selects the first player.
    void InitGame() { PlayerPlayingIndex = -1; }
};

template <class PlayerType, class BoardType>
class BasicGame : public GameBase {
  public:
    // In turn order.
    std::vector<std::shared_ptr<PlayerType>> Players;
    std::shared_ptr<BoardType> CurrentBoard;
    // Null until the first turn begins.
    PlayerType* CurrentPlayer = nullptr;

    // Appends p to the turn order; always true.
    virtual bool AddPlayer(std::shared_ptr<PlayerType> p);
    // Swaps p with the player at newIndexPos; a position outside the list is ignored and an
    // unknown player is logged.
    virtual void SetPlayerOrder(const PlayerType* p, int newIndexPos);
    void PlayerMadeAction(std::unique_ptr<TurnAction> action) override;
    void PlayerEndedTurn() override;
    virtual void SetBoard(std::shared_ptr<BoardType> board) { CurrentBoard = std::move(board); }
    std::vector<std::shared_ptr<PlayerType>>& GetPlayers() { return Players; }
    const std::vector<std::shared_ptr<PlayerType>>& GetPlayers() const { return Players; }
    PlayerType* GetCurrentPlayer() const override { return CurrentPlayer; }
    void SetTurnToNextPlayer() override;
};

using Game = BasicGame<Player, Board>;

// Swaps p with the entry at newIndexPos in a turn order. Returns false, with a logged error,
// when p is not in the list.
template <class PlayerList, class P>
bool SwapPlayerIntoPosition(PlayerList& players, const P* p, int newIndexPos, const char* who);

}  // namespace BoardGameModel

#include "model/core/game_inl.h"

namespace BoardGameModel {
extern template class BasicGame<Player, Board>;
}  // namespace BoardGameModel
