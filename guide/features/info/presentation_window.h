// What the about window and the company presentation window share: a modal
// 800 x 600 pop-up with a main picture, pages that a second thread changes
// every 10 seconds, and a loop that ends at the first click or character.
// The two differ only in their PresentationLook.
#pragma once
#include <windows.h>

#include <atomic>

#include "base/content_manifest.h"
#include "base/gdi_holders.h"
#include "features/info/presentation_model.h"

// The fixed values of one of the two windows.
struct PresentationLook {
    const char *className;
    const content::Presentation *files;  // the main picture, the pages and their place
    POINT mainAt;                        // where the main picture is painted
    int mainWidth, mainHeight;           // the part of the main picture kept and painted
    const RECT *frame;                   // filled black around the main picture
    int frameCount;
    bool closesOnButtonUp;  // a released left button closes it too
    bool companyMovie;      // the looping movie "Torvi" at (451, 22)
};

// One opening's record. It belongs to the opening call, which outlives the
// window and the animation thread; the window reaches it through its user
// data from WM_CREATE to WM_NCDESTROY.
struct PresentationState {
    const PresentationLook *look = nullptr;
    HWND window = nullptr;
    std::atomic<BYTE> done{0};  // set by the window procedure; ends the loop
    OwnedBitmap mainPicture;
    OwnedBitmap pages[kMaxPresentationPages + 1];  // pages 1..pageCount
    std::atomic<int> shownPage{0};                 // the page the animation last drew; 0 before the first
    std::atomic<bool> stopAnimation{false};
};

// Opens the window over parent (which takes no input meanwhile), runs its
// loop and tears it down; parent has the focus afterwards.
void RunPresentationWindow(const PresentationLook &look, HWND parent);
LRESULT CALLBACK PresentationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Draws the page the animation last drew, for the window's WM_PAINT.
void DrawShownPage(HDC dc, const PresentationState &state);

// The animation thread's loop: the pages PageTurner gives, drawn straight
// into the window, tested every 100 ms until stopAnimation is set.
void AnimatePages(PresentationState &state);
