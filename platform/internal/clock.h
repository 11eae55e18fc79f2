// The one platform clock. Sleep, GetTickCount, GetSystemTime, timers, the caret
// and media positions all follow it. Its speed factor is 1 for users; tests
// raise it so that a 3-second transition takes 150 ms of real time.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

namespace plat {

// Thread: any thread (the host, tests).
void SetClockSpeed(double factor);  // > 0
// Thread: any thread.
double ClockSpeed();
// The host holds the program (its menu is open): platform time stands still,
// so timers, sleeps, media and the mixer's voices wait where they are, until
// the hold ends.
// Thread: any thread (the host menu).
void SetClockHeld(bool held);
// Thread: any thread.
bool ClockHeld();
// Platform time since the process started, in milliseconds / microseconds.
// Thread: any thread.
uint64_t ClockNowMs();
uint64_t ClockNowUs();
// Sleeps for a span of platform time.
// Thread: any thread; no lock may be held.
void ClockSleepMs(uint64_t platformMs);
// The real (steady clock) instant at which platform time reaches `platformMs`.
// Thread: any thread.
std::chrono::steady_clock::time_point RealTimeAt(uint64_t platformMs);
// Calls `changed` after every change of the clock's speed or hold, from the
// thread that made it, so that a thread waiting for a platform instant can
// wait for exactly that long and compute again when it moves. The returned id
// removes it; once RemoveClockListener returns, it is not running and is not
// called again.
// Thread: any thread; `changed` runs on the thread that changes the clock.
int AddClockListener(std::function<void()> changed);
// Thread: any thread but the listener's own.
void RemoveClockListener(int id);
// Wall-clock time in milliseconds since 1970 (UTC), advancing at clock speed
// from the real time at start-up.
// Thread: any thread.
int64_t ClockWallMs();

}  // namespace plat
