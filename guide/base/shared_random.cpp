#include "base/shared_random.h"

#include <atomic>
#include <cstdint>

namespace {
// Shared by the window and playback threads without a lock: two threads
// drawing at once only change which values each gets. Atomic loads and stores
// keep that well defined.
std::atomic<uint32_t> randomState{1};
}  // namespace

void SeedSharedRandom(unsigned int seed) { randomState.store(seed, std::memory_order_relaxed); }

int NextSharedRandom() {
    uint32_t state = randomState.load(std::memory_order_relaxed) * 214013u + 2531011u;
    randomState.store(state, std::memory_order_relaxed);
    return static_cast<int>((state >> 16) & 0x7FFF);
}

void SeedAndSkipSharedRandom(unsigned int seed, unsigned long long count) {
    // Each step is x -> a x + c (mod 2^32); squaring the step doubles it.
    uint32_t a = 214013u, c = 2531011u;
    uint32_t state = seed;
    for (; count; count >>= 1) {
        if (count & 1) state = state * a + c;
        c = c * (a + 1);
        a = a * a;
    }
    randomState.store(state, std::memory_order_relaxed);
}
