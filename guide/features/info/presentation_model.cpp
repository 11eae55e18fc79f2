/*
 * Measures gaps between times of day and picks the page due.
 */
#include "features/info/presentation_model.h"

namespace {

constexpr LONG kDayMs = 24L * 3600000L;

LONG MillisecondsOfDay(const SYSTEMTIME &t) {
    return t.wHour * 3600000L + t.wMinute * 60000L + t.wSecond * 1000L + t.wMilliseconds;
}

}  // namespace

LONG ElapsedMilliseconds(const SYSTEMTIME &later, const SYSTEMTIME &earlier) {
    LONG elapsed = MillisecondsOfDay(later) - MillisecondsOfDay(earlier);
    // From 23:59:58 to 00:00:03 the difference is 3000 - 86398000 = -86395000; adding 86400000
    // gives 5000.
    if (elapsed < 0) elapsed += kDayMs;
    return elapsed;
}

int PageTurner::Turn(const SYSTEMTIME &now) {
    if (ElapsedMilliseconds(now, reference_) < kPageInterval) return 0;
    reference_ = now;
    const int page = next_;
    // With five pages, 5 is followed by 1.
    next_ = next_ >= pageCount_ ? 1 : next_ + 1;
    return page;
}
