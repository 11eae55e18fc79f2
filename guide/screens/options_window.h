// The options pop-up above the Options button: music and speech switches for
// the slide shows, and the row that starts the system's volume control.
#pragma once
#include <windows.h>

#include "shell/image_button.h"

// Rows of the window, also the indexes of their pictures and rectangles.
enum : LONG { kOptionsMusicRow = 2, kOptionsSpeechRow = 3, kOptionsVolumeRow = 4, kOptionsNoRow = 5 };
enum : int { kOptionsWidth = 200, kOptionsHeight = 75 };

// "Options.Bmp", "Check_Box.Bmp", "Music.Bmp", "Speech.Bmp", "Volume.Bmp";
// loaded when the window opens, deleted when it closes.
extern HBITMAP OptionsPictures[5];
extern LONG OptionsHoverRow;
// Music and speech check marks, then the three row highlights.
extern const RECT OptionsRects[5];

// The row under a client point of the window (mouse lParam): the window is
// three 25-pixel bands; anything outside it is kOptionsNoRow.
LONG OptionsRowAt(LPARAM lParam);

// Opens the window over the screen area above the Options button, runs its
// modal loop and returns when it has closed.
void OpenOptions(HWND screenWindow);
LRESULT CALLBACK OptionsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class OptionsButton : public ImageButton {
  public:
    void ButtonAction() override;
};
