// The small picture and font helpers shared by every window: full-screen
// pictures, bitmaps placed at a rectangle, tenth-of-a-point fonts and loading
// a picture file by its extension. DibImage and DecodeForDisplay live in
// dib_image.h.
#pragma once
#include <windows.h>

#include "base/dib_image.h"

// The screen area every screen and side window is drawn in, and the size of
// a full-screen picture: 800 x 600, centred on the display.
enum : int { kScreenWidth = 800, kScreenHeight = 600 };

// A bitmap and the rectangle it is drawn at; the owner deletes the bitmap.
struct BitmapRect {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    HBITMAP bitmap = nullptr;  // null when the file failed to load
};

// Attribute bits of MakeDecipointFont.
enum : int { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeOut = 8 };

// A new 800 x 600 display-compatible bitmap holding the top-left 800 x 600
// pixels of a JPEG picture (not dithered). Returned even when the picture
// cannot be decoded, then black. The caller owns it.
HBITMAP LoadScreenPicture(const char *jpegPath);
// Copies the top-left 800 x 600 pixels of picture into target.
void CopyScreenPicture(HBITMAP target, HBITMAP picture);

// Loads a BMP file (may be null: no bitmap) and stores the rectangle.
void InitBitmapRect(BitmapRect *rect, LONG left, LONG top, LONG right, LONG bottom, const char *bmpPath);

// Copies width x height pixels from the bitmap's top-left corner to (x, y).
// A null bitmap draws nothing.
void DrawBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap);

// Draws a BitmapRect at its rectangle.
inline void DrawBitmapRect(HDC dc, const BitmapRect &rect) {
    DrawBitmap(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, rect.bitmap);
}

// A font of the given height in tenths of a point at a fixed 96 dots per
// inch; attributes are kFont* bits. The caller selects and deletes it.
HFONT MakeDecipointFont(HDC dc, const char *faceName, int decipoints, int attributes);

// Loads folder + fileName by the name's last three letters: "bmp" through
// LoadImageA, "jpg" through the JPEG decoder (not dithered); null for any
// other ending, for names of 4 characters or fewer and for missing files.
// The caller owns the bitmap.
HBITMAP LoadPictureFile(const char *folder, const char *fileName);
