/*
 * Draws rectangular bitmap buttons and turns mouse messages into state changes. Place loads a
 * picture for each listed state, and the current state then picks the one copied to the window
 * and, where there is one, the back buffer. Parts shared with buttons painted later are recorded
 * beforehand and clipped out of the button's own picture; they are computed from the stored
 * rectangles, so both buttons must be placed first. A press and release inside ends in
 * CompleteClick, which runs the action.
 */
#include "toolkit/image_button.h"

#include <cstdio>

#include "base/content_manifest.h"
#include "base/pictures.h"

void NoteOverlap(const RECT &mine, const RECT &later, RECT (&covered)[kMaxOverlaps], LONG *count) {
    RECT shared;
    // IntersectRect returns zero for rectangles that merely touch, so an empty overlap takes no
    // slot. With mine spanning x 0 to 100 and later 80 to 180, the stored part spans 80 to 100.
    if (*count < kMaxOverlaps && IntersectRect(&shared, &mine, &later)) covered[(*count)++] = shared;
}

void DrawToScreenAndBuffer(HWND window, HBITMAP backBuffer, HBITMAP bitmap, int x, int y, int width, int height,
                           const RECT *exclude, LONG excludeCount) {
    // A missing picture leaves its place as it was.
    if (!bitmap) return;
    // The exclusion is set on the destination DC, so it has to come before the BitBlt; the same
    // rectangles serve both targets because both use the same x and y.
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
        // A bitmap can be selected into only one DC at a time, so the back buffer is given back
        // here for the next drawing call.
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

const char *ButtonPictureSuffix(ButtonState state) {
    static_assert(kButtonStateCount == content::kButtonStates);
    const auto index = static_cast<LONG>(state);
    return index >= 0 && index < kButtonStateCount ? content::kButtonSuffix[index] : nullptr;
}

void StateButton::Place(HWND w, int x, int y, int cx, int cy, const char *folder, const char *name,
                        std::initializer_list<ButtonState> states) {
    window = w;
    left = x;
    top = y;
    width = cx;
    height = cy;
    // Emptying every slot first keeps pictures of an earlier placement from surviving in states
    // not listed now.
    for (OwnedBitmap &bitmap : stateBitmaps) bitmap.reset();
    for (const ButtonState s : states) {
        char path[300];
        const int length =
            std::snprintf(path, sizeof path, "%s%s%s", folder ? folder : "", name ? name : "", ButtonPictureSuffix(s));
        // A cut path could name another file: a name that does not fit loads nothing.
        if (length >= 0 && length < static_cast<int>(sizeof path))
            stateBitmaps[static_cast<LONG>(s)].reset(
                static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
    }
}

void StateButton::DrawState(HBITMAP backBuffer) const {
    const auto index = static_cast<LONG>(state);
    if (index < 0 || index >= kButtonStateCount) return;
    DrawToScreenAndBuffer(window, backBuffer, stateBitmaps[index].get(), left, top, width, height, coveredBy,
                          coveredCount);
}

void StateButton::LeaveOverlapTo(const StateButton &later) {
    NoteOverlap(RECT{left, top, left + width, top + height},
                RECT{later.left, later.top, later.left + later.width, later.top + later.height}, coveredBy,
                &coveredCount);
}

bool StateButton::Contains(LPARAM lParam) const {
    const LONG x = LOWORD(lParam);
    const LONG y = HIWORD(lParam);
    // The right and bottom edges lie outside: with left 10 and width 5, x from 10 to 14 hits and
    // 15 does not.
    return x >= left && x < left + width && y >= top && y < top + height;
}

void StateButton::CompleteClick() {
    // Drawing comes first because the action may delete the button, and its members are gone after
    // that.
    Draw();
    ButtonAction();
}

int StateButton::HandleMessage(UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Draw();
            break;
        case WM_MOUSEMOVE: {
            if (state == ButtonState::Inactive) break;
            const ButtonState next = Contains(lParam)
                                         ? (state == ButtonState::Pressed ? ButtonState::Pressed : ButtonState::Hover)
                                         : ButtonState::Normal;
            if (next != state) {
                state = next;
                Draw();
            }
            break;
        }
        case WM_LBUTTONDOWN:
            if (state == ButtonState::Inactive || !Contains(lParam)) break;
            state = ButtonState::Pressed;
            Draw();
            break;
        case WM_LBUTTONUP:
            if (state != ButtonState::Pressed || !Contains(lParam)) break;
            state = ButtonState::Hover;
            CompleteClick();  // may have deleted this button
            break;
        default:
            break;
    }
    return 1;
}

void ImageButton::Setup(HWND w, HBITMAP buffer, const char *folder, const char *name, int x, int y, int cx, int cy) {
    backBuffer = buffer;
    Place(w, x, y, cx, cy, folder, name,
          {ButtonState::Inactive, ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed});
    state = ButtonState::Inactive;
}

void ImageButton::Draw() { DrawState(backBuffer); }

void PictureButton::LoadPreview(const char *folder, const char *fileName) {
    preview.reset(LoadPictureFile(folder, fileName));
}

void PictureButton::Draw() {
    ImageButton::Draw();
    // Normal and Pressed leave the preview box as it is; a completed click is back at hover, so
    // its draw copies the preview again.
    if (state != ButtonState::Hover) return;
    DrawToScreenAndBuffer(window, backBuffer, preview.get(), previewRect.left, previewRect.top,
                          previewRect.right - previewRect.left, previewRect.bottom - previewRect.top);
}
