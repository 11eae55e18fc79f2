/*
 * Frees the scenario's frames, hands the current frame's page to the text view and wakes the
 * window thread's waits.
 */
#include "features/slideshow/slide_frame.h"

#include <cstdlib>

void FreeSlideFrame(SlideFrame *frame) {
    if (!frame) return;
    free(frame->soundFile);
    free(frame->pictureFile);
    free(frame->pageLabel);
    delete frame;
}

void FreeSlideFrames(SlidePlayer *player) {
    if (!player) return;
    SlideFrame *frame = player->firstFrame;
    while (frame) {
        SlideFrame *next = frame->next;
        FreeSlideFrame(frame);
        frame = next;
    }
    player->firstFrame = nullptr;
    // Left set, it would make CurrentOrFirst return a freed frame.
    player->currentFrame = nullptr;
    player->frameCount = 0;
}

std::mutex BackBufferLock;
std::mutex TextViewLock;

SlideFrame *CurrentOrFirst(const SlidePlayer *player) {
    // Loaded once, so the pointer tested is the one returned even if the playback thread moves on.
    SlideFrame *frame = player->currentFrame.load();
    return frame ? frame : player->firstFrame;
}

void ApplyFramePage(SlidePlayer *player) {
    const SlideFrame *frame = CurrentOrFirst(player);
    if (frame && frame->pageLabel && player->textView) {
        std::lock_guard<std::mutex> lock(TextViewLock);
        player->textView->pageName = frame->pageLabel;
        player->textView->area = frame->textRect;
    }
    // Set for a frame without a page too, so a wait for the first frame still ends.
    player->reports.shown.store(1);
    SignalPlayer(player);
}

void SignalPlayer(SlidePlayer *player) {
    // Without the lock, a notification could fall between a waiter's check and its sleep and be
    // lost.
    std::lock_guard<std::mutex> lock(player->signalLock);
    player->signal.notify_all();
}
