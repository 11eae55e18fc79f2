// Laying the constructor's five 565 x 424 layers into one room picture,
// against one memcpy of the same layer bytes measured in the same run: the
// ratio says how far the per-pixel transparency test is from a raw copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "features/games/constructor_model.h"

namespace {

constexpr size_t kLayerBytes = size_t(kRoomStride) * kRoomHeight;

// Layers like the disc's: each covers its own part of the room, black elsewhere.
std::vector<std::vector<BYTE>> MakeLayers() {
    std::vector<std::vector<BYTE>> layers(kConstructorCategories, std::vector<BYTE>(kLayerBytes, 0));
    for (int c = 0; c < kConstructorCategories; ++c)
        for (int y = 0; y < kRoomHeight; ++y)
            for (int x = 0; x < kRoomWidth; ++x)
                if (((x / 40 + y / 30 + c) % 3) == 0 || c == 0) {
                    BYTE *p = &layers[c][size_t(y) * kRoomStride + 3 * x];
                    p[0] = BYTE(20 + 40 * c);
                    p[1] = BYTE(x);
                    p[2] = BYTE(y);
                }
    return layers;
}

double MemcpySeconds(const std::vector<std::vector<BYTE>> &layers, std::vector<BYTE> &out) {
    double best = 1e9;
    for (int round = 0; round < 7; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        constexpr int kReps = 20;
        for (int i = 0; i < kReps; ++i) {
            for (const std::vector<BYTE> &layer : layers) {
                std::memcpy(out.data(), layer.data(), kLayerBytes);
                benchmark::DoNotOptimize(out.data());
                benchmark::ClobberMemory();
            }
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kReps);
    }
    return best;
}

void BM_ComposeRoomFiveLayers(benchmark::State &state) {
    const std::vector<std::vector<BYTE>> layers = MakeLayers();
    const BYTE *pointers[kConstructorCategories];
    for (int c = 0; c < kConstructorCategories; ++c) pointers[c] = layers[c].data();
    const int order[kConstructorCategories] = {0, 1, 2, 4, 3};
    std::vector<BYTE> out(kLayerBytes, 0);
    const double baseline = MemcpySeconds(layers, out);

    auto t0 = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), BYTE(0));
        ComposeLayers(out.data(), pointers, order);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        ++n;
    }
    const double per =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(std::max<int64_t>(n, 1));
    state.counters["memcpy_us"] = baseline * 1e6;
    state.counters["ratio_to_memcpy"] = per / baseline;
    state.SetBytesProcessed(int64_t(kLayerBytes) * kConstructorCategories * n);
}
BENCHMARK(BM_ComposeRoomFiveLayers)->Unit(benchmark::kMicrosecond);

}  // namespace
