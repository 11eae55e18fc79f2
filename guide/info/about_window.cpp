/*
 * Supplies the pictures, layout and window procedure of the about window, while
 * RunPresentationWindow and AnimatePages do the shared work. The window procedure and the page
 * animation both use AboutState, and input ends the window by setting aboutDone, which AboutState
 * points to.
 */
#include "info/about_window.h"

#include "shell/pictures.h"

std::atomic<BYTE> aboutDone{0};
PresentationState AboutState;

namespace {

const PresentationLook kAboutLook{"AboutClass",
                                  &AboutWindowProc,
                                  &AboutAnimation,
                                  "Main_Window\\About\\",
                                  "About.jpg",
                                  500,
                                  500,
                                  "%sAbout-%ld.jpg",
                                  5,
                                  RECT{150, 322, 650, 484},
                                  false};

// Black around the 500 x 500 picture at (150, 50).
const RECT kFrame[4] = {{0, 0, 800, 50}, {0, 550, 800, 600}, {0, 50, 150, 550}, {650, 50, 800, 550}};

}  // namespace

void ShowAboutWindow(HWND parent) {
    // Has to be set before the run, which reaches the flag only through the state.
    AboutState.done = &aboutDone;
    RunPresentationWindow(kAboutLook, AboutState, parent);
}

DWORD WINAPI AboutAnimation(LPVOID windowHandle) {
    // The parameter points to a window handle and is not the handle itself, so that variable must
    // still exist when this line runs.
    AnimatePages(*static_cast<const HWND *>(windowHandle), AboutState);
    return 0;
}

LRESULT CALLBACK AboutWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KILLFOCUS:
            // Takes the focus back while the window is in use; once aboutDone is set, the focus
            // may pass to the parent.
            if (!aboutDone) SetFocus(window);
            return 0;
        case WM_DESTROY:
        case WM_CHAR:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            aboutDone = 1;
            return 0;
        case WM_PAINT: {
            HDC dc = GetDC(window);
            DrawBitmap(dc, 150, 50, 500, 500, AboutState.mainPicture);
            for (const RECT &r : kFrame) FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            // Drawn last, because the page area (150, 322) to (650, 484) lies inside the main
            // picture.
            DrawShownPage(dc, AboutState);
            ReleaseDC(window, dc);
            // GetDC does not validate the window. The default procedure does, and without it
            // WM_PAINT would keep coming.
            return DefWindowProcA(window, message, wParam, lParam);
        }
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
