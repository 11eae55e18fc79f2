// The main screen: a full-screen picture with the six section buttons, each
// showing its preview while hovered, and the bottom bar. Built once at
// start-up; it lives until the program ends.
#pragma once
#include <windows.h>

#include "app/section_screen.h"
#include "toolkit/image_button.h"
#include "toolkit/screen_window.h"

inline constexpr int kMainScreenButtons = 12;

// Builds the main screen on the screen window: music thread started (idle
// until the first paint), back buffer, procedure installed, twelve buttons
// with the section previews, all active.
void BuildMainScreen(MainScreenWindow *screen, HWND window);

// Opens its section: wait cursor, a new section record built on the window,
// WM_PAINT posted.
class SectionButton : public PictureButton {
  public:
    explicit SectionButton(Section section) : section(section) {}
    const Section section;
    void ButtonAction() override;
};

// Asks for confirmation; on Yes the main loop is asked to end.
class ExitButton : public ImageButton {
  public:
    void ButtonAction() override;
};
