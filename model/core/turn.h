#pragma once
// A turn is the list of the atomic actions a player made in it. An action applies itself to the
// player who makes it and is kept in that player's turn afterwards.
//
// A game makes several actions a turn and keeps every one for the whole match, so its frequent
// actions are kept as plain values: the kind of action (a static description of it) and its one
// number, applied by the game itself with no object made. An action made as an object (any
// TurnAction) is kept as that object. Either way an entry of the turn reads like the action it
// is: an action kept as a value gives, when asked, an object equal to the one it stands for.

#include <cstdint>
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

// What a kind of action kept as a value is: its text (the same as its object's DebugToString)
// and the object it stands for, both from the action's number. One static instance per kind.
struct ActionKind {
    std::string (*text)(int number);
    std::unique_ptr<TurnAction> (*object)(int number);
};

// One entry of a turn: an action kept as a value (a kind and a number) or as an object. It reads
// like the owning pointer to the action it is.
class RecordedAction {
  public:
    RecordedAction(const ActionKind& kind, int number) : kind_(&kind), number_(number) {}
    explicit RecordedAction(std::unique_ptr<TurnAction> object) : object_(std::move(object)) {}

    // Null for an action kept as an object.
    const ActionKind* Kind() const { return kind_; }
    int Number() const { return number_; }
    // The action as an object: the object itself, or (made once, when first asked for) the
    // object an action kept as a value stands for. Only its text and members are for reading:
    // it was applied already.
    TurnAction* get() const {
        if (!object_ && kind_)
            object_ = kind_->object(number_);
        return object_.get();
    }
    TurnAction* operator->() const { return get(); }
    TurnAction& operator*() const { return *get(); }
    explicit operator bool() const { return kind_ || object_; }
    std::string DebugToString() const {
        return kind_ ? kind_->text(number_) : object_ ? object_->DebugToString() : std::string();
    }

  private:
    const ActionKind* kind_ = nullptr;
    int number_ = 0;
    mutable std::unique_ptr<TurnAction> object_;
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
    std::vector<RecordedAction, PoolAllocator<RecordedAction>> TurnActions;

    // Keeps an action made as an object (none for a null one).
    void AddTurnAction(std::unique_ptr<TurnAction> action);
    // Keeps an action applied already as a value.
    void AddTurnAction(const ActionKind& kind, int number) { TurnActions.emplace_back(kind, number); }
    // The action made last, or null for a turn that holds none.
    const RecordedAction* GetLastRecord() const {
        return TurnActions.empty() ? nullptr : &TurnActions.back();
    }
    TurnAction* GetLastAction() const { return TurnActions.empty() ? nullptr : TurnActions.back().get(); }
    // Every action's debug text followed by ",".
    std::string DebugToString() const;
};

}  // namespace BoardGameModel
