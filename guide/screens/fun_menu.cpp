/*
 * Shows a two-line pop-up and runs the game whose line is clicked, in a nested message loop.
 * OpenFunMenu allocates a FunMenu, ties it to the window through the user data and captures the
 * mouse; FunMenuProc finds it there again and keeps hoverItem current. A click goes to
 * OnMenuPress, which destroys the window, and with it the record and its pictures, before it
 * starts a game on the owner window.
 */
#include "screens/fun_menu.h"

#include "games/constructor.h"
#include "games/puzzle.h"
#include "shell/media.h"
#include "shell/screen_window.h"
#include "shell/shell_globals.h"

namespace {

const char kFunFolder[] = "Main_Window\\Fun\\";

HBITMAP LoadMenuPicture(const char *name) {
    char path[64];
    lstrcpyA(path, kFunFolder);
    lstrcatA(path, name);
    return static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

// Flips the style bit directly, so the window gets no WM_ENABLE message as it would from
// EnableWindow.
void SetDisabled(HWND window, bool disabled) {
    const LONG_PTR style = GetWindowLongA(window, GWL_STYLE);
    SetWindowLongA(window, GWL_STYLE, disabled ? style | WS_DISABLED : style & ~LONG_PTR(WS_DISABLED));
}

// Null while the window is being created, because OpenFunMenu attaches the record afterwards, and
// null again once WM_DESTROY has run; callers must test it.
FunMenu *MenuOf(HWND window) { return reinterpret_cast<FunMenu *>(GetWindowLongA(window, GWL_USERDATA)); }

// Serves both WM_PAINT and mouse movement, hence GetDC instead of BeginPaint. The closing
// ValidateRect is what ends a pending paint request; without it Windows would send WM_PAINT again
// and again.
void PaintMenu(HWND window, const FunMenu &menu) {
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, menu.hoverItem == 0 ? menu.puzzlePicture : menu.menuPicture);
    BitBlt(dc, 0, 0, 200, 25, memory, 0, 0, SRCCOPY);
    if (menu.hoverItem == 1) {
        SelectObject(memory, menu.constructorPicture);
        BitBlt(dc, 0, 25, 200, 25, memory, 0, 0, SRCCOPY);
    } else {
        SelectObject(memory, menu.menuPicture);
        BitBlt(dc, 0, 25, 200, 25, memory, 0, 25, SRCCOPY);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    ValidateRect(window, nullptr);
}

// Runs a nested loop until the game's WM_QUIT.
void RunUntilQuit() {
    // GetMessageA takes the WM_QUIT off the queue, so the loops outside carry on.
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void RunPuzzle(HWND owner) {
    ShowWaitCursor();
    StopMainMusic();
    OpenPuzzle(owner);
    // Without its window no quit would ever end the loop.
    if (PuzzleWindow) {
        ShowWindow(owner, SW_HIDE);
        RunUntilQuit();
        // A quit from elsewhere (the program ending) left the puzzle open: its
        // destruction posts the quit again for the loops outside.
        if (IsWindow(PuzzleWindow)) DestroyWindow(PuzzleWindow);
        ShowWindow(owner, SW_SHOW);
    }
    // Also reached when no window came up, so the music stopped above is started again in either
    // case.
    ClosePuzzle();
    StartMainMusic();
}

void RunConstructor(HWND owner) {
    ShowWaitCursor();
    // A section screen the constructor replaces is never shown again: the
    // constructor hands the window to the main screen. Its record goes once
    // the constructor has ended, so that nothing is left unreachable.
    ScreenWindow *section = nullptr;
    // The window procedure tells which kind of screen is shown. The record must be fetched now,
    // while the user data still belongs to the section.
    if (GetWindowLongA(owner, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&SectionScreenProc))
        section = reinterpret_cast<ScreenWindow *>(GetWindowLongA(owner, GWL_USERDATA));
    StopBackMovie();
    OpenConstructor(owner, &MainScreenProc);
    RunUntilQuit();
    // The same for the constructor: closing it frees its pictures and posts
    // the quit again.
    if (GetWindowLongA(owner, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&ConstructorWindowProc))
        SendMessageA(owner, WM_CLOSE, 0, 0);
    // If the window still runs SectionScreenProc, the record is still in use and has to stay.
    if (section && GetWindowLongA(owner, GWL_WNDPROC) != reinterpret_cast<LONG_PTR>(&SectionScreenProc)) {
        SetWindowLongA(owner, GWL_USERDATA, 0);
        DeleteScreen(section);
    }
}

void OnMenuPress(HWND window, LPARAM lParam) {
    FunMenu *menu = MenuOf(window);
    // Item and owner are read before DestroyWindow, whose WM_DESTROY deletes the record.
    const LONG item = FunMenuItemAt(lParam);
    ReleaseCapture();
    HWND owner = menu ? menu->ownerWindow : GetParent(window);
    DestroyWindow(window);  // deletes the menu and enables the owner again
    UpdateWindow(owner);
    if (item == 0)
        RunPuzzle(owner);
    else if (item == 1)
        RunConstructor(owner);
}

}  // namespace

// A captured mouse also reports points left of or above the window. Read as unsigned words, -5
// becomes 65531 and fails the upper bound, so no test for negative values is needed. Inside, y =
// 10 gives 0 and y = 30 gives 1.
LONG FunMenuItemAt(LPARAM lParam) {
    const unsigned x = LOWORD(lParam), y = HIWORD(lParam);
    if (x <= 200 && y <= 50) return y >= 25 ? 1 : 0;
    return -1;
}

void OpenFunMenu(HWND screenWindow) {
    auto *menu = new FunMenu;
    menu->ownerWindow = screenWindow;
    menu->menuPicture = LoadMenuPicture("Relax_Menu.Bmp");
    menu->puzzlePicture = LoadMenuPicture("Puzzle.Bmp");
    menu->constructorPicture = LoadMenuPicture("Constructor.Bmp");

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &FunMenuProc;
    windowClass.hInstance = AppInstance;
    windowClass.hCursor = ArrowCursor;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    windowClass.lpszClassName = "Fun_Menu";
    RegisterClassA(&windowClass);

    HDC screen = GetDC(nullptr);
    // On a 1024 x 768 display x is 112 and y is 84, which puts the menu at (504, 612). Its lower
    // edge, 528 + 50 = 578 within the 800 x 600 area, ends just above the buttons at 580.
    const int x = (GetDeviceCaps(screen, HORZRES) - 800) / 2, y = (GetDeviceCaps(screen, VERTRES) - 600) / 2;
    ReleaseDC(nullptr, screen);
    menu->menuWindow = CreateWindowExA(0, "Fun_Menu", "", WS_POPUP, x + 392, y + 528, 200, 50, screenWindow, nullptr,
                                       AppInstance, nullptr);
    if (!menu->menuWindow) {
        // No window would ever delete the record or take the click.
        for (HBITMAP b : {menu->menuPicture, menu->puzzlePicture, menu->constructorPicture})
            if (b) DeleteObject(b);
        delete menu;
        return;
    }
    SetDisabled(screenWindow, true);
    SetWindowLongA(menu->menuWindow, GWL_USERDATA, reinterpret_cast<LONG_PTR>(menu));
    ShowWindow(menu->menuWindow, SW_SHOW);
    UpdateWindow(menu->menuWindow);
    SetCapture(menu->menuWindow);
}

LRESULT CALLBACK FunMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    FunMenu *menu = MenuOf(window);
    switch (message) {
        case WM_PAINT:
            if (!menu) break;
            PaintMenu(window, *menu);
            return 0;
        case WM_MOUSEMOVE: {
            if (!menu) break;
            const LONG item = FunMenuItemAt(lParam);
            if (item != menu->hoverItem) {
                menu->hoverItem = item;
                PaintMenu(window, *menu);
            }
            if (item != -1) SetCapture(window);
            return 0;
        }
        case WM_LBUTTONDOWN:
            OnMenuPress(window, lParam);
            return 0;
        case WM_DESTROY:
            if (!menu) break;
            SetDisabled(menu->ownerWindow, false);
            for (HBITMAP b : {menu->menuPicture, menu->puzzlePicture, menu->constructorPicture})
                if (b) DeleteObject(b);
            // Cleared before the delete, because WM_NCDESTROY still follows and must not find a
            // dead record.
            SetWindowLongA(window, GWL_USERDATA, 0);
            delete menu;
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
