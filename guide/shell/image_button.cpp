/*
 * Loads the pictures of four-state bitmap buttons, paints them, and turns forwarded mouse messages
 * into state changes and a click action. Setup must run first, because it supplies the window, the
 * back buffer and the pictures; it leaves the button inactive, so mouse messages do nothing until
 * the state is raised. Every visible state change goes through the virtual Draw, and drawing ends
 * in DrawToScreenAndBuffer, which copies the same pixels to both targets.
 */
#include "shell/image_button.h"

#include <cstdio>

#include "shell/pictures.h"

// Rectangles that only touch have an empty intersection, so they use up no slot. With mine from x
// 0 to 100 and later from 80 to 180 on the same rows, the strip from 80 to 100 is recorded.
void NoteOverlap(const RECT &mine, const RECT &later, RECT (&covered)[kMaxOverlaps], LONG *count) {
    RECT shared;
    if (*count < kMaxOverlaps && IntersectRect(&shared, &mine, &later)) covered[(*count)++] = shared;
}

void DrawToScreenAndBuffer(HWND window, HBITMAP backBuffer, HBITMAP bitmap, int x, int y, int width, int height,
                           const RECT *exclude, LONG excludeCount) {
    // A missing picture leaves its place as it was.
    if (!bitmap) return;
    // Window and back buffer share one coordinate system, so the same rectangles clip both copies.
    const auto leaveOut = [&](HDC dc) {
        for (LONG i = 0; i < excludeCount; ++i)
            ExcludeClipRect(dc, exclude[i].left, exclude[i].top, exclude[i].right, exclude[i].bottom);
    };
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSource = SelectObject(source, bitmap);
    if (backBuffer) {
        HDC buffer = CreateCompatibleDC(nullptr);
        HGDIOBJ oldBuffer = SelectObject(buffer, backBuffer);
        leaveOut(buffer);
        BitBlt(buffer, x, y, width, height, source, 0, 0, SRCCOPY);
        // The back buffer must leave this context before the context is deleted, since a bitmap
        // can be selected into only one at a time.
        SelectObject(buffer, oldBuffer);
        DeleteDC(buffer);
    }
    if (window) {
        HDC dc = GetDC(window);
        leaveOut(dc);
        BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
    }
    SelectObject(source, oldSource);
    DeleteDC(source);
}

ImageButton::~ImageButton() {
    for (HBITMAP &bitmap : stateBitmaps)
        if (bitmap) DeleteObject(bitmap);
}

void ImageButton::Setup(HWND w, HBITMAP buffer, const char *folder, const char *name, int x, int y, int cx, int cy) {
    window = w;
    backBuffer = buffer;
    left = x;
    top = y;
    width = cx;
    height = cy;
    // The file number equals the state value, so Draw can index the array by state. A repeated
    // Setup frees each old picture before its slot is overwritten.
    for (int i = 0; i < 4; ++i) {
        if (stateBitmaps[i]) DeleteObject(stateBitmaps[i]);
        char path[300];
        const int length = std::snprintf(path, sizeof path, "%s%s.%d.bmp", folder ? folder : "", name ? name : "", i);
        // A cut path could name another file: a name that does not fit loads nothing.
        stateBitmaps[i] = length >= 0 && length < static_cast<int>(sizeof path)
                              ? static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))
                              : nullptr;
    }
    state = kButtonInactive;
}

void ImageButton::Draw() {
    // The state is a public field used as an array index, so a value outside 0 to 3 draws nothing.
    if (state < kButtonInactive || state > kButtonPressed) return;
    DrawToScreenAndBuffer(window, backBuffer, stateBitmaps[state], left, top, width, height, coveredBy, coveredCount);
}

void ImageButton::LeaveOverlapTo(const ImageButton &later) {
    NoteOverlap(RECT{left, top, left + width, top + height},
                RECT{later.left, later.top, later.left + later.width, later.top + later.height}, coveredBy,
                &coveredCount);
}

// The right and bottom edges are exclusive: left 10 and width 20 hit x from 10 to 29.
bool ImageButton::Contains(LPARAM lParam) const {
    const LONG x = LOWORD(lParam);
    const LONG y = HIWORD(lParam);
    return x >= left && x < left + width && y >= top && y < top + height;
}

int ImageButton::HandleMessage(UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Draw();
            break;
        case WM_MOUSEMOVE: {
            if (state == kButtonInactive) break;
            // A pressed button stays pressed while the pointer moves inside it. Leaving drops it
            // to normal, so coming back and releasing there is no click.
            const LONG next =
                Contains(lParam) ? (state == kButtonPressed ? kButtonPressed : kButtonHover) : kButtonNormal;
            if (next != state) {
                state = next;
                Draw();
            }
            break;
        }
        case WM_LBUTTONDOWN:
            if (state == kButtonInactive || !Contains(lParam)) break;
            state = kButtonPressed;
            Draw();
            break;
        case WM_LBUTTONUP:
            if (state != kButtonPressed || !Contains(lParam)) break;
            // The hover picture is drawn before the action, so a slow action does not leave the
            // button looking pressed.
            state = kButtonHover;
            Draw();
            ButtonAction();
            break;
        default:
            break;
    }
    return 1;
}

PictureButton::~PictureButton() {
    if (preview) DeleteObject(preview);
}

void PictureButton::LoadPreview(const char *folder, const char *fileName) {
    if (preview) DeleteObject(preview);
    preview = LoadPictureFile(folder, fileName);
}

// The preview follows the button's own picture and is skipped when none is loaded.
void PictureButton::Draw() {
    ImageButton::Draw();
    if (state != kButtonHover) return;
    DrawToScreenAndBuffer(window, backBuffer, preview, previewRect.left, previewRect.top,
                          previewRect.right - previewRect.left, previewRect.bottom - previewRect.top);
}
