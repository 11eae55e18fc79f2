#include "internal/clock.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>

#include "internal/process_state.h"

namespace plat {
namespace {

using Steady = std::chrono::steady_clock;

// Platform time is linear in real time between speed changes: at each change
// the current platform time becomes the new anchor, so the clock never jumps.
struct ClockState {
    std::mutex mutex;
    std::condition_variable speedChanged;
    Steady::time_point realAnchor = Steady::now();
    int64_t platformAnchorUs = 0;
    double speed = 1.0;
    bool held = false;  // the host holds the program: platform time stands
    int64_t wallAtStartMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
};

// Held while listeners run, so that a removal waits for a call in progress.
struct Listeners {
    std::mutex mutex;
    std::map<int, std::function<void()>> calls;
    int next = 1;
};

Listeners &ClockListeners() { return Process().clockListeners.Get<Listeners>(); }

void TellListeners() {
    Listeners &l = ClockListeners();
    std::lock_guard lock(l.mutex);
    for (auto &[id, call] : l.calls) call();
}

// In the process record: detached threads may still sleep on it while the
// process exits.
ClockState &State() { return Process().clock.Get<ClockState>(); }

// Starts the clock when the program loads rather than at its first use.
[[maybe_unused]] const bool kStarted = (State(), true);

int64_t NowUsLocked(const ClockState &s, Steady::time_point real) {
    if (s.held) return s.platformAnchorUs;
    const auto elapsedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(real - s.realAnchor).count();
    return s.platformAnchorUs + int64_t(double(elapsedNs) * s.speed / 1000.0);
}

Steady::time_point RealTimeAtLocked(const ClockState &s, int64_t platformUs) {
    constexpr double kMaxNs = 1e17;
    // While held, no platform instant to come is reached; waiters wake when
    // the hold ends (speedChanged) and compute again.
    if (s.held && platformUs > s.platformAnchorUs) return s.realAnchor + std::chrono::nanoseconds(int64_t(kMaxNs));
    const double realNs = double(platformUs - s.platformAnchorUs) * 1000.0 / s.speed;
    // Far targets (INFINITE waits) and instants long past must not overflow
    // the time point.
    return s.realAnchor + std::chrono::nanoseconds(int64_t(std::clamp(realNs, -kMaxNs, kMaxNs)));
}

}  // namespace

void SetClockSpeed(double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) return;
    ClockState &s = State();
    {
        std::lock_guard lock(s.mutex);
        const auto now = Steady::now();
        s.platformAnchorUs = NowUsLocked(s, now);
        s.realAnchor = now;
        s.speed = factor;
    }
    s.speedChanged.notify_all();
    TellListeners();
}

void SetClockHeld(bool held) {
    ClockState &s = State();
    {
        std::lock_guard lock(s.mutex);
        if (s.held == held) return;
        const auto now = Steady::now();
        s.platformAnchorUs = NowUsLocked(s, now);
        s.realAnchor = now;
        s.held = held;
    }
    s.speedChanged.notify_all();
    TellListeners();
}

int AddClockListener(std::function<void()> changed) {
    Listeners &l = ClockListeners();
    std::lock_guard lock(l.mutex);
    const int id = l.next++;
    l.calls.emplace(id, std::move(changed));
    return id;
}

void RemoveClockListener(int id) {
    Listeners &l = ClockListeners();
    std::lock_guard lock(l.mutex);
    l.calls.erase(id);
}

bool ClockHeld() {
    ClockState &s = State();
    std::lock_guard lock(s.mutex);
    return s.held;
}

double ClockSpeed() {
    ClockState &s = State();
    std::lock_guard lock(s.mutex);
    return s.speed;
}

uint64_t ClockNowUs() {
    ClockState &s = State();
    std::lock_guard lock(s.mutex);
    const int64_t us = NowUsLocked(s, Steady::now());
    return us < 0 ? 0 : uint64_t(us);
}

uint64_t ClockNowMs() { return ClockNowUs() / 1000; }

void ClockSleepMs(uint64_t platformMs) {
    ClockState &s = State();
    std::unique_lock lock(s.mutex);
    const int64_t target = NowUsLocked(s, Steady::now()) + int64_t(platformMs) * 1000;
    // A speed change moves the real instant of the target; wake and recompute.
    while (NowUsLocked(s, Steady::now()) < target) s.speedChanged.wait_until(lock, RealTimeAtLocked(s, target));
}

std::chrono::steady_clock::time_point RealTimeAt(uint64_t platformMs) {
    constexpr uint64_t kFarMs = uint64_t(1) << 50;  // beyond any wait, and safe to scale
    ClockState &s = State();
    std::lock_guard lock(s.mutex);
    return RealTimeAtLocked(s, int64_t(std::min(platformMs, kFarMs)) * 1000);
}

int64_t ClockWallMs() {
    ClockState &s = State();
    const int64_t wallStart = s.wallAtStartMs;
    return wallStart + int64_t(ClockNowUs() / 1000);
}

}  // namespace plat
