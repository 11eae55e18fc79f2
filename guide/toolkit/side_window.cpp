/*
 * Opens secondary windows over or in place of the full-screen window and runs their message loops.
 * Positions derive from the display size: the screen area is centred, and popups are offset from
 * its corner. RunSideWindow opens a window through a callback, hides the screen, pumps messages
 * until WM_QUIT, shows the screen again and then calls the cleanup.
 */
#include "toolkit/side_window.h"

#include "base/pictures.h"
#include "base/program_state.h"

void RegisterSideWindowClass(const SideWindowClass &windowClass) {
    // Registering a name that already exists fails, so the old class has to go first for a new
    // procedure or cursor to take effect.
    if (windowClass.replace) UnregisterClassA(windowClass.name, AppInstance);
    WNDCLASSEXA registration{};
    registration.cbSize = sizeof registration;
    registration.style = windowClass.style;
    registration.lpfnWndProc = windowClass.procedure;
    registration.hInstance = AppInstance;
    registration.hIcon = windowClass.icon;
    registration.hIconSm = windowClass.icon;
    registration.hCursor = windowClass.cursor;
    registration.hbrBackground = windowClass.background;
    registration.lpszClassName = windowClass.name;
    RegisterClassExA(&registration);
}

POINT CentredOnDisplay(int width, int height) {
    HDC display = GetDC(nullptr);
    // On a 1024 x 768 display an 800 x 600 area gets the corner (112, 84); a display smaller than
    // the area gives negative coordinates.
    const POINT corner{(GetDeviceCaps(display, HORZRES) - width) / 2, (GetDeviceCaps(display, VERTRES) - height) / 2};
    ReleaseDC(nullptr, display);
    return corner;
}

POINT OnScreenArea(int x, int y) {
    const POINT origin = CentredOnDisplay(kScreenWidth, kScreenHeight);
    return POINT{origin.x + x, origin.y + y};
}

RECT ScreenAreaPlacement() {
    const POINT origin = OnScreenArea(0, 0);
    return RECT{origin.x, origin.y, origin.x + kScreenWidth, origin.y + kScreenHeight};
}

HWND CreateSideWindow(const char *className, const char *title, DWORD style, const RECT &placement, HWND owner,
                      void *createParameter) {
    return CreateWindowExA(0, className, title, style, placement.left, placement.top, placement.right - placement.left,
                           placement.bottom - placement.top, owner, nullptr, AppInstance, createParameter);
}

HWND OpenCapturedPopup(const char *className, int x, int y, int width, int height, HWND screenWindow) {
    const POINT at = OnScreenArea(x, y);
    HWND window =
        CreateSideWindow(className, "", WS_POPUP, RECT{at.x, at.y, at.x + width, at.y + height}, screenWindow, nullptr);
    // Leaving before the screen is disabled keeps it usable when the popup could not be created.
    if (!window) return nullptr;
    SetWindowDisabled(screenWindow, true);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetCapture(window);
    return window;
}

void SetWindowDisabled(HWND window, bool disabled) {
    const LONG_PTR style = GetWindowLongA(window, GWL_STYLE);
    SetWindowLongA(window, GWL_STYLE, disabled ? style | WS_DISABLED : style & ~LONG_PTR(WS_DISABLED));
}

// The condition is tested only after a message has been dispatched, so a change made without one
// goes unnoticed until the next. WM_QUIT or a GetMessageA error gives false; WM_QUIT is consumed
// here, so an outer loop does not see it.
bool RunModalLoop(const std::function<bool()> &done) {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (done && done()) return true;
    }
    return false;
}

void RunWithScreenHidden(HWND screenWindow, HWND sideWindow) {
    ShowWindow(screenWindow, SW_HIDE);
    RunModalLoop();
    // The window may already have been destroyed during the loop, so the handle is checked first.
    if (sideWindow && IsWindow(sideWindow)) DestroyWindow(sideWindow);
    ShowWindow(screenWindow, SW_SHOW);
}

void RunSideWindow(HWND screenWindow, SideWindowOpen open, const char *text, int mode, SideWindowCleanup cleanup) {
    SetCursorCached(WaitCursor, 1);
    if (open) open(GetParent(screenWindow), text ? text : "", mode);
    // No window to destroy here: a side window that a quit from elsewhere
    // left open goes with its cleanup, which knows the order of its windows.
    RunWithScreenHidden(screenWindow, nullptr);
    if (cleanup) cleanup();
}
