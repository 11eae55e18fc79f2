/*
 * Shows a pop-up with two switches and a volume row until it is destroyed. WM_CREATE makes the
 * OptionsState and WM_NCDESTROY deletes it. Mouse movement stores the row under the pointer in
 * hoverRow, and a press acts on that stored row, not on its own coordinates. The switches change
 * the program-wide MusicEnabled and SpeechEnabled, from which PaintOptions draws the check marks.
 * WM_DESTROY posts the WM_QUIT that ends the loop in OpenOptions.
 */
#include "features/options/options_window.h"

#include <cstdio>

#include "base/pictures.h"
#include "base/program_state.h"
#include "toolkit/side_window.h"

namespace {

const char kOptionsClass[] = "Options";
// NewOptionsState reads one file name for each picture slot, so the two lengths must agree.
static_assert(std::size(content::kOptionsPicture) == kOptionsPictureCount);

OptionsState *StateOf(HWND window) { return SideWindowState<OptionsState>(window); }

void DrawPictureAt(HDC dc, const RECT &rect, const OwnedBitmap &picture) {
    DrawBitmap(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, picture.get());
}

void Toggle(std::atomic<BYTE> &flag) {
    // The flag changes before the notice, so that a MusicThread woken from its wait tests the new
    // value.
    flag = flag ? 0 : 1;
    NotifyChange();
}

OptionsState *NewOptionsState(HWND owner) {
    auto *state = new OptionsState;
    state->owner = owner;
    for (int i = 0; i < kOptionsPictureCount; ++i) {
        char path[300];
        std::snprintf(path, sizeof path, "%s%s", content::kOptionsFolder, content::kOptionsPicture[i]);
        state->pictures[i].reset(static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
    }
    return state;
}

void CloseOptions(HWND window, HWND owner) {
    // DestroyWindow handles WM_NCDESTROY before it returns, so the OptionsState is already deleted
    // here; owner therefore comes in as a copy.
    DestroyWindow(window);
    UpdateWindow(owner);
}

void PaintOptions(HWND window, const OptionsState &state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    DrawBitmap(dc, 0, 0, kOptionsWidth, kOptionsHeight, state.pictures[kOptionsWindowPicture].get());
    if (MusicEnabled) DrawPictureAt(dc, kOptionsRects[kOptionsMusicCheck], state.pictures[kOptionsCheckPicture]);
    if (SpeechEnabled) DrawPictureAt(dc, kOptionsRects[kOptionsSpeechCheck], state.pictures[kOptionsCheckPicture]);
    // Rows 2 to 4 index both arrays directly. kOptionsNoRow is 5, one past their end, so it must
    // be ruled out first.
    if (state.hoverRow != kOptionsNoRow)
        DrawPictureAt(dc, kOptionsRects[state.hoverRow], state.pictures[state.hoverRow]);
    EndPaint(window, &paint);
}

void OnOptionsPointer(HWND window, OptionsState &state, LPARAM lParam) {
    const LONG row = OptionsRowAt(lParam);
    // Going from row 2 to row 3, row 2 is only invalidated and loses its highlight at the next
    // WM_PAINT, while row 3 is lit at once below.
    if (row != state.hoverRow && state.hoverRow != kOptionsNoRow)
        InvalidateRect(window, &kOptionsRects[state.hoverRow], TRUE);
    if (row != kOptionsNoRow) {
        WindowDc dc(window);
        DrawPictureAt(dc.get(), kOptionsRects[row], state.pictures[row]);
    }
    // Set last because the test above needs the old row; the WM_PAINT for the invalidated row is
    // handled after this message and sees the new one.
    state.hoverRow = row;
}

// The row is the one the last mouse movement found; the window holds the
// capture, so a click anywhere else is the "no row".
void OnOptionsPress(HWND window, const OptionsState &state) {
    const HWND owner = state.owner;  // the record goes with the window
    switch (state.hoverRow) {
        case kOptionsMusicRow:
            Toggle(MusicEnabled);
            break;
        case kOptionsSpeechRow:
            Toggle(SpeechEnabled);
            break;
        case kOptionsVolumeRow:
            CloseOptions(window, owner);
            WinExec("SndVol32.Exe", SW_SHOW);
            break;
        default:
            CloseOptions(window, owner);
            break;
    }
    // Only the two switches leave a window here, repainted for its changed check mark. After
    // CloseOptions the state is gone, so nothing but the handle may be used.
    if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

LONG OptionsRowAt(LPARAM lParam) {
    // The words are unsigned: under the capture, a point 5 pixels left of the window arrives as
    // 65531, beyond every row, and gives kOptionsNoRow.
    const LONG x = LOWORD(lParam);
    const LONG y = HIWORD(lParam);
    for (LONG row = 0; row < static_cast<LONG>(std::size(content::kOptionsRows)); ++row) {
        const content::Rect &r = content::kOptionsRows[row];
        if (x >= r.left && x < r.Right() && y >= r.top && y < r.Bottom()) return kOptionsMusicRow + row;
    }
    return kOptionsNoRow;
}

void OpenOptions(HWND screenWindow) {
    RegisterSideWindowClass(
        {kOptionsClass, &OptionsProc, 0, ArrowCursor, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))});
    // Without a window nothing would ever end the loop below.
    if (!OpenCapturedPopup(kOptionsClass, content::kOptionsPlace.left, content::kOptionsPlace.top, kOptionsWidth,
                           kOptionsHeight, screenWindow))
        return;
    RunModalLoop();  // until the window's WM_QUIT at its destruction
    ReleaseCapture();
    SetWindowDisabled(screenWindow, false);
}

LRESULT CALLBACK OptionsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    OptionsState *state = StateOf(window);
    switch (message) {
        case WM_CREATE:
            SetSideWindowState(window, NewOptionsState(reinterpret_cast<const CREATESTRUCTA *>(lParam)->hwndParent));
            return 0;
        case WM_NCDESTROY:
            // The pointer is cleared before the record is deleted, so a later message finds null
            // instead of freed memory.
            SetSideWindowState(window, nullptr);
            delete state;
            return DefWindowProcA(window, message, wParam, lParam);
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    // Messages that come before WM_CREATE find no record yet.
    if (!state) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
            PaintOptions(window, *state);
            return 0;
        case WM_MOUSEMOVE:
            OnOptionsPointer(window, *state, lParam);
            return 0;
        case WM_LBUTTONDOWN:
            OnOptionsPress(window, *state);
            return 0;
        case WM_CHAR:
            // The state is deleted inside this call and must not be touched after it.
            if (wParam == 27) DestroyWindow(window);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

void OptionsButton::ButtonAction() { OpenOptions(window); }
