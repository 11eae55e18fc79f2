// Helpers of the benchmarks that run the guide itself: the sample disc of the
// build, colours compared with a tolerance and a tight poll.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace guidebench {

// Within `tolerance` per channel: at 16 bits colours lose their low bits, and
// pictures carry dither noise.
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
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

// The test disc of this build (the sample disc with its probe marks, whose
// colours the benchmarks read), generated on first use; empty when it could
// not be.
inline std::string BenchDisc() {
    const std::string disc = std::string(NAVIGATION_BENCH_DIR) + "/disc-probes";
    if (!std::filesystem::exists(disc + "/Main_Window/MainScreen.jpg")) {
        const std::string command = std::string("\"") + SAMPLE_DISC_EXE + "\" --probes \"" + disc + "\" >/dev/null";
        if (std::system(command.c_str()) != 0) return {};
    }
    return disc;
}

}  // namespace guidebench
