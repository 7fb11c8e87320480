// The leak check of the sanitizer build, run while threads hold thread-local blocks of a library
// loaded at run time (as the game's window runs hold Mesa's). The runtime's __tls_get_addr hook
// guesses each block's bounds; for a block 16 bytes into a page it reads them from a header that
// glibc has not written since 2.25, takes heap garbage for a range and the checker's tracer dies
// scanning it ("Tracer caught signal 11"); the asan test preset turns the hook off. Exits 0 when
// the check runs through, memory held only from a thread-local block is not taken for a leak, and a
// real leak is still found.
#include <dlfcn.h>
#include <pthread.h>
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using BlockFunction = char* (*)();
BlockFunction g_block = nullptr;
pthread_barrier_t g_touched, g_checked;

void* HoldBlock(void*) {
    // The only pointer to this memory lies in the thread's block of the loaded library.
    void* held = std::malloc(100);
    std::memcpy(g_block(), &held, sizeof held);
    pthread_barrier_wait(&g_touched);
    pthread_barrier_wait(&g_checked);
    std::memcpy(&held, g_block(), sizeof held);
    std::free(held);
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: leak_check_tls_probe MODULE\n");
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_NOW);
    if (!module) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    g_block = reinterpret_cast<BlockFunction>(dlsym(module, "CaminhosProbeBlock"));
    if (!g_block) {
        std::fprintf(stderr, "no CaminhosProbeBlock in %s\n", argv[1]);
        return 2;
    }
    // Enough threads that some blocks are sure to start 16 bytes into a page.
    constexpr unsigned kThreads = 256;
    pthread_barrier_init(&g_touched, nullptr, kThreads + 1);
    pthread_barrier_init(&g_checked, nullptr, kThreads + 1);
    std::vector<pthread_t> threads(kThreads);
    for (pthread_t& thread : threads) {
        if (pthread_create(&thread, nullptr, HoldBlock, nullptr) != 0) {
            std::fprintf(stderr, "can't start a thread\n");
            return 2;
        }
    }
    pthread_barrier_wait(&g_touched);
    const int heldTakenForLeaks = __lsan_do_recoverable_leak_check();

    // A block whose only pointer is hidden from the checker is a leak it must report.
    constexpr std::uintptr_t kMask = 0x5a5a5a5a5a5a5a5aull;
    volatile std::uintptr_t hidden = reinterpret_cast<std::uintptr_t>(std::malloc(77)) ^ kMask;
    const int leakFound = __lsan_do_recoverable_leak_check();
    std::free(reinterpret_cast<void*>(hidden ^ kMask));

    pthread_barrier_wait(&g_checked);
    for (pthread_t& thread : threads)
        pthread_join(thread, nullptr);
    std::printf("memory held from thread-local blocks taken for leaks: %s; a real leak found: %s\n",
                heldTakenForLeaks ? "yes" : "no", leakFound ? "yes" : "no");
    return !heldTakenForLeaks && leakFound ? 0 : 1;
}
