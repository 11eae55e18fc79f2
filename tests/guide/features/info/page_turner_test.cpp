// The order and rhythm of the presentation windows' pages.
#include <gtest/gtest.h>

#include <vector>

#include "features/info/presentation_model.h"

namespace {

// The date fields stay zero, so the turner gets nothing but a time of day.
SYSTEMTIME At(int hour, int minute, int second, int ms = 0) {
    SYSTEMTIME t{};
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    t.wMilliseconds = static_cast<WORD>(ms);
    return t;
}

// The pages turned when the clock is asked every 100 ms for `seconds`.
std::vector<int> PagesOver(int pageCount, const SYSTEMTIME &start, int seconds) {
    PageTurner turner(pageCount, start);
    std::vector<int> pages;
    // Milliseconds since midnight: 23:59:45 becomes 86385000.
    const long startMs = ((start.wHour * 60L + start.wMinute) * 60L + start.wSecond) * 1000L + start.wMilliseconds;
    for (long ms = 100; ms <= seconds * 1000L; ms += 100) {
        // Wraps at 86400000, so 15 seconds after 23:59:45 the turner is asked with 0:00:00.
        const long t = (startMs + ms) % (24L * 3600000L);
        const int page = turner.Turn(At(int(t / 3600000), int(t / 60000 % 60), int(t / 1000 % 60), int(t % 1000)));
        // Zero means that no turn is due yet, so just the page numbers are kept.
        if (page) pages.push_back(page);
    }
    return pages;
}

TEST(PageTurner, FromPageTwoThroughTheLastBackToOneEveryTenSeconds) {
    // Turns fall at 10, 20 and so on up to 60 seconds, which makes six; page 1 first appears after
    // the last page.
    EXPECT_EQ(PagesOver(5, At(12, 0, 0), 65), (std::vector<int>{2, 3, 4, 5, 1, 2}));
    EXPECT_EQ(PagesOver(6, At(12, 0, 0), 75), (std::vector<int>{2, 3, 4, 5, 6, 1, 2}));
    EXPECT_EQ(PagesOver(5, At(12, 0, 0), 9), std::vector<int>{});
}

TEST(PageTurner, KeepsItsRhythmAcrossMidnight) {
    // The fourth turn falls exactly at 40 seconds, on 0:00:25, which the loop in PagesOver still
    // includes.
    EXPECT_EQ(PagesOver(5, At(23, 59, 45), 40), (std::vector<int>{2, 3, 4, 5}));
}

TEST(PageTurner, ATurnIsDueTenSecondsAfterTheLastOneNotBefore) {
    PageTurner turner(5, At(12, 0, 0));
    EXPECT_EQ(turner.Turn(At(12, 0, 9, 999)), 0);
    // Asked half a second late, so the next turn moves to 12:00:20.500.
    EXPECT_EQ(turner.Turn(At(12, 0, 10, 500)), 2);
    EXPECT_EQ(turner.Turn(At(12, 0, 20, 499)), 0);  // counted from the turn, not from the start
    EXPECT_EQ(turner.Turn(At(12, 0, 20, 500)), 3);
}

}  // namespace
