// Helpers for driving MCI devices from tests.
#pragma once
#include <mmsystem.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "internal/mixer.h"

namespace media_test {

inline MCIERROR Mci(const std::string &command) { return mciSendStringA(command.c_str(), nullptr, 0, nullptr); }

inline std::string Status(const std::string &alias, const char *item = "mode") {
    char buf[128] = "?";
    if (mciSendStringA(("status " + alias + " " + item).c_str(), buf, sizeof buf, nullptr)) return "error";
    return buf;
}

// Mixes `ms` of output on the test's thread (the mixer in manual mode).
inline void RenderMs(int ms) { plat::RenderAudio(size_t(ms) * plat::kMixRate / 1000); }

// Polls (real time) until the condition holds; false after the timeout.
inline bool WaitFor(const std::function<bool()> &cond, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace media_test
