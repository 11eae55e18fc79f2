// The control bar of a running slide show: three-state bitmap buttons that
// draw on the window only, one tiny class per control.
#pragma once
#include <windows.h>

#include "screens/options_window.h"
#include "shell/image_button.h"
#include "slideshow/slide_frame.h"

enum : LONG { kSlideButtonHover = 0, kSlideButtonPressed = 1, kSlideButtonNormal = 2 };

class SlideButton {
  public:
    LONG state = kSlideButtonNormal;
    LONG left = 0;
    LONG top = 0;
    LONG width = 0;
    LONG height = 0;
    SlidePlayer *player = nullptr;    // borrowed
    HWND window = nullptr;            // borrowed
    HBITMAP normalBitmap = nullptr;   // owned: ".1.bmp"
    HBITMAP hoverBitmap = nullptr;    // owned: ".2.bmp"
    HBITMAP pressedBitmap = nullptr;  // owned: ".3.bmp"
    // Where buttons painted after this one overlap it: left to them, so a
    // hover draws the same pixels as a repaint of the whole bar.
    RECT coveredBy[kMaxOverlaps] = {};
    LONG coveredCount = 0;

    SlideButton() = default;
    virtual ~SlideButton();
    SlideButton(const SlideButton &) = delete;
    SlideButton &operator=(const SlideButton &) = delete;

    // Pictures are the player's buttonsPath + name + ".1.bmp" .. ".3.bmp".
    void Setup(SlidePlayer *player, HWND window, const char *name, int left, int top, int width, int height);
    virtual void ButtonAction() = 0;
    // WM_PAINT and the three mouse messages; returns 1. The action may end the
    // slide show and destroy this button: nothing of the button is touched
    // after it.
    int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Draw();
    // Leaves the part `later` (painted after this button) shares with it to that button.
    void LeaveOverlapTo(const SlideButton &later);
};

class SlideStopButton : public SlideButton {
  public:
    void ButtonAction() override;
};
class SlidePlayButton : public SlideButton {
  public:
    void ButtonAction() override;
};
class SlideBackButton : public SlideButton {
  public:
    void ButtonAction() override;
};
class SlideForwardButton : public SlideButton {
  public:
    void ButtonAction() override;
};
class SlideRewindButton : public SlideButton {
  public:
    void ButtonAction() override;
};
class SlideEndButton : public SlideButton {
  public:
    void ButtonAction() override;
};
// Ends the slide show and gives the window back to the section screen.
class SlideExitButton : public SlideButton {
  public:
    void ButtonAction() override;
};

// The options button of the control bar. It draws into the slide show's back
// buffer, which the playback thread draws into as well, so its drawing holds
// the back-buffer lock; its action (the options window) runs outside it.
class SlideOptionsButton : public OptionsButton {
  public:
    void Draw() override;
};

// The slide show's own hourglass and arrow, set with SetCursor directly.
extern HCURSOR SlideWaitCursor;
extern HCURSOR SlideArrowCursor;
