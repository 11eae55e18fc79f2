/*
 * Checks ElapsedMilliseconds against a table of clock times, among them pairs where midnight lies
 * between the two. At gives each time the same date, so the wrap has to come from the time of day
 * alone: 0:00:03 after 23:59:58 must give 5000, not a negative number.
 */
#include <gtest/gtest.h>

#include "features/info/presentation_model.h"

namespace {

SYSTEMTIME At(int hour, int minute, int second, int ms) {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 20;
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    t.wMilliseconds = static_cast<WORD>(ms);
    return t;
}

TEST(ElapsedMilliseconds, CountsFromTheSecondTimeToTheFirst) {
    struct Case {
        const char *what;
        SYSTEMTIME later, earlier;
        LONG expected;
    } cases[] = {
        {"same time", At(12, 0, 0, 0), At(12, 0, 0, 0), 0},
        {"milliseconds", At(12, 0, 0, 250), At(12, 0, 0, 100), 150},
        {"across a second", At(12, 0, 10, 50), At(12, 0, 0, 100), 9950},
        {"across an hour", At(13, 0, 5, 0), At(12, 59, 55, 0), 10000},
        {"across midnight", At(0, 0, 3, 0), At(23, 59, 58, 0), 5000},
        {"ten seconds across midnight", At(0, 0, 4, 500), At(23, 59, 54, 500), 10000},
        {"just past midnight", At(0, 0, 0, 0), At(23, 59, 59, 999), 1},
    };
    // EXPECT_EQ lets the remaining rows run after a failure, and the streamed text names the row
    // that failed.
    for (const Case &k : cases) EXPECT_EQ(ElapsedMilliseconds(k.later, k.earlier), k.expected) << k.what;
}

}  // namespace
