// Sleep, tick count, system time and the performance counter, all on the one
// platform clock.
#include <windows.h>

#include <ctime>
#include <thread>

#include "internal/clock.h"

using namespace plat;

namespace {

void FillSystemTime(LPSYSTEMTIME st, const std::tm &tm, int ms) {
    // SYSTEMTIME wants the full year and months from 1, while std::tm counts years from 1900 and
    // months from 0: tm_year 124 with tm_mon 0 becomes 2024 and 1. Weekdays start at Sunday = 0 in
    // both.
    st->wYear = WORD(tm.tm_year + 1900);
    st->wMonth = WORD(tm.tm_mon + 1);
    st->wDayOfWeek = WORD(tm.tm_wday);
    st->wDay = WORD(tm.tm_mday);
    st->wHour = WORD(tm.tm_hour);
    st->wMinute = WORD(tm.tm_min);
    st->wSecond = WORD(tm.tm_sec);
    st->wMilliseconds = WORD(ms);
}

}  // namespace

void WINAPI Sleep(DWORD dwMilliseconds) {
    if (dwMilliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    // INFINITE is 0xFFFFFFFF; passed on as a plain number it would end after about 49.7 days.
    if (dwMilliseconds == INFINITE) {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
    }
    ClockSleepMs(dwMilliseconds);
}

// The cast keeps the low 32 bits, so the count wraps to 0 after 2^32 ms; unsigned subtraction of
// two ticks still works across one wrap.
DWORD WINAPI GetTickCount(void) { return DWORD(ClockNowMs()); }

void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) {
    if (!lpSystemTime) return;
    // Read once for both parts, since a second reading could fall in the next second: 5123 gives 5
    // s and 123 ms.
    const int64_t wall = ClockWallMs();
    const std::time_t secs = std::time_t(wall / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    FillSystemTime(lpSystemTime, tm, int(wall % 1000));
}

void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) {
    if (!lpSystemTime) return;
    const int64_t wall = ClockWallMs();
    const std::time_t secs = std::time_t(wall / 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    FillSystemTime(lpSystemTime, tm, int(wall % 1000));
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER *lpPerformanceCount) {
    if (!lpPerformanceCount) return FALSE;
    lpPerformanceCount->QuadPart = LONGLONG(ClockNowUs());
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER *lpFrequency) {
    if (!lpFrequency) return FALSE;
    lpFrequency->QuadPart = 1000000;  // the counter counts platform microseconds
    return TRUE;
}
