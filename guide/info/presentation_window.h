// What the about window and the company presentation window share: a modal
// 800 x 600 pop-up with a main picture, pages that a second thread changes
// every 10 seconds, and a loop that ends at the first click or character.
#pragma once
#include <windows.h>

#include <atomic>

enum : int { kMaxPresentationPages = 6, kPageInterval = 10000 };

// The fixed values of one of the two windows.
struct PresentationLook {
    const char *className;
    WNDPROC procedure;
    LPTHREAD_START_ROUTINE animation;  // argument: the address of the window handle
    const char *folder;
    const char *mainPicture;
    int mainWidth, mainHeight;  // the part of the main picture that is kept
    const char *pageFormat;     // "%s...-%ld.jpg" with the folder and the page number
    int pageCount;
    RECT pageRect;      // where a page is drawn: left, top, right, bottom
    bool companyMovie;  // the looping movie "Torvi" at (451, 22)
};

// The pictures and threads of one open window.
struct PresentationState {
    std::atomic<BYTE> *done = nullptr;  // set by the window procedure
    HWND window = nullptr;
    HBITMAP mainPicture = nullptr;
    HBITMAP pages[kMaxPresentationPages + 1]{};  // pages 1..pageCount
    int pageCount = 0;
    RECT pageRect{};
    std::atomic<int> shownPage{0};  // the page the animation last drew; 0 before the first
    std::atomic<bool> stopAnimation{false};
};

// Milliseconds from `earlier` to `later`, both times of day. A `later` that
// lies past midnight counts into the next day instead of going negative.
LONG ElapsedMilliseconds(const SYSTEMTIME &later, const SYSTEMTIME &earlier);

// Opens the window over parent, runs its loop and tears it down.
void RunPresentationWindow(const PresentationLook &look, PresentationState &state, HWND parent);

// Draws the page the animation last drew, for the window's WM_PAINT.
void DrawShownPage(HDC dc, const PresentationState &state);

// The animation thread's loop: pages 2, 3, ... last, 1, 2, ... drawn straight
// into the window every 10 seconds until stopAnimation is set.
void AnimatePages(const HWND &window, PresentationState &state);
