/*
 * Runs a modal picture window whose pages a second thread changes. RunPresentationWindow holds the
 * PresentationState on its stack, loads every picture before the thread starts, then pumps
 * messages until the window procedure sets done. The thread publishes its page in the atomic
 * shownPage, and both it and WM_PAINT draw through DrawShownPage. The thread must have ended
 * before the window and the state go, because it uses both.
 */
#include "features/info/presentation_window.h"

#include <mmsystem.h>

#include <cstdio>

#include "base/content_rect.h"
#include "base/cp1251_literal.h"
#include "base/dib_image.h"
#include "base/mci_open.h"
#include "base/pictures.h"
#include "base/program_state.h"
#include "toolkit/side_window.h"

namespace {

// Decodes a picture for display and keeps its top-left width x height pixels
// in a display-compatible bitmap; null when the file cannot be decoded.
HBITMAP LoadPresentationPicture(const char *path, int width, int height) {
    DibImage picture(24, 1, 1);
    if (!DecodeForDisplay(&picture, path)) return nullptr;
    // A size of 0 or less takes the decoded picture's own; the pages are loaded this way, the main
    // picture with the size from its look.
    if (width <= 0) width = picture.width;
    if (height <= 0) height = picture.height;
    HBITMAP copy;
    {
        WindowDc screen(nullptr);
        copy = CreateCompatibleBitmap(screen.get(), width, height);
    }
    if (!copy) return nullptr;
    // Locals are destroyed in reverse order, so the two selections end before the device contexts
    // and the decoded picture they refer to.
    MemoryDc to(nullptr), from(nullptr);
    SelectedObject into(to.get(), copy), out(from.get(), picture.Bitmap());
    BitBlt(to.get(), 0, 0, width, height, from.get(), 0, 0, SRCCOPY);
    return copy;
}

void LoadPictures(PresentationState &state) {
    const PresentationLook &look = *state.look;
    char path[300];
    std::snprintf(path, sizeof path, "%s%s", look.files->folder, look.files->mainPicture);
    state.mainPicture.reset(LoadPresentationPicture(path, look.mainWidth, look.mainHeight));
    // Pages sit at their own number, so slot 0 stays empty, and a count above 6 is cut to what the
    // array holds. A page that fails to load leaves a null that the drawing code skips.
    for (int n = 1; n <= look.files->pageCount && n <= kMaxPresentationPages; ++n) {
        state.pages[n].reset(LoadPresentationPicture(content::PresentationPage(*look.files, n).c_str(), 0, 0));
    }
}

void StartMovie(HWND window) {
    // The film plays in a child of this window, so the window must exist first. If the open is not
    // sent or fails, the later commands find no device named Torvi and return errors that nobody
    // reads; the window then runs without the film.
    char command[256];
    if (FormatMciOpen(command, sizeof command, content::kCompanyMovie, "alias Torvi style child parent %ld",
                      static_cast<long>(reinterpret_cast<LONG_PTR>(window))))
        mciSendStringA(command, nullptr, 0, nullptr);
    const content::Rect &at = content::kCompanyMovieWindow;
    char put[96];
    std::snprintf(put, sizeof put, "put Torvi window at %d %d %d %d", at.left, at.top, at.width, at.height);
    mciSendStringA(put, nullptr, 0, nullptr);
    mciSendStringA("play Torvi repeat", nullptr, 0, nullptr);
}

void StopMovie() {
    mciSendStringA("stop Torvi", nullptr, 0, nullptr);
    mciSendStringA("close Torvi", nullptr, 0, nullptr);
}

DWORD WINAPI PresentationAnimation(LPVOID state) {
    AnimatePages(*static_cast<PresentationState *>(state));
    return 0;
}

// Draws through a device context of its own and lets the default handling
// validate the area afterwards.
void PaintPresentation(HWND window, const PresentationState &state) {
    const PresentationLook &look = *state.look;
    WindowDc dc(window);
    DrawBitmap(dc.get(), look.mainAt.x, look.mainAt.y, look.mainWidth, look.mainHeight, state.mainPicture.get());
    for (int i = 0; i < look.frameCount; ++i)
        FillRect(dc.get(), &look.frame[i], static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The page comes last because it lies over the main picture, which would otherwise cover it at
    // every repaint.
    DrawShownPage(dc.get(), state);
}

}  // namespace

void DrawShownPage(HDC dc, const PresentationState &state) {
    const int page = state.shownPage.load();
    // Page 0, before the first turn, draws nothing and leaves the main picture uncovered.
    if (page < 1 || page > state.look->files->pageCount || page > kMaxPresentationPages || !state.pages[page]) return;
    const RECT r = ToRect(state.look->files->pages);
    MemoryDc memory(dc);
    SelectedObject shown(memory.get(), state.pages[page].get());
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory.get(), 0, 0, SRCCOPY);
}

void AnimatePages(PresentationState &state) {
    SYSTEMTIME now;
    GetSystemTime(&now);
    // The turner starts its interval now and gives page 2 first, so nothing is drawn for 10
    // seconds and page 1 follows the last page.
    PageTurner turner(state.look->files->pageCount, now);
    while (!state.stopAnimation.load()) {
        GetSystemTime(&now);
        const int page = turner.Turn(now);
        if (page == 0) {
            Sleep(100);
            continue;
        }
        // A missing page still uses up its turn: if page 3 did not load, page 2 stays for about 20
        // seconds until page 4 is due.
        if (page <= kMaxPresentationPages && state.pages[page]) {
            // Stored before drawing, since DrawShownPage reads the number from here, as does any
            // WM_PAINT that comes meanwhile.
            state.shownPage = page;
            WindowDc dc(state.window);
            DrawShownPage(dc.get(), state);
        }
    }
}

void RunPresentationWindow(const PresentationLook &look, HWND parent) {
    PresentationState state;
    state.look = &look;

    RegisterSideWindowClass({look.className, &PresentationWindowProc, CS_BYTEALIGNCLIENT, ArrowCursor});
    HWND window =
        CreateSideWindow(look.className, "Об Ровенгал"_cp1251, WS_POPUP, RECT{0, 0, 800, 600}, parent, &state);
    // Without a window nothing could ever close the loop below.
    if (!window) return;
    state.window = window;
    LoadPictures(state);

    SetWindowDisabled(parent, true);
    const POINT at = OnScreenArea(0, 0);
    MoveWindow(window, at.x, at.y, 800, 600, TRUE);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    if (look.companyMovie) StartMovie(window);

    HANDLE thread = CreateThread(nullptr, 0, &PresentationAnimation, &state, 0, nullptr);
    RunModalLoop([&] { return state.done != 0; });

    // The thread tests the request at every 100 ms check and holds no
    // device context between them.
    state.stopAnimation = true;
    // If the thread could not be created, the window still opens and closes, only without page
    // changes.
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    // The film is closed while the window that is its parent still exists.
    if (look.companyMovie) StopMovie();

    state.done = 1;  // from here on the window lets the focus go
    SetWindowDisabled(parent, false);
    SetFocus(parent);
    DestroyWindow(window);
}

LRESULT CALLBACK PresentationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PresentationState *state = BorrowedSideWindowState<PresentationState>(window, message, lParam);
    if (!state) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        case WM_KILLFOCUS:
            // Until done is set the window takes the focus back, so that typed characters keep
            // coming here to close it.
            if (!state->done) SetFocus(window);
            return 0;
        case WM_LBUTTONUP:
            if (!state->look->closesOnButtonUp) break;
            state->done = 1;
            return 0;
        case WM_DESTROY:
        case WM_CHAR:
        case WM_LBUTTONDOWN:
            state->done = 1;
            return 0;
        case WM_PAINT:
            PaintPresentation(window, *state);
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
