/*
 * Swaps the one screen window between screens by replacing its window procedure and letting a
 * posted WM_PAINT draw the new one. The main screen's record sits in a global and outlasts the
 * switch, while a section's is carried in the window's user data.
 */
#include "app/screen_switching.h"

#include "base/program_state.h"
#include "toolkit/screen_window.h"

LRESULT CALLBACK MainScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (CurrentMainScreen)
        ScreenProc(CurrentMainScreen, window, message, wParam, lParam);
    else
        DefWindowProcA(window, message, wParam, lParam);
    return 1;
}

LRESULT CALLBACK SectionScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *screen = reinterpret_cast<ScreenWindow *>(GetWindowLongA(window, GWL_USERDATA));
    // Without a record nothing would validate a paint, and the window thread
    // would go round with it for good.
    if (screen)
        ScreenProc(screen, window, message, wParam, lParam);
    else
        DefWindowProcA(window, message, wParam, lParam);
    return 1;
}

void InstallSectionScreen(ScreenWindow *screen) {
    // SectionScreenProc reads the user data on every message, so the record has to be there before
    // the procedure is.
    SetWindowLongA(screen->window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(screen));
    SetWindowLongA(screen->window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SectionScreenProc));
}

void ShowMainScreen(HWND window) {
    ShowWaitCursor();
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&MainScreenProc));
    PostMessageA(window, WM_PAINT, 0, 0);
}
