/*
 * Serves small allocations from singly linked free lists, one for each of two block sizes, and
 * passes larger requests to the general allocator. Allocate pops the head of a list and has Refill
 * cut up a new chunk when that list is empty; Release pushes the block back on the list picked by
 * its size. The lists are thread-local and need no lock, while the record of chunks is shared and
 * guarded by a mutex.
 */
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
constexpr std::size_t kClassSizes[2] = {SmallBlockPool::kBlockSize, SmallBlockPool::kLargeBlockSize};

// Every chunk ever taken, so they stay reachable for the life of the program.
std::vector<void*>& Chunks() {
    static auto* chunks = new std::vector<void*>();
    return *chunks;
}
std::mutex& ChunksMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}

// One free list per block size.
thread_local FreeBlock* freeLists[2] = {nullptr, nullptr};

// The list of the smallest block size that holds size bytes (size is at most kLargeBlockSize).
int SizeClass(std::size_t size) {
    return size > SmallBlockPool::kBlockSize ? 1 : 0;
}

void Refill(int sizeClass) {
    const std::size_t blockSize = kClassSizes[sizeClass];
    auto* chunk = static_cast<unsigned char*>(::operator new(blockSize* kBlocksPerChunk));
    {
        std::lock_guard<std::mutex> lock(ChunksMutex());
        Chunks().push_back(chunk);
    }
    FreeBlock*& list = freeLists[sizeClass];
    // Runs from the last block down, so the list ends up in address order: with 64-byte blocks the
    // first handed out is at offset 0 and the next at 64.
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
        block->next = list;
        list = block;
    }
}

}  // namespace
#endif

void* SmallBlockPool::Allocate(std::size_t size) {
#ifdef CAMINHOS_POOL_BYPASS
    return ::operator new(size);
#else
    if (size > kLargeBlockSize)
        return ::operator new(size);
    const int sizeClass = SizeClass(size);
    if (!freeLists[sizeClass])
        Refill(sizeClass);
    FreeBlock* block = freeLists[sizeClass];
    freeLists[sizeClass] = block->next;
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
    if (size > kLargeBlockSize) {
        ::operator delete(block);
        return;
    }
    // The size must fall in the class used at allocation: 64 gives list 0, 65 gives list 1.
    FreeBlock*& list = freeLists[SizeClass(size)];
    auto* free = static_cast<FreeBlock*>(block);
    free->next = list;
    list = free;
#endif
}

}  // namespace BoardGameModel
