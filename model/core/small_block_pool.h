#pragma once
// Free lists of small fixed-size blocks for the objects a game makes by the thousand (turn
// actions, turns, card copies). A freed block goes back on the list of the thread that frees it and is
// handed out again, so playing a game does not go to the general allocator for each action.
// Blocks are taken from the system in chunks that are kept for the life of the program.
// Sanitizer builds use the general allocator, so that memory errors are still caught.

#include <cstddef>

namespace BoardGameModel {

class SmallBlockPool {
  public:
    static constexpr std::size_t kBlockSize = 64;
    // The second size, for a card copy and its shared count.
    static constexpr std::size_t kLargeBlockSize = 192;

    // A block of at least size bytes; sizes above kLargeBlockSize come from the general allocator.
    static void* Allocate(std::size_t size);
    // Gives back a block of the size it was asked for.
    static void Release(void* block, std::size_t size) noexcept;
};

// A standard allocator on the pool, for what is made as often as the objects above and is not
// made with new (a turn's list of actions, a card copy made with allocate_shared).
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(SmallBlockPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { SmallBlockPool::Release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

}  // namespace BoardGameModel
