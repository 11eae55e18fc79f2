// The exit confirmation: a small modal window with a picture and the Yes and
// No buttons, centred on the display.
#pragma once
#include <windows.h>

#include "shell/image_button.h"

extern BYTE exitDone;    // set when the window is to close; ends its loop
extern BYTE exitResult;  // 1 Yes, 0 No

// Runs the window over parent (disabled meanwhile) until it is answered or
// closed; 1 for Yes, 0 for No or any other way of closing. Parent is enabled
// and focused again when it returns.
BYTE ShowExitWindow(HWND parent);
LRESULT CALLBACK ExitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class ExitNoButton : public ImageButton {
  public:
    void ButtonAction() override;
};

class ExitYesButton : public ImageButton {
  public:
    void ButtonAction() override;
};
