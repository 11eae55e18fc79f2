// The two frame windows every screen is drawn on: the black backdrop covering
// the display and the 800 x 600 screen window centred on it as its child.
#pragma once
#include <windows.h>

// True when the display shows at least 15 bits per pixel at 800 x 600 or
// more; otherwise shows the matching message and returns false.
bool CheckDisplay();
LRESULT CALLBACK BackdropProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct FrameWindows {
    HWND backdrop = nullptr;
    HWND screen = nullptr;  // created hidden
};
// Registers both classes and creates both windows, then sizes the backdrop
// to the display and centres the screen window.
FrameWindows CreateFrameWindows();

extern const char *const kProgramCaption;  // the message box caption
extern const char *const kProgramTitle;    // the frame windows' title
