// The fun menu: a two-line pop-up above the Fun button. The upper line runs
// the picture puzzle, the lower one the interior constructor. It captures
// the mouse and closes at the first click, inside or outside.
#pragma once
#include <windows.h>

#include "base/gdi_holders.h"

enum FunMenuItem : LONG { kFunMenuNone = -1, kFunMenuPuzzle = 0, kFunMenuConstructor = 1 };

// The menu window's record: made at WM_CREATE, kept in its user data, freed
// at WM_NCDESTROY with its pictures.
struct FunMenu {
    OwnedBitmap menuPicture;         // both lines plain, 200 x 50
    OwnedBitmap puzzlePicture;       // upper line lit, 200 x 25
    OwnedBitmap constructorPicture;  // lower line lit, 200 x 25
    HWND menuWindow = nullptr;
    HWND ownerWindow = nullptr;  // the screen window, disabled while the menu is open
    LONG hoverItem = kFunMenuNone;
};

// Opens the menu over the screen window and returns at once; the menu runs
// on the caller's loop and ends itself at the first click.
void OpenFunMenu(HWND screenWindow);
LRESULT CALLBACK FunMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The line under a menu point (mouse lParam, read as unsigned words).
LONG FunMenuItemAt(LPARAM lParam);
