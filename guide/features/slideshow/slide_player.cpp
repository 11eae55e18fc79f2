/*
 * Drives a show through shared state: the caller stores flags in requests, calls NotifyChange and
 * waits on reports, which the two threads started here answer through. InitPlayer must run first
 * and StartPlayer second, with Play after it to set the show going. A jump pauses, moves
 * currentFrame, redraws without transition and resumes if playback was on. Drawing goes into the
 * picture area and the back buffer, the latter under BackBufferLock. ReleasePlayer comes last and
 * ends the threads before it frees what they draw with.
 */
#include "features/slideshow/slide_player.h"

#include <cstdio>
#include <cstring>

#include "base/cp1251_literal.h"
#include "base/dib_image.h"
#include "base/program_state.h"
#include "features/hypertext/hyper_text_view.h"
#include "features/slideshow/playback_thread.h"

namespace {

// A negative height asks for character height rather than cell height, so -16 means glyphs of 16
// units without the internal leading. The TRUE after the weight makes the font italic.
HFONT MakePlayerFont(int height, int weight) {
    return CreateFontA(height, 0, 0, 0, weight, TRUE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Times New Roman Cyr");
}

// Frames without a picture compare as an empty name.
const char *PictureOf(const SlideFrame *frame) { return frame->pictureFile ? frame->pictureFile : ""; }
bool SamePicture(const SlideFrame *a, const SlideFrame *b) { return std::strcmp(PictureOf(a), PictureOf(b)) == 0; }

// Moves currentFrame to target under the navigation protocol: playback paused
// around the move, the frame put up directly, the page counter redrawn.
template <typename Move>
void Navigate(SlidePlayer *player, Move move) {
    // Read before Pause, which clears the flag; read afterwards it would be 0 and no jump would
    // resume playback.
    const BYTE wasPlaying = player->requests.playing.load();
    Pause(player);
    // A null target means there is nowhere to go, or no frames. The frame then stays as it is, but
    // the counter is still redrawn and playback still resumes.
    if (SlideFrame *target = move(CurrentOrFirst(player))) {
        player->currentFrame.store(target);
        ShowFrameDirect(player);
        if (player->textView) {
            std::lock_guard<std::mutex> lock(TextViewLock);
            PaintHyperText(player->textView);
        }
    }
    // Pause has already drawn the counter, but for the frame before the move; this call puts the
    // new number up.
    DrawPageCounter(player);
    if (wasPlaying) Play(player);
}

}  // namespace

void InitPlayer(SlidePlayer *player) {
    player->textColor = RGB(255, 255, 255);
    player->pageFont = MakePlayerFont(-16, FW_NORMAL);
    player->titleFont = CreateFontA(-20, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial Cyr");
    player->textView = InitHyperTextView(new HyperTextView, nullptr);
}

void StartPlayer(SlidePlayer *player, HWND window, LONG x, LONG y, LONG width, LONG height, LONG textX, LONG textY,
                 LONG textWidth, LONG textHeight) {
    // The screen's device context sets the bitmap's colour format. A bitmap compatible with a
    // fresh memory context would be monochrome.
    HDC screen = GetDC(nullptr);
    player->pictureArea = CreateCompatibleBitmap(screen, width, height);
    if (player->pictureArea) {
        // Black until the first frame's picture replaces it: the first
        // transition shows it as the old picture.
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ saved = SelectObject(dc, player->pictureArea);
        PatBlt(dc, 0, 0, width, height, BLACKNESS);
        // A bitmap can be selected into only one device context at a time, so it is taken out here
        // before other code selects it into its own.
        SelectObject(dc, saved);
        DeleteDC(dc);
    }
    ReleaseDC(nullptr, screen);
    if (!player->pictureArea) return;

    // The window, the area and the text view are filled in before the threads are created, because
    // both threads receive this player and may read it at once.
    player->window = window;
    player->areaX = x;
    player->areaY = y;
    player->areaWidth = width;
    player->areaHeight = height;
    if (player->textView) {
        player->textView->window = window;
        player->textView->owner = window;
        player->textView->area = TextArea{textX, textY, textWidth, textHeight};
    }
    // The threads start with playing at 0; the show moves only once Play is called.
    player->requests.playing.store(0);

    // Set before the thread exists, since the thread clears it as its last act. Set afterwards, it
    // could overwrite the 0 of a thread that ended quickly, and StopThreads would then wait for
    // ever. If creation fails, the flag is taken back so that Pause and StopThreads do not wait
    // for a thread that never ran.
    player->reports.playbackRunning.store(1);
    player->playbackThread = CreateThread(nullptr, 0, &PlaybackThread, player, 0, nullptr);
    if (!player->playbackThread) player->reports.playbackRunning.store(0);
    player->reports.musicRunning.store(1);
    player->musicThread = CreateThread(nullptr, 0, &MusicThread, player, 0, nullptr);
    if (!player->musicThread) player->reports.musicRunning.store(0);
    DrawTitle(player);
}

void Play(SlidePlayer *player) {
    // Both flags are stored before NotifyChange, so a thread woken by it finds the new values.
    player->requests.playing.store(1);
    player->requests.indicatorArmed.store(1);
    NotifyChange();
}

void Pause(SlidePlayer *player) {
    player->requests.playing.store(0);
    // Wakes a playback thread asleep in a show without frames, so that it
    // erases the indicator as an idle thread does.
    NotifyChange();
    // The playback thread clears busy and signals; a thread that has ended
    // (or never started) is idle for good.
    WaitPlayer(player, [player] { return !player->reports.busy.load() || !player->reports.playbackRunning.load(); });
    DrawPageCounter(player);
}

// Compares each later frame with its direct predecessor, not with the starting frame. With
// pictures A, A, B, A, the first frame leads to the third, and the third to the fourth, although A
// was shown before. Returns null when the current picture lasts to the end.
SlideFrame *NextPictureFrame(SlideFrame *from) {
    if (!from) return nullptr;
    for (SlideFrame *f = from->next; f; f = f->next)
        if (!SamePicture(f, f->prev)) return f;
    return nullptr;
}

// Works in runs of equal pictures: back to the start of the current run, one step into the run
// before, then back to that run's start. With A, A, B, B and the fourth frame current, it goes to
// the third, the second and lastly the first. Inside the first run it returns null, even from that
// run's second frame.
SlideFrame *PreviousPictureFrame(SlideFrame *from) {
    if (!from) return nullptr;
    SlideFrame *f = from;
    while (f->prev && SamePicture(f->prev, f)) f = f->prev;
    if (!f->prev) return nullptr;
    f = f->prev;
    while (f->prev && SamePicture(f->prev, f)) f = f->prev;
    return f;
}

void GoFirst(SlidePlayer *player) {
    // CurrentOrFirst may give null in a show without frames; the lambda passes the null on, and
    // Navigate then leaves the frame alone.
    Navigate(player, [](SlideFrame *f) {
        while (f && f->prev) f = f->prev;
        return f;
    });
}

void GoLast(SlidePlayer *player) {
    Navigate(player, [](SlideFrame *f) {
        while (f && f->next) f = f->next;
        return f;
    });
}

void NextPicture(SlidePlayer *player) { Navigate(player, &NextPictureFrame); }
void PreviousPicture(SlidePlayer *player) { Navigate(player, &PreviousPictureFrame); }

// Decodes only when the frame names a picture other than the one in pictureName; a frame without a
// picture leaves the old one standing. The page and the repaint follow in either case. Navigate
// pauses first, so the playback thread is idle while the picture area is written.
void ShowFrameDirect(SlidePlayer *player) {
    SlideFrame *frame = CurrentOrFirst(player);
    if (frame && frame->pictureFile && std::strcmp(frame->pictureFile, player->pictureName) != 0 &&
        player->pictureArea) {
        const LONG w = player->areaWidth, h = player->areaHeight;
        DibImage decoded;
        const bool ok = DecodeForDisplay(&decoded, frame->pictureFile) && decoded.Bitmap();
        // The name is recorded even when decoding failed, so the black area counts as this picture
        // and the next call for the same file does not decode it again.
        lstrcpynA(player->pictureName, frame->pictureFile, kPlayerTextSize);

        HDC screen = GetDC(nullptr);
        HDC source = CreateCompatibleDC(screen);
        HDC target = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        HGDIOBJ sourceSaved = ok ? SelectObject(source, decoded.Bitmap()) : nullptr;
        HGDIOBJ targetSaved = SelectObject(target, player->pictureArea);
        // An undecodable picture shows black, as a transition to it does.
        if (ok)
            BitBlt(target, 0, 0, w, h, source, 0, 0, SRCCOPY);
        else
            PatBlt(target, 0, 0, w, h, BLACKNESS);
        // The picture area leaves the context before the back buffer enters it, and targetSaved is
        // then reused for the second selection.
        SelectObject(target, targetSaved);
        // The back buffer holds the whole window, so the picture goes in at areaX, areaY, whereas
        // the picture area starts at 0, 0. The lock keeps other users of the buffer out during the
        // copy.
        if (player->backBuffer) {
            std::lock_guard<std::mutex> lock(BackBufferLock);
            targetSaved = SelectObject(target, player->backBuffer);
            if (ok)
                BitBlt(target, player->areaX, player->areaY, w, h, source, 0, 0, SRCCOPY);
            else
                PatBlt(target, player->areaX, player->areaY, w, h, BLACKNESS);
            SelectObject(target, targetSaved);
        }
        // The decoded bitmap is deselected while decoded is still in scope, so it is in no device
        // context when that object goes away.
        if (sourceSaved) SelectObject(source, sourceSaved);
        DeleteDC(target);
        DeleteDC(source);
    }
    ApplyFramePage(player);
    InvalidateRect(player->window, nullptr, TRUE);
    PostMessageA(player->window, WM_PAINT, 0, 0);
}

void DrawPageCounter(SlidePlayer *player) {
    const SlideFrame *frame = CurrentOrFirst(player);
    if (!frame) return;
    char text[64];
    // The index counts from 0, so index 0 of 12 frames reads as page 1 of 12. The trailing spaces,
    // painted with the black background, cover the end of a longer counter drawn before, as when
    // page 10 gives way to page 9.
    std::snprintf(text, sizeof text, "Страница %ld из %ld    "_cp1251, long(frame->index + 1),
                  long(player->frameCount));
    const int length = int(std::strlen(text));
    // Works on whichever device context it is handed and puts the old font back, so pageFont is
    // selected nowhere when ReleasePlayer deletes it.
    auto draw = [&](HDC dc) {
        HGDIOBJ savedFont = SelectObject(dc, player->pageFont);
        SetTextColor(dc, RGB(0, 200, 0));
        SetBkColor(dc, RGB(0, 0, 0));
        TextOutA(dc, 45, 540, text, length);
        SelectObject(dc, savedFont);
    };
    DrawBufferThenWindow(player, draw);
}

void DrawTitle(SlidePlayer *player) {
    if (!player->backBuffer) return;
    std::lock_guard<std::mutex> lock(BackBufferLock);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ savedBitmap = SelectObject(dc, player->backBuffer);
    HGDIOBJ savedFont = SelectObject(dc, player->titleFont);
    SetTextColor(dc, RGB(240, 240, 240));
    SetBkMode(dc, TRANSPARENT);
    // Right-aligned against x = 790 within the top 23 rows. Nothing goes to the window here; the
    // title shows when the back buffer is next copied there.
    RECT rect{300, 0, 790, 23};
    DrawTextA(dc, player->titleText, -1, &rect, DT_RIGHT);
    SelectObject(dc, savedFont);
    SelectObject(dc, savedBitmap);
    DeleteDC(dc);
}

void StopThreads(SlidePlayer *player) {
    player->requests.stop.store(1);
    NotifyChange();
    WaitPlayer(player,
               [player] { return !player->reports.playbackRunning.load() && !player->reports.musicRunning.load(); });
    // Each thread has cleared its report as its last act; joining makes sure
    // it has left the player before the player goes away.
    for (HANDLE *thread : {&player->playbackThread, &player->musicThread}) {
        if (!*thread) continue;
        // A cleared report says only that the thread is about to return; the handle is signalled
        // once it has really ended. The handle is then closed and nulled, which lets EndPlayback
        // and a later ReleasePlayer both come through here.
        WaitForSingleObject(*thread, INFINITE);
        CloseHandle(*thread);
        *thread = nullptr;
    }
}

void EndPlayback(SlidePlayer *player) {
    // The stop request comes first, so that a frame cut short by the pause
    // opens no speech and the music thread opens nothing more.
    player->requests.stop.store(1);
    NotifyChange();
    Pause(player);
    StopThreads(player);
}

void ReleasePlayer(SlidePlayer *player) {
    // Must come first: the threads use the frames, the text view and the bitmaps freed below.
    StopThreads(player);
    FreeSlideFrames(player);
    if (player->textView) {
        ReleaseHyperTextView(player->textView);
        delete player->textView;
        player->textView = nullptr;
    }
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(player->pictureArea), static_cast<HGDIOBJ>(player->backBuffer),
                           static_cast<HGDIOBJ>(player->pageFont), static_cast<HGDIOBJ>(player->titleFont)})
        if (object) DeleteObject(object);
    // Nulled after deletion, so that drawing code which tests these handles skips them and a
    // second release does not delete them twice.
    player->pictureArea = nullptr;
    player->backBuffer = nullptr;
    player->pageFont = nullptr;
    player->titleFont = nullptr;
}
