// The two films at start-up (alias "Intro"): each plays in the screen window
// on a thread of its own while the window takes a key or a click as the wish
// to skip it.
#pragma once
#include <windows.h>

#include <atomic>

extern const char *IntroPath;
extern std::atomic<BYTE> IntroRunning;      // written by the intro thread
extern std::atomic<BYTE> IntroKeepPolling;  // cleared by a key or click, never set again
extern HANDLE IntroThread;

// Plays one intro movie in the window to its end (plus a two-second pause on
// its last frame), then restores the window's procedure and posts WM_PAINT.
// False when the program was asked to end meanwhile: the WM_QUIT is posted
// again for the main loop.
bool PlayIntro(HWND window, const char *path);
LRESULT CALLBACK IntroProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
DWORD WINAPI IntroThreadMain(LPVOID window);
