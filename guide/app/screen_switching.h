// Switching the screen window between the main screen and a section screen:
// each is a procedure installed in the one screen window, and its record.
#pragma once
#include <windows.h>

struct ScreenWindow;

// The installed procedures: the main screen's takes its record from
// CurrentMainScreen, a section screen's from the window's user data. Both
// return 1 for every message; without a record they hand it to the default
// handling (which validates a paint).
LRESULT CALLBACK MainScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SectionScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Installs a section record in the window: user data first, then the section
// procedure.
void InstallSectionScreen(ScreenWindow *screen);

// Back to the main screen: wait cursor, main procedure installed, WM_PAINT
// posted. The main screen reappears exactly as it was left.
void ShowMainScreen(HWND window);
