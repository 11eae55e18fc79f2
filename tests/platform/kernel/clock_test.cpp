#include "internal/clock.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <thread>

using namespace plat;
using Steady = std::chrono::steady_clock;

namespace {

int64_t Us(Steady::duration d) { return std::chrono::duration_cast<std::chrono::microseconds>(d).count(); }
double ExactUs(Steady::duration d) {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) / 1000;
}

// Platform time elapsed across a real interval, bracketed by steady-clock
// readings taken just outside and just inside the two clock reads. Whatever
// the scheduler does, platform time must lie between speed x inner and speed
// x outer interval.
struct Bracket {
    int64_t platformUs;
    double innerUs, outerUs;
};

Bracket MeasureAcross(std::chrono::milliseconds realSpan) {
    const auto a = Steady::now();
    const uint64_t p0 = ClockNowUs();
    const auto b = Steady::now();
    std::this_thread::sleep_for(realSpan);
    const auto c = Steady::now();
    const uint64_t p1 = ClockNowUs();
    const auto d = Steady::now();
    return {int64_t(p1 - p0), ExactUs(c - b), ExactUs(d - a)};
}

}  // namespace

TEST(Clock, PlatformTimeRunsAtTheSpeedFactor) {
    for (double speed : {1.0, 20.0, 0.25}) {
        SCOPED_TRACE(speed);
        SetClockSpeed(speed);
        EXPECT_EQ(ClockSpeed(), speed);
        const Bracket m = MeasureAcross(std::chrono::milliseconds(20));
        // Each clock read truncates to whole microseconds.
        EXPECT_GE(double(m.platformUs), speed * m.innerUs - 2);
        EXPECT_LE(double(m.platformUs), speed * m.outerUs + 1);
    }
}

TEST(Clock, ChangingTheSpeedNeitherJumpsNorGoesBack) {
    // Let some platform time pass first: a clock that multiplied the whole time
    // since start by the new factor would leap forward here.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const auto a = Steady::now();
    const uint64_t before = ClockNowUs();
    SetClockSpeed(1000);
    const uint64_t after = ClockNowUs();
    const auto b = Steady::now();
    EXPECT_GE(after, before);
    EXPECT_LE(double(after - before), 1000 * ExactUs(b - a) + 2);

    // Readers see a monotonic clock while another thread keeps changing speed.
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        for (int i = 0; !stop; ++i) SetClockSpeed(i % 2 ? 0.5 : 50.0);
    });
    uint64_t last = ClockNowUs();
    for (int i = 0; i < 200000; ++i) {
        const uint64_t now = ClockNowUs();
        ASSERT_GE(now, last) << "at read " << i;
        last = now;
    }
    stop = true;
    changer.join();
}

TEST(Clock, SleepAndTickCountFollowTheSpeed) {
    SetClockSpeed(100);
    const auto realStart = Steady::now();
    const DWORD tickStart = GetTickCount();
    Sleep(2000);
    const DWORD ticks = GetTickCount() - tickStart;
    const auto real = Steady::now() - realStart;
    EXPECT_GE(ticks, 2000u);
    // 2 platform seconds take a hundredth of that in real time; an unscaled
    // sleep could never return before its platform span had passed in real time.
    EXPECT_GE(Us(real), 20000);
    EXPECT_LT(Us(real), int64_t(ticks) * 1000);
}

TEST(Clock, RealTimeAtMapsPlatformInstants) {
    SetClockSpeed(10);
    const auto a = Steady::now();
    const uint64_t nowMs = ClockNowMs();
    const auto target = RealTimeAt(nowMs + 1000);  // 1000 platform ms = 100 real ms
    const auto b = Steady::now();
    EXPECT_GE(Us(target - a), 100000 - 1000);  // ms rounding of nowMs: at most 1 platform ms
    EXPECT_LE(Us(target - b), 100000);
    // Far instants (timers that never fire) stay in the future without overflow.
    EXPECT_GT(RealTimeAt(UINT64_MAX), Steady::now() + std::chrono::hours(24 * 365));
}

TEST(Clock, NonsenseSpeedsAreIgnored) {
    SetClockSpeed(4);
    for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) SetClockSpeed(bad);
    EXPECT_EQ(ClockSpeed(), 4.0);
}

TEST(Clock, SleeperWakesWhenTheClockIsSpedUp) {
    SetClockSpeed(1);
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        ClockSleepMs(100000);  // 100 s at speed 1
        woke = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke);
    SetClockSpeed(1e6);  // the rest of the span now passes in a fraction of a second
    sleeper.join();
    EXPECT_TRUE(woke);
}

TEST(Clock, SystemTimeIsUtcWithMilliseconds) {
    SYSTEMTIME st{};
    GetSystemTime(&st);
    std::tm tm{};
    tm.tm_year = st.wYear - 1900;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_mday = st.wDay;
    tm.tm_hour = st.wHour;
    tm.tm_min = st.wMinute;
    tm.tm_sec = st.wSecond;
    const int64_t ms = int64_t(timegm(&tm)) * 1000 + st.wMilliseconds;
    const int64_t hostMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    EXPECT_NEAR(double(ms), double(hostMs), 5000.0);
    EXPECT_LT(st.wMilliseconds, 1000);
    EXPECT_EQ(st.wDayOfWeek, WORD(tm.tm_wday));  // timegm normalised tm_wday
}

TEST(Clock, PerformanceCounterCountsPlatformMicroseconds) {
    LARGE_INTEGER f{}, c{};
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    EXPECT_EQ(f.QuadPart, 1000000);
    const uint64_t before = ClockNowUs();
    ASSERT_TRUE(QueryPerformanceCounter(&c));
    const uint64_t after = ClockNowUs();
    EXPECT_GE(uint64_t(c.QuadPart), before);
    EXPECT_LE(uint64_t(c.QuadPart), after);
}
