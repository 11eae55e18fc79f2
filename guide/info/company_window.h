// The company presentation window: a full-screen picture of the furniture
// maker with its looping film and six pages changing every 10 seconds.
// Opened by the company button of the interior constructor.
#pragma once
#include <windows.h>

#include <atomic>

#include "info/presentation_window.h"

extern std::atomic<BYTE> companyDone;
extern PresentationState CompanyState;

// Runs the window over parent until a click or a typed character; the film
// "Torvi" plays meanwhile and is closed at the end. The caller stops the
// main-screen music before and asks for it again after.
void ShowCompanyWindow(HWND parent);
LRESULT CALLBACK CompanyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
DWORD WINAPI CompanyAnimation(LPVOID windowHandle);
