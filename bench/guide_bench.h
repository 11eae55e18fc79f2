// Helpers of the benchmarks that run the guide: the sample disc with its
// probe marks, colour comparison and a tight poll of the display.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace bench {

using Clock = std::chrono::steady_clock;

// At 16 bits colours lose their low bits, and pictures carry dither noise.
inline bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// A tight poll: the driver's own waits sleep longer than a frame.
template <class F>
bool SpinUntil(F condition, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

// The test disc (with the marks the probes read), made once beside the benchmarks.
inline std::string BenchDisc() {
    const std::string disc = std::string(NAVIGATION_BENCH_DIR) + "/disc-probes";
    if (!std::filesystem::exists(disc + "/Main_Window/MainScreen.jpg")) {
        const std::string command = std::string("\"") + SAMPLE_DISC_EXE + "\" --probes \"" + disc + "\" >/dev/null";
        if (std::system(command.c_str()) != 0) return {};
    }
    return disc;
}

}  // namespace bench
