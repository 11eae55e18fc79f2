#include "features/slideshow/playback_thread.h"

#include <mmsystem.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/mci_open.h"
#include "base/program_state.h"
#include "features/slideshow/change_slide.h"
#include "features/slideshow/slide_player.h"
#include "features/slideshow/transition_effects.h"

namespace {

const RECT kIndicatorRect{18, 545, 28, 557};

// Idle: busy cleared, and a Pause waiting for it woken.
void SetIdle(SlidePlayer *player) {
    if (!player->reports.busy.exchange(0)) return;
    SignalPlayer(player);
}

// The frame's wait, measured from the end of its transition; ends early when
// playback stops. Keeps the speech in step with the speech switch meanwhile.
void WaitFrame(SlidePlayer *player, const SlideFrame *frame) {
    SYSTEMTIME start;
    GetSystemTime(&start);
    for (;;) {
        SYSTEMTIME now;
        GetSystemTime(&now);
        if (int64_t(ElapsedMs(now, start)) >= int64_t(frame->duration) * 1000) return;
        // The window's end: not even the speech is played again.
        if (player->requests.stop.load()) return;
        if (!SpeechEnabled.load()) {
            mciSendStringA("stop speech", nullptr, 0, nullptr);
        } else {
            char mode[200] = {};
            if (mciSendStringA("status speech mode", mode, sizeof mode, nullptr) == 0 &&
                std::strcmp(mode, "stopped") == 0)
                mciSendStringA("play speech", nullptr, 0, nullptr);
        }
        if (!player->requests.playing.load()) return;
        Sleep(10);
    }
}

}  // namespace

void DrawPlayIndicator(SlidePlayer *player) {
    HBRUSH brush = CreateSolidBrush(RGB(0, 200, 0));
    DrawBufferThenWindow(player, [brush](HDC dc) {
        const POINT corners[3] = {{18, 545}, {18, 557}, {28, 551}};
        HGDIOBJ saved = SelectObject(dc, brush);
        Polygon(dc, corners, 3);
        SelectObject(dc, saved);
    });
    DeleteObject(brush);
}

void ErasePlayIndicator(SlidePlayer *player) {
    DrawBufferThenWindow(
        player, [](HDC dc) { FillRect(dc, &kIndicatorRect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); });
}

DWORD WINAPI PlaybackThread(LPVOID argument) {
    auto *player = static_cast<SlidePlayer *>(argument);
    while (!player->requests.stop.load()) {
        if (player->requests.stopSpeech.load()) {
            mciSendStringA("stop speech", nullptr, 0, nullptr);
            player->requests.stopSpeech.store(0);
        }
        if (!player->requests.playing.load()) {
            SetIdle(player);
            if (player->requests.indicatorArmed.load()) {
                player->reports.changing.store(1);
                ErasePlayIndicator(player);
                player->reports.changing.store(0);
            }
            // Paused: nothing to do until a request comes.
            WaitForChange([player] {
                return player->requests.stop.load() || player->requests.stopSpeech.load() ||
                       player->requests.playing.load();
            });
            continue;
        }
        player->reports.busy.store(1);
        // Pause may have cleared playing and seen busy at 0 just before it was
        // set: look again so that the window thread never moves the frame
        // under a running turn.
        if (!player->requests.playing.load()) {
            SetIdle(player);
            continue;
        }
        player->reports.changing.store(1);
        DrawPlayIndicator(player);

        SlideFrame *frame = CurrentOrFirst(player);
        if (!frame) {
            player->reports.changing.store(0);
            SetIdle(player);
            // A show without frames has nothing to play: asleep until a
            // pause, a speech stop or the end is asked for.
            WaitForChange([player] {
                return player->requests.stop.load() || player->requests.stopSpeech.load() ||
                       !player->requests.playing.load();
            });
            continue;
        }
        player->currentFrame.store(frame);
        ChangeSlide(player);
        player->reports.changing.store(1);
        DrawPageCounter(player);
        player->reports.changing.store(0);
        WaitFrame(player, frame);

        if (!frame->next && player->requests.playing.load()) {
            SetIdle(player);
            player->requests.playing.store(0);
        }
        if (player->requests.playing.load()) player->currentFrame.store(frame->next);
    }
    mciSendStringA("close speech", nullptr, 0, nullptr);
    player->reports.busy.store(0);
    player->reports.playbackRunning.store(0);
    SignalPlayer(player);
    return 1;
}

DWORD WINAPI MusicThread(LPVOID argument) {
    auto *player = static_cast<SlidePlayer *>(argument);
    // A show without music has its thread wait for the show's end.
    WaitForChange([player] { return player->musicFile[0] || player->requests.stop.load(); });
    if (!player->musicFile[0]) {
        player->reports.musicRunning.store(0);
        SignalPlayer(player);
        return 0;
    }
    Sleep(10);
    char open[1100];
    // A name no file can have leaves the show without music, as a missing file does.
    FormatMciOpen(open, sizeof open, player->musicFile, "alias Music");
    while (!player->requests.stop.load()) {
        if (!MusicEnabled.load()) {
            WaitForChange([player] { return MusicEnabled.load() || player->requests.stop.load(); });
            continue;
        }
        if (open[0]) mciSendStringA(open, nullptr, 0, nullptr);
        // A stop that came during the open plays nothing.
        if (!player->requests.stop.load()) mciSendStringA("play Music", nullptr, 0, nullptr);
        for (;;) {
            // Between two looks: asleep until the device's mode, the switch
            // or the stop request may have changed.
            const unsigned seen = ChangeCount();
            char mode[256] = {};
            if (mciSendStringA("status Music mode", mode, sizeof mode, nullptr) != 0) break;
            if (!MusicEnabled.load() || std::strncmp(mode, "stopped", 7) == 0 || player->requests.stop.load()) break;
            WaitForChange([&seen] { return ChangeCount() != seen; });
        }
        mciSendStringA("stop Music", nullptr, 0, nullptr);
        mciSendStringA("close Music", nullptr, 0, nullptr);
        // A tune that cannot be played fails at once; without a pause the
        // retries would hold a processor for as long as the show runs.
        Sleep(10);
    }
    player->reports.musicRunning.store(0);
    SignalPlayer(player);
    return 0;
}
