/*
 * Asks for a yes or no in a modal pop-up and returns the answer. ShowExitWindow keeps an ExitState
 * on its stack and lends it to the window, so the window procedure and both buttons work on the
 * same record. The procedure passes paint and mouse messages on to the buttons; a click runs
 * ButtonAction, which stores the answer and sets done, and that ends the modal loop.
 */
#include "features/info/exit_window.h"

#include <Jpeg.h>

#include "base/content_manifest.h"
#include "base/cp1251_literal.h"
#include "base/pictures.h"
#include "base/program_state.h"
#include "toolkit/side_window.h"

namespace {

enum : int { kExitWidth = content::kExitWidth, kExitHeight = content::kExitHeight };
const char kExitClass[] = "ExitClass";

// Either pointer may still be null, because the window can receive messages from its creation on,
// before ShowExitWindow has made the buttons.
void ForwardToButtons(const ExitState &exit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (exit.no) exit.no->HandleMessage(message, wParam, lParam);
    if (exit.yes) exit.yes->HandleMessage(message, wParam, lParam);
}

}  // namespace

void ExitAnswerButton::ButtonAction() {
    exit_.result = answer_;
    exit_.done = 1;
}

BYTE ShowExitWindow(HWND parent) {
    ExitState exit;
    RegisterSideWindowClass({kExitClass, &ExitWindowProc, CS_BYTEALIGNCLIENT, ArrowCursor});
    HWND window =
        CreateSideWindow(kExitClass, "Ровенгал - выход"_cp1251, WS_POPUP, RECT{0, 0, 390, 184}, parent, &exit);
    // Without a window there is nothing to answer: the loop would never end.
    if (!window) return kExitNo;

    exit.background.reset(Load_JPEG_Picture(content::kExitBackground, nullptr, nullptr));
    exit.no = std::make_unique<ExitNoButton>(exit);
    exit.yes = std::make_unique<ExitYesButton>(exit);
    const auto setup = [&](ImageButton &button, const content::Button &place) {
        const content::Rect &r = place.place;
        button.Setup(window, exit.background.get(), content::kExitFolder, place.name, r.left, r.top, r.width, r.height);
        button.state = ButtonState::Normal;
    };
    setup(*exit.no, content::kExitNoButton);
    setup(*exit.yes, content::kExitYesButton);

    SetWindowDisabled(parent, true);
    const POINT at = CentredOnDisplay(kExitWidth, kExitHeight);
    MoveWindow(window, at.x, at.y, kExitWidth, kExitHeight, TRUE);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    RunModalLoop([&] { return exit.done != 0; });

    // The parent is enabled before the window goes: a disabled window cannot take the focus, and
    // Windows would activate some other window instead.
    SetWindowDisabled(parent, false);
    SetFocus(parent);
    DestroyWindow(window);
    // The picture is freed only after the window, whose WM_PAINT draws from it.
    exit.background.reset();
    // The window took the focus back while it still existed.
    SetFocus(parent);

    const BYTE answer = exit.result;
    exit.yes.reset();
    exit.no.reset();
    return answer;
}

LRESULT CALLBACK ExitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ExitState *exit = BorrowedSideWindowState<ExitState>(window, message, lParam);
    if (!exit) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        // Destruction from elsewhere ends the loop too; result is still kExitNo then, unless a
        // button had set it.
        case WM_DESTROY:
            exit->done = 1;
            return 0;
        case WM_KILLFOCUS:
            // Keys do nothing here, but they must not reach the screen behind.
            SetFocus(window);
            return 0;
        case WM_PAINT: {
            {
                WindowDc dc(window);
                DrawBitmap(dc.get(), 0, 0, kExitWidth, kExitHeight, exit->background.get());
            }
            // The buttons paint after the background, which would otherwise cover them.
            // DefWindowProcA then validates the window; without that WM_PAINT would keep coming.
            ForwardToButtons(*exit, message, wParam, lParam);
            return DefWindowProcA(window, message, wParam, lParam);
        }
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            ForwardToButtons(*exit, message, wParam, lParam);
            return DefWindowProcA(window, message, wParam, lParam);
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
