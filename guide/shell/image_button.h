// Four-state bitmap buttons of the full-screen screens. A button draws itself
// into its window and into its screen's back buffer, so the back buffer always
// holds what the screen shows.
//
// A concrete button is one tiny class that only overrides ButtonAction:
//
//   class OptionsButton : public ImageButton {
//     public:
//       void ButtonAction() override;
//   };
//
// Its screen allocates it, calls Setup, stores it in the screen record and
// sets its state to kButtonNormal once all the screen's buttons exist.
#pragma once
#include <windows.h>

enum : LONG { kButtonInactive = 0, kButtonNormal = 1, kButtonHover = 2, kButtonPressed = 3 };

// Buttons that overlap: the one painted later owns the shared pixels, so a
// button drawn on its own (a hover) leaves them as a repaint of all draws them.
constexpr LONG kMaxOverlaps = 2;
// Adds where `later` covers `mine` to `covered` (while there is room).
void NoteOverlap(const RECT &mine, const RECT &later, RECT (&covered)[kMaxOverlaps], LONG *count);

class ImageButton {
  public:
    LONG state = kButtonInactive;
    LONG left = 0;
    LONG top = 0;
    LONG width = 0;
    LONG height = 0;
    HWND window = nullptr;           // borrowed: the screen window
    HBITMAP backBuffer = nullptr;    // borrowed: the screen's 800 x 600 back buffer
    HBITMAP stateBitmaps[4]{};       // owned: folder + name + ".0.bmp" .. ".3.bmp"
    RECT coveredBy[kMaxOverlaps]{};  // parts of buttons painted after this one
    LONG coveredCount = 0;

    ImageButton() = default;
    virtual ~ImageButton();
    ImageButton(const ImageButton &) = delete;
    ImageButton &operator=(const ImageButton &) = delete;

    // Stores the placement and loads the four state pictures; leaves the
    // button inactive. folder ends with a backslash.
    void Setup(HWND window, HBITMAP backBuffer, const char *folder, const char *name, int left, int top, int width,
               int height);

    // Draws the picture of the current state into the back buffer and the window.
    virtual void Draw();
    // Leaves the part `later` (painted after this button) shares with it to that button.
    void LeaveOverlapTo(const ImageButton &later);
    // Runs when a click completes: pressed and released inside the button.
    virtual void ButtonAction() = 0;

    // WM_PAINT, WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP as forwarded by
    // the screen; returns 1.
    int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Client coordinates read as unsigned 16-bit words, so points left of or
    // above the window never hit.
    bool Contains(LPARAM lParam) const;
};

// A button that shows a preview picture in the box at the top right of the
// main screen while hovered. The preview stays after the pointer leaves: the
// back buffer keeps it until another button replaces it.
class PictureButton : public ImageButton {
  public:
    RECT previewRect{556, 12, 776, 177};
    HBITMAP preview = nullptr;  // owned

    ~PictureButton() override;
    // preview = LoadPictureFile(folder, fileName): a BMP or a JPEG file.
    void LoadPreview(const char *folder, const char *fileName);
    void Draw() override;
};

// Copies bitmap (from its top-left corner, width x height) to (x, y) of the
// back buffer and of the window; either may be null.
// Draws the picture into the back buffer and the window, leaving out the
// `excludeCount` rectangles of `exclude`.
void DrawToScreenAndBuffer(HWND window, HBITMAP backBuffer, HBITMAP bitmap, int x, int y, int width, int height,
                           const RECT *exclude = nullptr, LONG excludeCount = 0);
