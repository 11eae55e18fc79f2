// The options pop-up above the Options button: music and speech switches for
// the slide shows, and the row that starts the system's volume control.
#pragma once
#include <windows.h>

#include "base/content_rect.h"
#include "base/gdi_holders.h"
#include "toolkit/image_button.h"

// Rows of the window, also the indexes of their pictures and rectangles.
enum : LONG { kOptionsMusicRow = 2, kOptionsSpeechRow = 3, kOptionsVolumeRow = 4, kOptionsNoRow = 5 };
// The other pictures and rectangles: the whole window and the check marks.
enum : int { kOptionsWindowPicture = 0, kOptionsCheckPicture = 1, kOptionsMusicCheck = 0, kOptionsSpeechCheck = 1 };
enum : int {
    kOptionsWidth = content::kOptionsPlace.width,
    kOptionsHeight = content::kOptionsPlace.height,
    kOptionsPictureCount = 5
};

// Music and speech check marks, then the three row highlights.
inline constexpr RECT kOptionsRects[kOptionsPictureCount] = {
    ToRect(content::kOptionsPlaces[0]), ToRect(content::kOptionsPlaces[1]), ToRect(content::kOptionsPlaces[2]),
    ToRect(content::kOptionsPlaces[3]), ToRect(content::kOptionsPlaces[4]),
};

// The window's record: made at WM_CREATE, kept in its user data, freed at
// WM_NCDESTROY with its pictures.
struct OptionsState {
    // The window's, the check mark's and the three rows' lit pictures.
    OwnedBitmap pictures[kOptionsPictureCount];
    LONG hoverRow = kOptionsNoRow;  // the row the last mouse movement found
    HWND owner = nullptr;           // the screen window, updated when the window closes
};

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
