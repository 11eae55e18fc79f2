/*
 * Supplies the pictures, layout and window procedure of a full-window presentation with six pages.
 * RunPresentationWindow and AnimatePages do the shared work on CompanyState, and input ends the
 * window by setting companyDone, which the state points to.
 */
#include "info/company_window.h"

#include "shell/pictures.h"

std::atomic<BYTE> companyDone{0};
PresentationState CompanyState;

namespace {

// The 800 x 600 picture fills the whole area, so no black frame is needed. The pages change inside
// a 251 x 116 rectangle at (194, 148).
const PresentationLook kCompanyLook{"TorviClass",
                                    &CompanyWindowProc,
                                    &CompanyAnimation,
                                    "Main_Window\\Torvi\\",
                                    "Torvi.jpg",
                                    800,
                                    600,
                                    "%sTorvi-%ld.jpg",
                                    6,
                                    RECT{194, 148, 445, 264},
                                    true};

}  // namespace

void ShowCompanyWindow(HWND parent) {
    CompanyState.done = &companyDone;
    RunPresentationWindow(kCompanyLook, CompanyState, parent);
}

DWORD WINAPI CompanyAnimation(LPVOID windowHandle) {
    // Reads the handle through a pointer, so the caller's variable must still exist at this
    // moment.
    AnimatePages(*static_cast<const HWND *>(windowHandle), CompanyState);
    return 0;
}

LRESULT CALLBACK CompanyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KILLFOCUS:
            if (!companyDone) SetFocus(window);
            return 0;
        case WM_DESTROY:
        case WM_CHAR:
        case WM_LBUTTONDOWN:
            // Only sets the flag; the window is not destroyed here. Keys that produce no
            // character, such as the arrows, do not get this far.
            companyDone = 1;
            return 0;
        case WM_PAINT: {
            HDC dc = GetDC(window);
            DrawBitmap(dc, 0, 0, 800, 600, CompanyState.mainPicture);
            DrawShownPage(dc, CompanyState);
            ReleaseDC(window, dc);
            // The default procedure validates the window, which drawing through GetDC does not do.
            return DefWindowProcA(window, message, wParam, lParam);
        }
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
