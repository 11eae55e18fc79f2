// The timing of the about and company windows' pages, without a window:
// pages turn in the order 2, 3, ... last, 1, 2, ..., one whenever 10 seconds
// have passed since the last turn, measured on the time of day.
#pragma once
#include <windows.h>  // SYSTEMTIME and LONG only

enum : int { kMaxPresentationPages = 6, kPageInterval = 10000 };

// Milliseconds from `earlier` to `later`, both times of day. A `later` that
// lies past midnight counts into the next day instead of going negative.
LONG ElapsedMilliseconds(const SYSTEMTIME &later, const SYSTEMTIME &earlier);

class PageTurner {
  public:
    PageTurner(int pageCount, const SYSTEMTIME &start) : pageCount_(pageCount), reference_(start) {}
    // The page due at `now`, which becomes the new reference, or 0 while the
    // interval since the last turn has not passed.
    int Turn(const SYSTEMTIME &now);

  private:
    int pageCount_;
    int next_ = 2;
    SYSTEMTIME reference_;
};
