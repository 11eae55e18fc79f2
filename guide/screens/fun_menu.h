// The fun menu: a two-line pop-up above the Fun button. The upper line runs
// the picture puzzle, the lower one the interior constructor. It captures
// the mouse and closes at the first click, inside or outside.
#pragma once
#include <windows.h>

struct FunMenu {
    HBITMAP menuPicture = nullptr;         // both lines plain, 200 x 50
    HBITMAP puzzlePicture = nullptr;       // upper line lit, 200 x 25
    HBITMAP constructorPicture = nullptr;  // lower line lit, 200 x 25
    HWND menuWindow = nullptr;
    HWND ownerWindow = nullptr;  // the screen window, disabled while the menu is open
    LONG hoverItem = -1;         // -1 none, 0 puzzle, 1 constructor
};

// Opens the menu over the screen window and returns at once; the menu runs
// on the caller's loop and deletes itself when it closes.
void OpenFunMenu(HWND screenWindow);
LRESULT CALLBACK FunMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The line under a menu point: -1, 0 or 1.
LONG FunMenuItemAt(LPARAM lParam);
