#pragma once
// A turn is the list of the atomic actions a player made in it. An action applies itself to the
// player who makes it and is kept in that player's turn afterwards.

#include <memory>
#include <string>
#include <vector>

#include "model/core/small_block_pool.h"

namespace BoardGameModel {

class GameBase;
class Player;

class TurnAction {
  public:
    explicit TurnAction(GameBase* game) : game(game) {}
    virtual ~TurnAction() = default;
    TurnAction(const TurnAction&) = delete;
    TurnAction& operator=(const TurnAction&) = delete;

    // Applies the action to player (and, through the game, to others).
    virtual void ProccessAction(Player* player) = 0;
    // One line for debug output.
    virtual std::string DebugToString() const;

    void SetGame(GameBase* g) { game = g; }
    GameBase* GetGame() const { return game; }

    // Actions are made by the thousand in a game; they come from the small-block pool.
    static void* operator new(std::size_t size) { return SmallBlockPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        SmallBlockPool::Release(block, size);
    }

  private:
    GameBase* game;
};

class Turn {
  public:
    // Room for a usual turn's actions from the start.
    Turn() { TurnActions.reserve(8); }
    static void* operator new(std::size_t size) { return SmallBlockPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        SmallBlockPool::Release(block, size);
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

    // In the order they were made. A usual turn's list fits one pool block.
    std::vector<std::unique_ptr<TurnAction>, PoolAllocator<std::unique_ptr<TurnAction>>> TurnActions;

    void AddTurnAction(std::unique_ptr<TurnAction> action);
    // The action made last, or null for a turn that holds none.
    TurnAction* GetLastAction() const { return TurnActions.empty() ? nullptr : TurnActions.back().get(); }
    // Every action's debug text followed by ",".
    std::string DebugToString() const;
};

}  // namespace BoardGameModel
