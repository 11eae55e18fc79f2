// One frame of a slide show's scenario, and the player record that holds the
// scenario with the playback state.
#pragma once
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "features/hypertext/hyper_text_document.h"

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

// What the window thread asks of the show's threads. Each writer calls
// NotifyChange after a store so that a thread asleep in WaitForChange looks.
struct PlayerRequests {
    // Walk the frames. Cleared by Pause, the Stop control and a link; the
    // playback thread also clears it when the last frame's time is over.
    std::atomic<BYTE> playing{0};
    // Play has run at least once: the idle playback thread may erase the
    // play indicator.
    std::atomic<BYTE> indicatorArmed{0};
    // Silence the current speech ("stop speech") before anything else.
    std::atomic<BYTE> stopSpeech{0};
    // The window's end: cut the transition short, open no more speech or
    // music, and end both threads.
    std::atomic<BYTE> stop{0};
};

// What the playback and music threads report back. Each change the window
// thread waits for (busy dropping, shown, a thread ending) is followed by
// SignalPlayer.
struct PlayerReports {
    // The playback thread is inside a frame's turn: the window thread may
    // not move currentFrame.
    std::atomic<BYTE> busy{0};
    // A frame's page has been handed to the text view.
    std::atomic<BYTE> shown{0};
    // A slide change (or the play indicator) is being drawn: the back buffer
    // may already hold what the window shows only once it is done.
    std::atomic<BYTE> changing{0};
    // Set by StartPlayer before each thread starts; each thread clears its
    // own as its last act.
    std::atomic<BYTE> playbackRunning{0};
    std::atomic<BYTE> musicRunning{0};
};

// The window thread owns the record. Fields below the frames are set before
// the threads start and only read by them, except as noted.
struct SlidePlayer {
    SlideFrame *firstFrame = nullptr;  // owned
    // Moved by the playback thread during a turn, by the window thread only
    // while reports.busy is 0 (after Pause).
    std::atomic<SlideFrame *> currentFrame{nullptr};
    LONG frameCount = 0;
    HyperTextView *textView = nullptr;  // owned; page and area under TextViewLock
    char titleText[kPlayerTextSize] = {};
    HBITMAP pictureArea = nullptr;  // the picture in place; drawn by whoever shows a frame
    COLORREF textColor = RGB(255, 255, 255);
    char pictureName[kPlayerTextSize] = {};
    HWND window = nullptr;
    HFONT pageFont = nullptr;
    HFONT titleFont = nullptr;
    LONG areaX = 0;
    LONG areaY = 0;
    LONG areaWidth = 0;
    LONG areaHeight = 0;
    PlayerRequests requests;
    PlayerReports reports;
    // The two threads, joined and closed by StopThreads. Window thread only.
    HANDLE playbackThread = nullptr;
    HANDLE musicThread = nullptr;
    HBITMAP backBuffer = nullptr;  // owned, 800 x 600; selected only under BackBufferLock
    char buttonsPath[kPlayerTextSize] = {};
    char musicFile[kPlayerTextSize] = {};
    // The window thread's waits (playback idle, first frame shown, both
    // threads ended) sleep on this condition; see WaitPlayer.
    std::mutex signalLock;
    std::condition_variable signal;
};

// A bitmap can be selected into one device context at a time, and both the
// window thread (painting, ShowFrameDirect, the page counter) and the
// playback thread (the end of ChangeSlide, the indicator, the page counter)
// select the back buffer. Every step that selects the back buffer into a
// memory device context holds this lock for the step's duration. Only one
// slide show runs at a time, so one lock serves. Taken before TextViewLock
// is never needed: no step holds both.
extern std::mutex BackBufferLock;

// The text view's page and area are set by the playback thread and read by
// the window thread when it paints or hit-tests; both hold this lock.
extern std::mutex TextViewLock;

// Runs draw on a memory device context holding the player's back buffer
// (under the back-buffer lock), then on its window. Either thread.
template <typename Draw>
void DrawBufferThenWindow(SlidePlayer *player, Draw draw) {
    if (player->backBuffer) {
        std::lock_guard<std::mutex> lock(BackBufferLock);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ saved = SelectObject(dc, player->backBuffer);
        draw(dc);
        SelectObject(dc, saved);
        DeleteDC(dc);
    }
    if (HDC dc = GetDC(player->window)) {
        draw(dc);
        ReleaseDC(player->window, dc);
    }
}

// The frame that the jumps and drawing take as current: currentFrame, or the
// first frame while none is. Either thread.
SlideFrame *CurrentOrFirst(const SlidePlayer *player);

// The current frame's page label and text area to the text view; marks the
// frame as shown and signals. Either thread.
void ApplyFramePage(SlidePlayer *player);

// Wakes the window thread's waits after a change of a report. Called by the
// thread that made the change, after the store.
void SignalPlayer(SlidePlayer *player);
// Blocks the window thread until ready() holds; ready() is evaluated under
// the player's signal lock after each SignalPlayer. No other lock may be
// held while waiting.
template <typename Ready>
void WaitPlayer(SlidePlayer *player, Ready ready) {
    std::unique_lock<std::mutex> lock(player->signalLock);
    player->signal.wait(lock, ready);
}
