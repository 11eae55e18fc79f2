// The control bar of a running slide show: three-state bitmap buttons that
// draw on the window only, one tiny class per control.
#pragma once
#include <windows.h>

#include "features/options/options_window.h"
#include "features/slideshow/slide_frame.h"
#include "toolkit/image_button.h"

// A control of the bar: the normal, hover and pressed pictures of the show's
// buttons path + name (there is no inactive one: it is never inactive),
// drawn on the window only. The hourglass shows while its action runs.
class SlideButton : public StateButton {
  public:
    SlidePlayer *player = nullptr;  // borrowed

    // Pictures are the player's buttonsPath + name + ".1.bmp" .. ".3.bmp";
    // the button starts normal.
    void Setup(SlidePlayer *player, HWND window, const char *name, int left, int top, int width, int height);
    void Draw() override;

  protected:
    void CompleteClick() override;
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
