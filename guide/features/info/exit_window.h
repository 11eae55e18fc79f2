// The exit confirmation: a small modal window with a picture and the Yes and
// No buttons, centred on the display.
#pragma once
#include <windows.h>

#include <memory>

#include "base/gdi_holders.h"
#include "toolkit/image_button.h"

enum ExitAnswer : BYTE { kExitNo = 0, kExitYes = 1 };

struct ExitState;

// Yes and No: a click sets the window's answer and ends its loop.
class ExitAnswerButton : public ImageButton {
  public:
    ExitAnswerButton(ExitState &exit, ExitAnswer answer) : exit_(exit), answer_(answer) {}
    void ButtonAction() override;

  private:
    ExitState &exit_;
    ExitAnswer answer_;
};

class ExitNoButton : public ExitAnswerButton {
  public:
    explicit ExitNoButton(ExitState &exit) : ExitAnswerButton(exit, kExitNo) {}
};

class ExitYesButton : public ExitAnswerButton {
  public:
    explicit ExitYesButton(ExitState &exit) : ExitAnswerButton(exit, kExitYes) {}
};

// One opening's record. It belongs to the opening call, which reads the
// answer after the window has gone; the window reaches it through its user
// data from WM_CREATE to WM_NCDESTROY.
struct ExitState {
    BYTE done = 0;          // set when the window is to close; ends its loop
    BYTE result = kExitNo;  // the answer
    // What the window shows. The buttons draw into the background as well
    // as into the window, so it always holds what the window shows.
    OwnedBitmap background;
    std::unique_ptr<ExitNoButton> no;
    std::unique_ptr<ExitYesButton> yes;
};

// Runs the window over parent (disabled meanwhile) until it is answered or
// closed; kExitYes, or kExitNo for No or any other way of closing. Parent is
// enabled and focused again when it returns.
BYTE ShowExitWindow(HWND parent);
LRESULT CALLBACK ExitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
