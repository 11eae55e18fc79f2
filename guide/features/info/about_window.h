// The about window: a picture of the product whose lower strip turns through
// five pages, one every 10 seconds. Opened by the About button of every screen.
#pragma once
#include <windows.h>

// Runs the window over parent (which takes no input meanwhile) until a click,
// a released button or a typed character; parent has the focus afterwards.
void ShowAboutWindow(HWND parent);
