// The company presentation window: a full-screen picture of the furniture
// maker with its looping film and six pages changing every 10 seconds.
// Opened by the company button of the interior constructor.
#pragma once
#include <windows.h>

// Runs the window over parent until a click or a typed character; the film
// "Torvi" plays meanwhile and is closed at the end. The caller stops the
// main-screen music before and asks for it again after.
void ShowCompanyWindow(HWND parent);
