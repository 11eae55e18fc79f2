// The six section screens reached from the main screen: each a background
// picture, a looping back movie, the common bottom bar and a column of topic
// buttons; Return goes back to the main screen and deletes the section.
#pragma once
#include <windows.h>

#include "toolkit/image_button.h"
#include "toolkit/screen_window.h"

enum class Section : int { Traditions, Modern, Equipment, Technology, Interior, Landscapes };
inline constexpr int kSectionCount = 6;

// The names, places and scenarios of each section are the content manifest's
// (base/content_manifest.h), in the order of this enumeration.

// The section record in use, or null: set when a section is built, cleared
// by its Return. A program that ends on a section screen keeps it here until
// the process ends, as it keeps the main screen's.
extern ScreenWindow *ShownSectionScreen;

// Builds a section screen on the screen window: back buffer, procedure
// installed, six bar buttons and the topics, all active, back movie started.
// The caller has allocated screen and posts WM_PAINT afterwards.
void BuildSectionScreen(Section section, ScreenWindow *screen, HWND window);

// Back to the main screen: its procedure installed again and WM_PAINT posted.
class MainReturnButton : public ImageButton {
  public:
    void ButtonAction() override;
};

// A section's Return: back to the main screen, then the section record is
// deleted (once the screen's dispatch has returned).
class ReturnButton : public MainReturnButton {
  public:
    void ButtonAction() override;
};
