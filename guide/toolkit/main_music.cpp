#include <mmsystem.h>

#include <cstring>

#include "base/content_manifest.h"
#include "base/mci_open.h"
#include "base/program_state.h"
#include "toolkit/media.h"
#include "toolkit/screen_window.h"

DWORD WINAPI MusicThreadMain(LPVOID mainScreen) {
    auto *screen = static_cast<MainScreenWindow *>(mainScreen);
    while (!screen->musicQuit) {
        if (!screen->musicWanted) {
            WaitForChange([screen] { return screen->musicWanted || screen->musicQuit; });
            continue;
        }
        // Claim the device before looking at the request once more: a stop
        // that cleared the request meanwhile either sees musicPlaying or is
        // seen here, so the alias is never opened behind its back.
        screen->musicPlaying = 1;
        if (!screen->musicWanted) {
            screen->musicPlaying = 0;
            NotifyChange();
            continue;
        }
        char open[128];
        if (FormatMciOpen(open, sizeof open, content::kMainMusic, "alias Music"))
            mciSendStringA(open, nullptr, 0, nullptr);
        mciSendStringA("play Music", nullptr, 0, nullptr);
        // A missing file fails every query: the first one comes after a
        // pause, so that the retries do not occupy a processor.
        Sleep(10);
        char mode[256];
        for (;;) {
            // Between two looks the thread sleeps until the device's mode or
            // the wish for music may have changed: the tune restarts as soon
            // as it ends, and a stop is seen at once.
            const unsigned seen = ChangeCount();
            mode[0] = 0;
            if (mciSendStringA("status Music mode", mode, sizeof mode, nullptr) != 0) break;
            if (std::strncmp(mode, "stopped", 7) == 0) break;
            if (!screen->musicWanted) break;
            WaitForChange([&seen] { return ChangeCount() != seen; });
        }
        mciSendStringA("close Music", nullptr, 0, nullptr);
        screen->musicPlaying = 0;
        NotifyChange();
    }
    return 0;
}

void StartMusicThread(MainScreenWindow *screen) {
    screen->musicQuit = 0;
    screen->musicThread = CreateThread(nullptr, 0, &MusicThreadMain, screen, 0, nullptr);
}

void EndMusicThread(MainScreenWindow *screen) {
    if (!screen || !screen->musicThread) return;
    screen->musicWanted = 0;
    screen->musicQuit = 1;
    NotifyChange();
    WaitForSingleObject(screen->musicThread, INFINITE);
    CloseHandle(screen->musicThread);
    screen->musicThread = nullptr;
}

void LetMusicThreadEnd() {
    if (!CurrentMainScreen) return;
    CurrentMainScreen->musicWanted = 0;
    CurrentMainScreen->musicQuit = 1;
    NotifyChange();
}

void StartMainMusic() {
    if (!CurrentMainScreen) return;
    CurrentMainScreen->musicWanted = 1;
    NotifyChange();
}

void StopMainMusic() {
    MainScreenWindow *screen = CurrentMainScreen;
    if (!screen) return;
    screen->musicWanted = 0;
    NotifyChange();
    // The thread finishes its current query and closes the device.
    WaitForChange([screen] { return !screen->musicPlaying; });
}
