// The layer's own test program: a frame window with children and a pop-up,
// text in the three font families, pictures, buttons that react to the mouse,
// a text box with a caret, a nested modal loop and a message box. Esc or the
// Quit button ends it. Tests drive it through its fixed layout below.
#pragma once
#include <windows.h>

#include <atomic>
#include <string>

namespace demo {

// The demo's WinMain.
int DemoMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// Layout in frame (= display) coordinates. Everything lies in the top-left
// 800 x 600, whatever the display size.
constexpr RECT kTitleRect = {20, 12, 780, 40};
constexpr RECT kFontsRect = {20, 50, 490, 200};
constexpr RECT kPictureRect = {510, 50, 780, 200};  // left half: DIB section; right half: compatible bitmap
constexpr RECT kPopupButtonRect = {20, 220, 180, 260};
constexpr RECT kMessageButtonRect = {200, 220, 360, 260};
constexpr RECT kQuitButtonRect = {380, 220, 540, 260};
constexpr RECT kTextBoxRect = {20, 300, 520, 336};
constexpr RECT kPopupRect = {450, 330, 750, 530};
constexpr RECT kPopupCloseRect = {540, 460, 660, 500};  // the pop-up's own button
constexpr RECT kStatusRect = {20, 560, 780, 584};

// Colours (COLORREF).
constexpr COLORREF kFrameColor = RGB(32, 48, 80);
constexpr COLORREF kButtonFace = RGB(208, 208, 208);
constexpr COLORREF kButtonHover = RGB(240, 220, 120);
constexpr COLORREF kButtonPressed = RGB(100, 120, 220);
constexpr COLORREF kPopupColor = RGB(255, 250, 210);
constexpr COLORREF kTextBoxColor = RGB(255, 255, 255);
// The DIB section's pixel at (x, y) of the picture, from its top-left.
constexpr COLORREF DibPixel(int x, int y) { return RGB(x * 255 / 134, y * 255 / 149, 128); }
constexpr int kDibWidth = 135, kDibHeight = 150;
constexpr COLORREF kCircleColor = RGB(200, 30, 30);  // the disc drawn in the compatible bitmap

// What the demo did, readable from any thread.
struct Status {
    std::atomic<int> buttonClicks{0};
    std::atomic<int> popupsOpened{0};
    std::atomic<int> popupsClosed{0};  // nested loops that ended
    std::atomic<bool> popupOpen{false};
    std::atomic<int> messageBoxes{0};
    std::atomic<int> lastAnswer{0};
    std::atomic<int> caretX{-1};            // client x of the text box's caret; -1 without focus
    std::atomic<int> outerLoopMessages{0};  // messages the outer loop dispatched
};
Status &CurrentStatus();
// The text box's text as UTF-8.
std::string TypedText();

}  // namespace demo
