#include "model/core/small_block_pool.h"

#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define CAMINHOS_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CAMINHOS_POOL_BYPASS 1
#endif
#endif

namespace BoardGameModel {

#ifndef CAMINHOS_POOL_BYPASS
namespace {

struct FreeBlock {
    FreeBlock* next;
};

constexpr std::size_t kBlocksPerChunk = 512;

// Every chunk ever taken, so they stay reachable for the life of the program.
std::vector<void*>& Chunks() {
    static auto* chunks = new std::vector<void*>();
    return *chunks;
}
std::mutex& ChunksMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}

thread_local FreeBlock* freeList = nullptr;

void Refill() {
    auto* chunk = static_cast<unsigned char*>(::operator new(SmallBlockPool::kBlockSize* kBlocksPerChunk));
    {
        std::lock_guard<std::mutex> lock(ChunksMutex());
        Chunks().push_back(chunk);
    }
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(chunk + i * SmallBlockPool::kBlockSize);
        block->next = freeList;
        freeList = block;
    }
}

}  // namespace
#endif

void* SmallBlockPool::Allocate(std::size_t size) {
#ifdef CAMINHOS_POOL_BYPASS
    return ::operator new(size);
#else
    if (size > kBlockSize)
        return ::operator new(size);
    if (!freeList)
        Refill();
    FreeBlock* block = freeList;
    freeList = block->next;
    return block;
#endif
}

void SmallBlockPool::Release(void* block, std::size_t size) noexcept {
    if (!block)
        return;
#ifdef CAMINHOS_POOL_BYPASS
    (void)size;
    ::operator delete(block);
#else
    if (size > kBlockSize) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = freeList;
    freeList = free;
#endif
}

}  // namespace BoardGameModel
