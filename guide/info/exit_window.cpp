#include "info/exit_window.h"

#include <Jpeg.h>

#include <memory>

#include "shell/cp1251_literal.h"
#include "shell/pictures.h"
#include "shell/shell_globals.h"

BYTE exitDone = 0;
BYTE exitResult = 0;

namespace {

enum : int { kExitWidth = 350, kExitHeight = 250 };
const char kExitFolder[] = "Main_Window\\Exit\\";

// Valid while the window is open. The buttons draw into the background as
// well as into the window, so it always holds what the window shows.
HBITMAP ExitBackground = nullptr;
std::unique_ptr<ExitNoButton> ExitNo;
std::unique_ptr<ExitYesButton> ExitYes;

void ForwardToButtons(UINT message, WPARAM wParam, LPARAM lParam) {
    if (ExitNo) ExitNo->HandleMessage(message, wParam, lParam);
    if (ExitYes) ExitYes->HandleMessage(message, wParam, lParam);
}

void SetDisabled(HWND window, bool disabled) {
    const LONG_PTR style = GetWindowLongA(window, GWL_STYLE);
    SetWindowLongA(window, GWL_STYLE, disabled ? style | WS_DISABLED : style & ~LONG_PTR(WS_DISABLED));
}

}  // namespace

void ExitNoButton::ButtonAction() {
    exitResult = 0;
    exitDone = 1;
}

void ExitYesButton::ButtonAction() {
    exitResult = 1;
    exitDone = 1;
}

BYTE ShowExitWindow(HWND parent) {
    exitDone = 0;
    exitResult = 0;

    // A repeated registration at a later opening fails and is ignored.
    WNDCLASSA windowClass{};
    windowClass.style = CS_BYTEALIGNCLIENT;
    windowClass.lpfnWndProc = &ExitWindowProc;
    windowClass.hInstance = AppInstance;
    windowClass.hCursor = ArrowCursor;
    windowClass.lpszClassName = "ExitClass";
    RegisterClassA(&windowClass);

    HWND window = CreateWindowExA(0, "ExitClass", "Ровенгал - выход"_cp1251, WS_POPUP, 0, 0, 390, 184, parent, nullptr,
                                  AppInstance, nullptr);
    // Without a window there is nothing to answer: the loop would never end.
    if (!window) return 0;

    ExitBackground = Load_JPEG_Picture("Main_Window\\Exit\\Background.jpg", nullptr, nullptr);
    ExitNo = std::make_unique<ExitNoButton>();
    ExitYes = std::make_unique<ExitYesButton>();
    ExitNo->Setup(window, ExitBackground, kExitFolder, "No", 214, 135, 69, 38);
    ExitNo->state = kButtonNormal;
    ExitYes->Setup(window, ExitBackground, kExitFolder, "Yes", 147, 135, 65, 38);
    ExitYes->state = kButtonNormal;

    SetDisabled(parent, true);
    HDC display = GetDC(nullptr);
    const int x = (GetDeviceCaps(display, HORZRES) - kExitWidth) / 2;
    const int y = (GetDeviceCaps(display, VERTRES) - kExitHeight) / 2;
    ReleaseDC(nullptr, display);
    MoveWindow(window, x, y, kExitWidth, kExitHeight, TRUE);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (exitDone) break;
    }

    SetDisabled(parent, false);
    SetFocus(parent);
    DestroyWindow(window);
    if (ExitBackground) DeleteObject(ExitBackground);
    ExitBackground = nullptr;
    // The window took the focus back while it still existed.
    SetFocus(parent);

    const BYTE answer = exitResult;
    ExitYes.reset();
    ExitNo.reset();
    return answer;
}

LRESULT CALLBACK ExitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            exitDone = 1;
            return 0;
        case WM_KILLFOCUS:
            // Keys do nothing here, but they must not reach the screen behind.
            SetFocus(window);
            return 0;
        case WM_PAINT: {
            HDC dc = GetDC(window);
            DrawBitmap(dc, 0, 0, kExitWidth, kExitHeight, ExitBackground);
            ReleaseDC(window, dc);
            ForwardToButtons(message, wParam, lParam);
            return DefWindowProcA(window, message, wParam, lParam);
        }
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            ForwardToButtons(message, wParam, lParam);
            return DefWindowProcA(window, message, wParam, lParam);
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
