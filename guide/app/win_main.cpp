// The program's entry point: display check, frame windows, main screen, the
// two intro movies, the main loop and the teardown.
#include <mmsystem.h>
#include <windows.h>

#include "app/frame_windows.h"
#include "app/intro_movie.h"
#include "app/main_screen.h"
#include "base/content_manifest.h"
#include "base/program_state.h"
#include "features/catalogue/catalogue_window.h"
#include "features/glossary/glossary_window.h"
#include "features/hypertext/hyper_text_view.h"
#include "toolkit/media.h"
#include "toolkit/screen_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    AppInstance = instance;
    if (!CheckDisplay()) return 1;
    // The slide shows' text links open the glossary and the catalogue.
    SetLinkHandlers({&OpenGlossaryFromLink, &OpenCatalogueFromLink});

    const FrameWindows frame = CreateFrameWindows();

    // The main screen lives as long as the program; it starts its music
    // thread, which stays idle until the screen is first painted and is
    // joined before this frame goes away.
    MainScreenWindow mainScreen;
    BuildMainScreen(&mainScreen, frame.screen);

    // Each intro ends with a posted WM_PAINT; the second takes the window over
    // before the first one's paint is handled, so the main screen is first
    // painted, and its music started, after the second.
    if (PlayIntro(frame.screen, content::kStartMovie)) PlayIntro(frame.screen, content::kIntroMovie);

    ShowWindow(frame.backdrop, SW_SHOW);
    UpdateWindow(frame.backdrop);

    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }

    // The screens normally destroyed the screen window already; a second
    // destruction fails without effect.
    DestroyWindow(frame.screen);
    DestroyWindow(frame.backdrop);
    mciSendStringA("close Music", nullptr, 0, nullptr);
    EndMusicThread(&mainScreen);
    DeleteScreenButtons(&mainScreen);
    if (mainScreen.backBuffer) DeleteObject(mainScreen.backBuffer);
    mainScreen.backBuffer = nullptr;
    CurrentMainScreen = nullptr;
    return static_cast<int>(message.wParam);
}
