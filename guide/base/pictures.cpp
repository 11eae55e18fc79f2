/*
 * Loads pictures into GDI bitmaps, copies them to other bitmaps or device contexts, and makes
 * fonts of a fixed size. Full-screen loading paints a new display-compatible bitmap black and then
 * copies the decoded JPEG over it, so the result has one size whatever the file held. The copying
 * helpers work through temporary memory contexts and select the old object back before deleting
 * them, which leaves the caller's bitmaps free to be selected or deleted again.
 */
#include "base/pictures.h"

#include <Jpeg.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

void FillBlack(HBITMAP bitmap, int width, int height) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, old);
    DeleteDC(dc);
}

// Case-insensitive comparison of the last three letters of a name.
bool EndsWith3(const char *name, size_t length, const char *ending) {
    // The name needs at least three characters, or the index would start before it;
    // LoadPictureFile checks the length first. Only the name is lowered, so the ending must be
    // given in lower case.
    for (int i = 0; i < 3; ++i) {
        char c = name[length - 3 + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i]) return false;
    }
    return true;
}

}  // namespace

void CopyScreenPicture(HBITMAP target, HBITMAP picture) {
    HDC to = CreateCompatibleDC(nullptr);
    HDC from = CreateCompatibleDC(nullptr);
    HGDIOBJ oldTo = SelectObject(to, target);
    HGDIOBJ oldFrom = SelectObject(from, picture);
    BitBlt(to, 0, 0, kScreenWidth, kScreenHeight, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
}

HBITMAP LoadScreenPicture(const char *jpegPath) {
    HBITMAP decoded = jpegPath ? Load_JPEG_Picture(jpegPath, nullptr, nullptr) : nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP result = CreateCompatibleBitmap(screen, kScreenWidth, kScreenHeight);
    ReleaseDC(nullptr, screen);
    if (!result) {
        if (decoded) DeleteObject(decoded);
        return nullptr;
    }
    // Whatever the picture does not cover stays black rather than undefined.
    FillBlack(result, kScreenWidth, kScreenHeight);
    if (decoded) {
        CopyScreenPicture(result, decoded);
        DeleteObject(decoded);
    }
    return result;
}

void InitBitmapRect(BitmapRect *rect, LONG left, LONG top, LONG right, LONG bottom, const char *bmpPath) {
    if (!rect) return;
    rect->left = left;
    rect->top = top;
    rect->right = right;
    rect->bottom = bottom;
    rect->bitmap =
        bmpPath ? static_cast<HBITMAP>(LoadImageA(nullptr, bmpPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)) : nullptr;
}

void DrawBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap) {
    if (!dc || !bitmap) return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // With the same map mode in both contexts, width and height mean the same units on each side.
    SetMapMode(memory, GetMapMode(dc));
    BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

HFONT MakeDecipointFont(HDC dc, const char *faceName, int decipoints, int attributes) {
    // The transform and origins are reset so that DPtoLP converts a plain length, not a shifted
    // position; RestoreDC gives the caller's settings back. The map mode stays, so the height
    // comes out in the caller's units.
    int saved = SaveDC(dc);
    SetGraphicsMode(dc, GM_ADVANCED);
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);

    // The screens were laid out at 96 dots per inch; whatever the device
    // reports, the fonts keep that size.
    const double dotsPerInch = 96.0;
    // In tenths of a pixel: 100 decipoints give 133 here, and in MM_TEXT the rounding below makes
    // that 13.
    POINT point{0, static_cast<LONG>(decipoints * dotsPerInch / 72.0)};
    DPtoLP(dc, &point, 1);

    LOGFONTA font{};
    // A negative height asks for character height without internal leading. The absolute value is
    // needed because map modes with y pointing up turn the point negative.
    font.lfHeight = -static_cast<LONG>(std::fabs(static_cast<double>(point.y)) / 10.0 + 0.5);
    font.lfWeight = (attributes & kFontBold) ? 700 : 0;
    font.lfItalic = (attributes & kFontItalic) ? 1 : 0;
    font.lfUnderline = (attributes & kFontUnderline) ? 1 : 0;
    font.lfStrikeOut = (attributes & kFontStrikeOut) ? 1 : 0;
    font.lfCharSet = ANSI_CHARSET;
    if (faceName) std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", faceName);

    HFONT result = CreateFontIndirectA(&font);
    RestoreDC(dc, saved);
    return result;
}

HBITMAP LoadPictureFile(const char *folder, const char *fileName) {
    if (!fileName) return nullptr;
    char path[256];
    const int pathLength = std::snprintf(path, sizeof path, "%s%s", folder ? folder : "", fileName);
    const size_t length = std::strlen(fileName);
    // The dot itself is not tested: "a.jpg" has 5 characters and passes, ".jpg" has 4 and is
    // refused.
    if (length <= 4) return nullptr;
    // A cut path could name another file.
    if (pathLength < 0 || pathLength >= static_cast<int>(sizeof path)) return nullptr;
    if (EndsWith3(fileName, length, "bmp"))
        return static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (EndsWith3(fileName, length, "jpg")) return Load_JPEG_Picture(path, nullptr, nullptr);
    return nullptr;
}
