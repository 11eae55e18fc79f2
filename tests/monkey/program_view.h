// What the monkey sees of the running guide: the window it is talking to (the
// top-most enabled top-level window), the places worth aiming at in it (child
// windows and the buttons the screens draw), the window still usable behind an
// open message box, and names for the report.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace monkey {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // display coordinates, right and bottom excluded
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool operator==(const Box &) const = default;
};

struct ProgramView {
    bool messageBox = false;
    UINT messageBoxType = 0;               // MB_ flags of the open box
    std::string topClass;                  // class of the current top-level window; empty when none shows
    Box top;                               // its rectangle, cut to the display
    std::string screen;                    // who runs the screen window: "main", "section <folder>", "slide show", ...
    std::vector<Box> targets;              // child windows and drawn buttons, inside `top`
    std::vector<std::string> windowNames;  // class of every visible window (children as "parent/child")
    // While a message box is the current window: the next enabled top-level
    // window below it, which still takes input (the box has no owner, or
    // another owner), with its own targets; empty when there is none.
    std::string behindClass;
    Box behind;
    std::vector<Box> behindTargets;
};

// The window tree as the layer keeps it; safe from any thread.
ProgramView LookAtWindows();

// Adds the screen's drawn buttons and its owner's name to a view of the
// backdrop, whether it is the current window or the one behind a message box.
// Window thread only: the records belong to it.
void LookAtScreen(ProgramView *view);

// A slide show is changing its slide: what the window shows lags its back
// buffer, so this is no point for the repaint oracle. Window thread only.
bool SlideChangeUnderWay();

}  // namespace monkey
