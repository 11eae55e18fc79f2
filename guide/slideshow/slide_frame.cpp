/*
 * Releases slide frames with their strings, singly or as a player's whole list, which is left
 * empty and can be freed again.
 */
#include "slideshow/slide_frame.h"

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
        // The link is read first, because the frame is gone after the call.
        SlideFrame *next = frame->next;
        FreeSlideFrame(frame);
        frame = next;
    }
    player->firstFrame = nullptr;
    player->currentFrame = nullptr;
    player->frameCount = 0;
}
