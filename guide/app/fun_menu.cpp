/*
 * Shows a two-line pop-up menu, lights the line under the mouse and runs the chosen game from
 * inside the click that closes the menu. The window's record carries the pictures, the owner and
 * the lit line between messages. A press destroys the menu first and only then starts a game on
 * the owner window. Both games run loops of their own, so the press handler returns after the game
 * has ended.
 */
#include "app/fun_menu.h"

#include "app/screen_switching.h"
#include "base/content_manifest.h"
#include "base/program_state.h"
#include "features/games/constructor.h"
#include "features/games/puzzle.h"
#include "toolkit/media.h"
#include "toolkit/screen_window.h"
#include "toolkit/side_window.h"

namespace {

const char kFunClass[] = "Fun_Menu";
// The second line's top serves as the height of both lines, so the two must be equally tall.
enum : int {
    kMenuWidth = content::kFunMenuPlace.width,
    kMenuHeight = content::kFunMenuPlace.height,
    kLineHeight = content::kFunMenuLines[1].top
};

// Folder and name together must fit 64 bytes with the terminator. The zero sizes keep the
// picture's own dimensions.
HBITMAP LoadMenuPicture(const char *name) {
    char path[64];
    lstrcpyA(path, content::kFunFolder);
    lstrcatA(path, name);
    return static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

FunMenu *MenuOf(HWND window) { return SideWindowState<FunMenu>(window); }

FunMenu *NewFunMenu(HWND window, HWND owner) {
    auto *menu = new FunMenu;
    menu->menuWindow = window;
    menu->ownerWindow = owner;
    menu->menuPicture.reset(LoadMenuPicture(content::kFunMenuPicture));
    menu->puzzlePicture.reset(LoadMenuPicture(content::kFunPuzzlePicture));
    menu->constructorPicture.reset(LoadMenuPicture(content::kFunConstructorPicture));
    return menu;
}

// Also called straight from mouse moves, so it draws through a window DC instead of BeginPaint.
// The update region must then be cleared by hand, or WM_PAINT would keep coming.
void PaintMenu(HWND window, const FunMenu &menu) {
    {
        WindowDc dc(window);
        MemoryDc memory(dc.get());
        const bool upperLit = menu.hoverItem == kFunMenuPuzzle, lowerLit = menu.hoverItem == kFunMenuConstructor;
        SelectedObject keep(memory.get(), upperLit ? menu.puzzlePicture.get() : menu.menuPicture.get());
        BitBlt(dc.get(), 0, 0, kMenuWidth, kLineHeight, memory.get(), 0, 0, SRCCOPY);
        SelectObject(memory.get(), lowerLit ? menu.constructorPicture.get() : menu.menuPicture.get());
        // A lit picture holds just its own line, so the lower one is read from row 0; in the plain
        // picture the same line starts at row 25.
        BitBlt(dc.get(), 0, kLineHeight, kMenuWidth, kLineHeight, memory.get(), 0, lowerLit ? 0 : kLineHeight, SRCCOPY);
    }
    ValidateRect(window, nullptr);
}

void RunPuzzle(HWND owner) {
    ShowWaitCursor();
    StopMainMusic();
    OpenPuzzle(owner);
    // Without its window no quit would ever end the loop.
    if (HWND puzzle = CurrentPuzzleWindow()) RunWithScreenHidden(owner, puzzle);
    ClosePuzzle();
    StartMainMusic();
}

void RunConstructor(HWND owner) {
    ShowWaitCursor();
    // A section screen the constructor replaces is never shown again: the
    // constructor hands the window to the main screen. Its record goes once
    // the constructor has ended, so that nothing is left unreachable.
    ScreenWindow *section = nullptr;
    // The window procedure tells which screen the owner is showing, and the user data is taken for
    // a ScreenWindow only under SectionScreenProc. This has to be read before OpenConstructor
    // changes the window.
    if (GetWindowLongA(owner, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&SectionScreenProc))
        section = reinterpret_cast<ScreenWindow *>(GetWindowLongA(owner, GWL_USERDATA));
    StopBackMovie();
    OpenConstructor(owner, &MainScreenProc);
    RunModalLoop();
    // A quit from elsewhere left the constructor open: closing it frees its
    // pictures and posts the quit again.
    if (GetWindowLongA(owner, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&ConstructorWindowProc))
        SendMessageA(owner, WM_CLOSE, 0, 0);
    // If the section screen is still in place its record is in use and stays. Otherwise the
    // pointer is cleared before the record is deleted, so the window does not keep a dead address.
    if (section && GetWindowLongA(owner, GWL_WNDPROC) != reinterpret_cast<LONG_PTR>(&SectionScreenProc)) {
        SetWindowLongA(owner, GWL_USERDATA, 0);
        DeleteScreen(section);
    }
}

void OnMenuPress(HWND window, const FunMenu *menu, LPARAM lParam) {
    const LONG item = FunMenuItemAt(lParam);
    ReleaseCapture();
    // Taken before DestroyWindow, whose WM_NCDESTROY deletes the record; menu must not be used
    // after that call.
    HWND owner = menu ? menu->ownerWindow : GetParent(window);
    DestroyWindow(window);  // ends the menu and enables the owner again
    UpdateWindow(owner);
    if (item == kFunMenuPuzzle)
        RunPuzzle(owner);
    else if (item == kFunMenuConstructor)
        RunConstructor(owner);
}

}  // namespace

// Reading the coordinates as unsigned lets one comparison reject both sides: x = -1 arrives as
// 65535. In a 200 x 50 menu split at 25, y = 24 is the puzzle and y = 25 the constructor; x = 200
// and y = 50 still count as inside.
LONG FunMenuItemAt(LPARAM lParam) {
    const unsigned x = LOWORD(lParam), y = HIWORD(lParam);
    if (x <= kMenuWidth && y <= kMenuHeight) return y >= kLineHeight ? kFunMenuConstructor : kFunMenuPuzzle;
    return kFunMenuNone;
}

void OpenFunMenu(HWND screenWindow) {
    RegisterSideWindowClass({kFunClass, &FunMenuProc, 0, ArrowCursor, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))});
    OpenCapturedPopup(kFunClass, content::kFunMenuPlace.left, content::kFunMenuPlace.top, kMenuWidth, kMenuHeight,
                      screenWindow);
}

LRESULT CALLBACK FunMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that come before WM_CREATE has stored the record, hence the checks in the
    // cases below.
    FunMenu *menu = MenuOf(window);
    switch (message) {
        case WM_CREATE:
            SetSideWindowState(window, NewFunMenu(window, reinterpret_cast<const CREATESTRUCTA *>(lParam)->hwndParent));
            return 0;
        case WM_PAINT:
            if (!menu) break;
            PaintMenu(window, *menu);
            return 0;
        case WM_MOUSEMOVE: {
            if (!menu) break;
            const LONG item = FunMenuItemAt(lParam);
            // Repaints only when the lit line changes, not on each move.
            if (item != menu->hoverItem) {
                menu->hoverItem = item;
                PaintMenu(window, *menu);
            }
            // Taken again on every move over a line, so a capture lost meanwhile is regained.
            if (item != kFunMenuNone) SetCapture(window);
            return 0;
        }
        case WM_LBUTTONDOWN:
            OnMenuPress(window, menu, lParam);
            return 0;
        case WM_DESTROY:
            if (!menu) break;
            SetWindowDisabled(menu->ownerWindow, false);
            return 0;
        case WM_NCDESTROY:
            // The user data is cleared before the delete so that a later message finds null, and
            // the break lets DefWindowProcA finish its own cleanup.
            SetSideWindowState(window, nullptr);
            delete menu;
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
