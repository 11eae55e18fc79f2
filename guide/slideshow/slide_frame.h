// One frame of a slide show's scenario, and the player record that holds the
// scenario with the playback state.
#pragma once
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "hypertext/hyper_text_document.h"

enum TransitionEffect {
    NoEffect = 0,
    FallingLines = 1,
    SideLinesIn = 2,
    VerticalCollapse = 3,
    VerticalExplode = 4,
    RandomBlocks = 5,
    RectIrisIn = 6,
    RadialIrisIn = 7,
    PushLeft = 8,
    PushRight = 9,
};

// Display time of a frame whose block has no duration item: the frame moves
// on as soon as its transition and page are in place.
constexpr LONG kDefaultFrameDuration = 0;

struct SlideFrame {
    SlideFrame *next = nullptr;
    SlideFrame *prev = nullptr;
    char *soundFile = nullptr;    // owned (malloc) or null
    char *pictureFile = nullptr;  // owned (malloc) or null
    LONG effect = NoEffect;
    char *pageLabel = nullptr;              // owned (malloc) or null
    LONG duration = kDefaultFrameDuration;  // seconds
    TextArea textRect;                      // set whenever pageLabel is
    LONG index = 0;                         // position in the scenario, from 0
};

// Frames with their strings.
void FreeSlideFrame(SlideFrame *frame);
// Frees the player's whole frame list and resets firstFrame, currentFrame and frameCount.
void FreeSlideFrames(struct SlidePlayer *player);

constexpr int kPlayerTextSize = 256;

// Fields shared between the window thread and the playback and music threads
// are atomic so that each side sees the other's writes.
struct SlidePlayer {
    SlideFrame *firstFrame = nullptr;  // owned
    std::atomic<SlideFrame *> currentFrame{nullptr};
    LONG frameCount = 0;
    HyperTextView *textView = nullptr;  // owned
    char titleText[kPlayerTextSize] = {};
    std::atomic<BYTE> busy{0};
    HBITMAP pictureArea = nullptr;
    std::atomic<BYTE> shown{0};
    // A slide change (or the play indicator) is being drawn: the back buffer
    // may already hold what the window shows only once it is done.
    std::atomic<BYTE> changing{0};
    COLORREF textColor = RGB(255, 255, 255);
    char pictureName[kPlayerTextSize] = {};
    HWND window = nullptr;
    HFONT pageFont = nullptr;
    HFONT titleFont = nullptr;
    LONG areaX = 0;
    LONG areaY = 0;
    LONG areaWidth = 0;
    LONG areaHeight = 0;
    std::atomic<HANDLE> playbackThread{nullptr};
    std::atomic<HANDLE> musicThread{nullptr};
    std::atomic<BYTE> stopRequest{0};
    std::atomic<BYTE> playing{0};
    std::atomic<BYTE> indicatorArmed{0};
    std::atomic<BYTE> stopSpeechRequest{0};
    HBITMAP backBuffer = nullptr;  // owned, 800 x 600
    char buttonsPath[kPlayerTextSize] = {};
    char musicFile[kPlayerTextSize] = {};
    // The window thread's waits (playback idle, first frame shown, both
    // threads ended) sleep on this condition; the threads notify it under
    // the lock whenever busy drops, shown is set or a thread ends.
    std::mutex signalLock;
    std::condition_variable signal;
};
