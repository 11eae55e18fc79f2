// A running slide show: it takes over the section screen's window with its
// own procedure and control bar, plays its scenario, and gives the window
// back when its Exit control is clicked.
#pragma once
#include <windows.h>

#include "features/slideshow/slide_buttons.h"
#include "features/slideshow/slide_frame.h"

enum : int { kMaxControlButtons = 20, kControlButtonCount = 7 };

class SlideShow {
  public:
    HWND window = nullptr;  // borrowed
    SlidePlayer player;
    SlideButton *controlButtons[kMaxControlButtons]{};  // owned: Stop, Play, Back, Forward, Rewind, End, Exit
    LONG controlButtonCount = 0;
    SlideOptionsButton *optionsButton = nullptr;  // owned
    WNDPROC previousProc = nullptr;

    // Parses the scenario, builds the control bar, installs SlideShowProc and
    // starts playing; returns once the first frame is on the screen. When the
    // scenario cannot be opened it says so and stays inert: no procedure, no
    // threads, no buttons. It also stays inert when the window was destroyed
    // while the parser's or the loader's message box was up.
    SlideShow(HWND window, const char *scenarioPath, WNDPROC previousProc);
    ~SlideShow();
    SlideShow(const SlideShow &) = delete;
    SlideShow &operator=(const SlideShow &) = delete;

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    // Control buttons, then the options button, then a click on the text.
    void DispatchMouse(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
};

// The running slide show; null when none runs. Window thread only.
extern SlideShow *ActiveSlideShow;
// The procedure the Exit control puts back.
extern WNDPROC SavedScreenProc;
// Whether playback ran when a text link paused it.
extern BYTE ResumeAfterLink;

// Installed in the screen window while a slide show runs; the default
// handling without one.
LRESULT CALLBACK SlideShowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
