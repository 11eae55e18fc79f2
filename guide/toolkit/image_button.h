// The guide's bitmap buttons: a rectangle drawn from one picture per state,
// driven by the mouse messages its screen forwards to it, with a virtual
// ButtonAction that runs when a click completes.
//
// StateButton holds what every kind shares: placement, state, the hit test,
// the mouse rules, the state pictures and the overlaps. The kinds differ in
// which pictures they have, where they draw and whether they start inactive:
//
// - ImageButton, on the full-screen screens: four pictures (inactive
//   included), drawn into the window and into the screen's back buffer, so
//   the back buffer always holds what the screen shows; inactive until its
//   screen activates it.
// - SlideButton (features/slideshow/slide_buttons.h), on a show's control bar: no
//   inactive picture, drawn on the window only, never inactive.
//
// A concrete button is one tiny class that only overrides ButtonAction:
//
//   class OptionsButton : public ImageButton {
//     public:
//       void ButtonAction() override;
//   };
//
// Its screen allocates it, calls Setup, stores it in the screen record and
// sets its state to ButtonState::Normal once all the screen's buttons exist.
#pragma once
#include <windows.h>

#include <initializer_list>

#include "base/content_rect.h"
#include "base/gdi_holders.h"

// A button's state. Its picture is the file named by the button's folder and
// name and the state's suffix, ButtonPictureSuffix.
enum class ButtonState : LONG { Inactive, Normal, Hover, Pressed };
constexpr int kButtonStateCount = 4;

// ".0.bmp" inactive, ".1.bmp" normal, ".2.bmp" hover, ".3.bmp" pressed: the
// names of the pictures on the disc.
const char *ButtonPictureSuffix(ButtonState state);

// Buttons that overlap: the one painted later owns the shared pixels, so a
// button drawn on its own (a hover) leaves them as a repaint of all draws them.
constexpr LONG kMaxOverlaps = 2;
// Adds where `later` covers `mine` to `covered` (while there is room).
void NoteOverlap(const RECT &mine, const RECT &later, RECT (&covered)[kMaxOverlaps], LONG *count);

class StateButton {
  public:
    ButtonState state = ButtonState::Inactive;
    LONG left = 0;
    LONG top = 0;
    LONG width = 0;
    LONG height = 0;
    HWND window = nullptr;                        // borrowed: the screen window
    OwnedBitmap stateBitmaps[kButtonStateCount];  // by state; empty where a kind has no picture or the file is missing
    RECT coveredBy[kMaxOverlaps]{};               // parts of buttons painted after this one
    LONG coveredCount = 0;

    StateButton() = default;
    virtual ~StateButton() = default;
    StateButton(const StateButton &) = delete;
    StateButton &operator=(const StateButton &) = delete;

    // Draws the picture of the current state where the kind draws.
    virtual void Draw() = 0;
    // Runs when a click completes: pressed and released inside the button.
    virtual void ButtonAction() = 0;

    // WM_PAINT, WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP as forwarded by
    // the screen; returns 1. An inactive button is drawn but ignores the
    // mouse. A click is a press and a release inside with no move outside in
    // between: moving out while pressed gives normal, coming back only hover.
    // The action may delete the button: nothing of it is touched afterwards.
    int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Client coordinates read as unsigned 16-bit words, so points left of or
    // above the window never hit.
    bool Contains(LPARAM lParam) const;
    // Leaves the part `later` (painted after this button) shares with it to that button.
    void LeaveOverlapTo(const StateButton &later);

  protected:
    // Stores the placement and loads the pictures of `states` from folder +
    // name + suffix (folder ends with a backslash); the other states keep no
    // picture. A name too long for a path loads nothing.
    void Place(HWND window, int left, int top, int width, int height, const char *folder, const char *name,
               std::initializer_list<ButtonState> states);
    // Copies the current state's picture into the window and, when not null,
    // into backBuffer, leaving out the parts of later buttons.
    void DrawState(HBITMAP backBuffer) const;
    // The end of a click, once the state is hover again: draws, then runs the
    // action. A kind may wrap it; after ButtonAction it must not touch the
    // button.
    virtual void CompleteClick();
};

// A button of a full-screen screen: four pictures, folder + name + ".0.bmp"
// .. ".3.bmp", drawn into the back buffer and the window.
class ImageButton : public StateButton {
  public:
    HBITMAP backBuffer = nullptr;  // borrowed: the screen's 800 x 600 back buffer

    // Stores the placement and loads the four state pictures; leaves the
    // button inactive. folder ends with a backslash.
    void Setup(HWND window, HBITMAP backBuffer, const char *folder, const char *name, int left, int top, int width,
               int height);

    // Draws the picture of the current state into the back buffer and the window.
    void Draw() override;
};

// A button that shows a preview picture in the box at the top right of the
// main screen while hovered. The preview stays after the pointer leaves: the
// back buffer keeps it until another button replaces it.
class PictureButton : public ImageButton {
  public:
    RECT previewRect = ToRect(content::kPreviewPlace);
    OwnedBitmap preview;

    // preview = LoadPictureFile(folder, fileName): a BMP or a JPEG file.
    void LoadPreview(const char *folder, const char *fileName);
    void Draw() override;
};

// Copies bitmap (from its top-left corner, width x height) to (x, y) of the
// back buffer and of the window; either may be null. Leaves out the
// `excludeCount` rectangles of `exclude`.
void DrawToScreenAndBuffer(HWND window, HBITMAP backBuffer, HBITMAP bitmap, int x, int y, int width, int height,
                           const RECT *exclude = nullptr, LONG excludeCount = 0);
