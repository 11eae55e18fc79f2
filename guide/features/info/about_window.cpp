/*
 * Supplies the about window's fixed look, with black bars around a smaller picture and closing on
 * button release, to the shared RunPresentationWindow.
 */
#include "features/info/about_window.h"

#include "features/info/presentation_window.h"

namespace {

// Black around the 500 x 500 picture at (150, 50).
const RECT kFrame[4] = {{0, 0, 800, 50}, {0, 550, 800, 600}, {0, 50, 150, 550}, {650, 50, 800, 550}};

const PresentationLook kAboutLook{"AboutClass", &content::kAbout, POINT{150, 50}, 500, 500, kFrame, 4, true, false};

}  // namespace

void ShowAboutWindow(HWND parent) { RunPresentationWindow(kAboutLook, parent); }
