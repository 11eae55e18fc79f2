#include "features/slideshow/change_slide.h"

#include <mmsystem.h>

#include <cstdio>
#include <cstring>

#include "base/dib_image.h"
#include "base/mci_open.h"
#include "base/program_state.h"

namespace {

// "open " + a quoted scenario string of at most 1023 bytes + " alias speech".
constexpr size_t kMaxSoundCommand = 1100;

// The frame's picture through its transition into pictureArea and the back
// buffer.
void ShowNewPicture(SlidePlayer *player, const SlideFrame *frame) {
    const char *pictureFile = frame->pictureFile;
    const LONG W = player->areaWidth, H = player->areaHeight;
    DibImage decoded;
    // An undecodable picture leaves the new bitmap black; its name is still
    // taken so that the next frame with it does not try again.
    DecodeForDisplay(&decoded, pictureFile);
    lstrcpynA(player->pictureName, pictureFile, kPlayerTextSize);

    HDC screen = GetDC(nullptr);
    HBITMAP newBitmap = CreateCompatibleBitmap(screen, W, H);
    HDC newDc = CreateCompatibleDC(screen);
    HDC oldDc = CreateCompatibleDC(screen);
    HDC pictureDc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ newSaved = SelectObject(newDc, newBitmap);
    HGDIOBJ oldSaved = SelectObject(oldDc, player->pictureArea);
    HGDIOBJ pictureSaved = decoded.Bitmap() ? SelectObject(pictureDc, decoded.Bitmap()) : nullptr;

    PatBlt(newDc, 0, 0, W, H, BLACKNESS);
    if (decoded.Bitmap()) BitBlt(newDc, 0, 0, W, H, pictureDc, 0, 0, SRCCOPY);

    RunTransition(player, frame->effect, newDc, oldDc);

    SelectObject(oldDc, oldSaved);
    if (player->backBuffer) {
        std::lock_guard<std::mutex> lock(BackBufferLock);
        HGDIOBJ backSaved = SelectObject(oldDc, player->backBuffer);
        if (backSaved) {
            BitBlt(oldDc, player->areaX, player->areaY, W, H, newDc, 0, 0, SRCCOPY);
            SelectObject(oldDc, backSaved);
        }
    }

    if (pictureSaved) SelectObject(pictureDc, pictureSaved);
    SelectObject(newDc, newSaved);
    DeleteDC(pictureDc);
    DeleteDC(oldDc);
    DeleteDC(newDc);
    DeleteObject(newBitmap);
}

}  // namespace

void ChangeSlide(SlidePlayer *player) {
    player->reports.changing.store(1);
    SlideFrame *frame = CurrentOrFirst(player);
    if (frame && frame->pictureFile && std::strcmp(frame->pictureFile, player->pictureName) != 0)
        ShowNewPicture(player, frame);

    // A frame cut short by the window's end opens no speech.
    if (frame && frame->soundFile && !player->requests.stop.load()) {
        mciSendStringA("close speech", nullptr, 0, nullptr);
        if (SpeechEnabled.load()) {
            char command[kMaxSoundCommand];
            if (FormatMciOpen(command, sizeof command, frame->soundFile, "alias speech"))
                mciSendStringA(command, nullptr, 0, nullptr);
            mciSendStringA("play speech", nullptr, 0, nullptr);
        }
    }

    ApplyFramePage(player);
    InvalidateRect(player->window, nullptr, TRUE);
    PostMessageA(player->window, WM_PAINT, 0, 0);
    player->reports.changing.store(0);
}
