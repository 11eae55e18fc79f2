// The record of a full-screen screen and the window procedure body all
// screens share: the back buffer, the buttons, the music and the back movie,
// and a teardown that waits for the screen's own dispatch to end.
#pragma once
#include <windows.h>

#include <atomic>

class ImageButton;

enum : int { kMaxScreenButtons = 20 };

struct ScreenWindow {
    HWND window = nullptr;                      // borrowed: the screen window
    ImageButton *buttons[kMaxScreenButtons]{};  // owned, in creation order
    LONG buttonCount = 0;
    char folder[256]{};               // content folder ending with a backslash
    HBITMAP backBuffer = nullptr;     // owned
    HANDLE backBufferFill = nullptr;  // owned: the thread decoding into the back buffer, if any
    char backBufferPath[512]{};       // what it decodes

    // Dispatch bookkeeping: a screen deleted by one of its own buttons goes
    // away only when its procedure has returned.
    int dispatchDepth = 0;
    bool deletePending = false;
    // Set while one of its topics builds a slide show. The parser's and the
    // loader's boxes have no owner, so the screen still gets messages under
    // them: meanwhile it only paints (no film, no music) and its buttons take
    // no mouse input, so no second show starts and Return cannot delete it.
    bool buildingShow = false;
};

// The main screen's record carries the background-music state.
struct MainScreenWindow : ScreenWindow {
    HANDLE musicThread = nullptr;
    std::atomic<BYTE> musicWanted{0};   // written by the window thread
    std::atomic<BYTE> musicPlaying{0};  // written by the music thread
    std::atomic<BYTE> musicQuit{0};     // asks the music thread to end (program end)
};

// Copies folder (bounded) into screen->folder.
void SetScreenFolder(ScreenWindow *screen, const char *folder);

// Decodes folder + pictureName for display and copies it into a new 800 x 600
// display-compatible backBuffer. When the picture cannot be decoded the back
// buffer is black; painting and the buttons also accept a null one.
void BuildBackBuffer(ScreenWindow *screen, const char *pictureName);
// The same in two steps, so that the picture decodes on a thread of its own
// while the caller loads the rest of the screen: StartBackBuffer creates the
// back buffer at once and starts filling it, WaitForBackBuffer waits until it
// is filled. Nothing may draw into the buffer or from it in between.
void StartBackBuffer(ScreenWindow *screen, const char *pictureName);
void WaitForBackBuffer(ScreenWindow *screen);

// Stores a new button at the next index of buttons (and counts it); false,
// with the button deleted, when the record is full.
bool AddScreenButton(ScreenWindow *screen, ImageButton *button);
// Sets every button's state to normal, in index order.
void ActivateScreenButtons(ScreenWindow *screen);

// The body common to all screen procedures. screen == CurrentMainScreen makes
// it the main screen (music only); any other record is a section screen
// (music and back movie).
LRESULT ScreenProc(ScreenWindow *screen, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Tears a section record down: stops the back movie, deletes the buttons and
// the back buffer, frees the record. Called from inside one of the screen's
// own buttons it takes effect once the screen's procedure returns, and no
// further button of that screen sees the message.
void DeleteScreen(ScreenWindow *screen);

// Deletes the buttons of a record that is not freed (the main screen at
// program end).
void DeleteScreenButtons(ScreenWindow *screen);
