// The about window: a picture of the product whose lower strip turns through
// five pages, one every 10 seconds. Opened by the About button of every screen.
#pragma once
#include <windows.h>

#include <atomic>

#include "info/presentation_window.h"

extern std::atomic<BYTE> aboutDone;
extern PresentationState AboutState;

// Runs the window over parent (which takes no input meanwhile) until a click,
// a released button or a typed character; parent has the focus afterwards.
void ShowAboutWindow(HWND parent);
LRESULT CALLBACK AboutWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
DWORD WINAPI AboutAnimation(LPVOID windowHandle);
