#pragma once
// One game in progress: the players in turn order, the board, whose turn it is, and the rules
// that act on the whole table: moving a piece along the board, applying a box's actions,
// letting the other players' cards react to a spin, passing the turn past players who have
// left, and naming the winner.

#include <memory>
#include <string>
#include <vector>

#include "model/bry_board.h"
#include "model/bry_player.h"
#include "model/core/game.h"

// The generic game made for this game's players and board (built once, in bry_game.cpp).
extern template class BoardGameModel::BasicGame<BryPlayer, BryBoard>;

class BryGame : public BoardGameModel::BasicGame<BryPlayer, BryBoard> {
  public:
    // The generic game this one is: it holds the players (in turn order), the board and the
    // current player, typed as this game's own.
    using GenericGame = BoardGameModel::BasicGame<BryPlayer, BryBoard>;

    // Price of the academic way at an EmployeeOrAcademic box (charged by the director).
    static constexpr int ACADEMIC_COST = 100000;

    BryGame() = default;

    BryPlayer* PlayerWinner = nullptr;

    // Appends p; with a board set, p starts on its first box. Always true.
    bool AddPlayer(std::shared_ptr<BryPlayer> p) override;
    const std::shared_ptr<BryBoard>& GetBoard() const { return CurrentBoard; }
    void SetCurrentPlayer(BryPlayer* cp) { CurrentPlayer = cp; }

    // Every player on the board's first box (a new game's world).
    void SetAllPlayersToFirstBox();
    // Every player's box replaced by the board's box with the same identifier (a resumed game).
    void ValidateAllPlayers();
    // The players, in turn order, who have not ended their game.
    std::vector<std::shared_ptr<BryPlayer>> GetAvailablePlayers() const;
    BryPlayer* GetPlayerWithID(int id) const;
    // Position of p in the turn order, -1 if it is not in the game.
    int GetPlayerIndex(const BryPlayer* p) const;

    // Moves p up to x boxes and gives the steps not taken.
    int MovePlayer(BryPlayer* p, int x);
    int MoveCurrentPlayer(int x) { return MovePlayer(CurrentPlayer, x); }
    // Finishes a move that waited at a direction box.
    int ContinueMovingCurrentPlayer();
    // Makes the current box's actions, in order, for the current player.
    void ProcessBoardBoxOnCurrentPlayer();
    // The other players' active cards react to the spin just made.
    void CheckOtherPlayerCardsAfterCurrentPlayerDicedRoulette();

    void PlayerMadeAction(std::unique_ptr<BoardGameModel::TurnAction> action) override;
    void PlayerEndedTurn() override;
    // Advances the turn, skipping players who have left (at most ten advances).
    void SetTurnToNextPlayer() override;

    void ProcessWinner();
    // The winner, computed once.
    BryPlayer* GetWinner();
    // 1 + the players ranked ahead of p by MonetaryValue (earlier in turn order on a tie).
    int RankOf(const BryPlayer* p) const;

    std::string DebugToString() const;
};
