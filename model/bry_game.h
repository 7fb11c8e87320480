#pragma once
// One game in progress: the players in turn order, the board, whose turn it is, and the rules
// that act on the whole table: moving a piece along the board, applying a box's actions,
// letting the other players' cards react to a spin, passing the turn past players who have
// left, and naming the winner.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/bry_board.h"
#include "model/bry_player.h"
#include "model/core/game.h"
#include "platform/engine/random.h"

class GameScriptedContent;
struct BryActionKind;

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

    // What a turn carries from one of its steps to the next (model/turn_flow.h); every field is
    // back to its default between turns, so a saved game needs none of them.
    struct TurnFlowState {
        // The spin in progress decides a wedding or a birth, not a move.
        bool RouletteNotUsedForMoving = false;
        // A jump card's box is being settled: its end of turn only gives the spin back.
        bool dontEndTurnOnRouletteDice = false;
        // A jump card moved the piece: the player still spins this turn.
        bool PlayerCanThrowAgain = false;
        // A way chosen at a fork with no step left: the player's decision when its turn ends, so
        // the save carries it and the next move starts on it; -1 when none.
        int wayKeptAtFork = -1;
        // The question asked last, and the box it is about (the current box, or the first house
        // box of a re-buy).
        int pendingQuestion = 0;
        std::shared_ptr<BryBoardBox> boxInHand;
    };
    TurnFlowState Flow;

    // ---- What the rules draw from, owned by the game, so that a seeded match is the same match
    // however it is shown (on screen, without a window, in a simulation) ----

    // The stream every rule of this game draws from: card draws and values, success tokens,
    // children, the computer players' answers and spins, the houses and professions offered.
    platform::RandomStream& RulesRandom() const { return rulesRandom_; }
    void SeedRules(std::uint64_t seed) { rulesRandom_.Seed(seed); }
    // The pool cards are drawn from: the catalogue's pool cards in catalogue order, the ten
    // PayOnRouletteValue cards first. Drawing one of those removes it for everybody at the table.
    std::vector<std::shared_ptr<BryCard>> CardsPool;
    int lengthStartPoolCards = 0;
    // The pool as FillCardsPool filled it.
    std::vector<std::shared_ptr<BryCard>> FilledCardsPool;
    // The identifier the next card copy of this game takes.
    int CardUniqueID = 0;
    // Fills the pool with the catalogue's cards whose IsProgrammedByTheProgrammer is set, in
    // catalogue order; the roulette cards this game's players already hold, in the hand or in play
    // (a resumed game), stay out of it, as drawn ones do.
    void FillCardsPool(const GameScriptedContent& content);
    // The first pool card with that name, or null (logged).
    std::shared_ptr<BryCard> GetCardFromPool(const std::string& cName) const;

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
    // The same for an action made as a value (model/turn_actions.h): the current player applies
    // the rule of its kind with its number, and its turn keeps the kind and the number.
    void PlayerMadeAction(const BryActionKind& kind, int number = 0);
    void PlayerEndedTurn() override;
    // Advances the turn, skipping players who have left (at most ten advances).
    void SetTurnToNextPlayer() override;

    void ProcessWinner();
    // The winner, computed once.
    BryPlayer* GetWinner();
    // 1 + the players ranked ahead of p by MonetaryValue (earlier in turn order on a tie).
    int RankOf(const BryPlayer* p) const;

    std::string DebugToString() const;

  private:
    mutable platform::RandomStream rulesRandom_;
};
