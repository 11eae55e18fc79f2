// Where the virtual display lands in the window, and the way back from window
// coordinates to display coordinates for the pointer.
#pragma once
#include "internal/backend.h"

namespace plat {

struct Letterbox {
    int x = 0, y = 0;  // top-left of the picture in output pixels
    int w = 0, h = 0;  // its size; the rest of the output is black
};

// The largest picture with the display's aspect that fits the output, centred.
// Sharp scaling uses a whole multiple of the display's size when at least 1x
// fits, so every display pixel becomes an equal square; smooth scaling fills
// as much as the aspect allows.
Letterbox ComputeLetterbox(int outW, int outH, int displayW, int displayH, bool integerScale);

// How a frame reaches the output in a scaling mode. The picture always covers
// `box`; sharp scaling that cannot land on a whole factor first enlarges the
// display by whole pixels to `stageW` x `stageH` (the smallest multiple that
// covers the box) and filters that down, so every display pixel keeps the
// same width and only its edges are blended.
struct ScalePlan {
    Letterbox box;
    int stageW = 0, stageH = 0;  // 0: the display goes to the box directly
    bool linear = false;         // the last step filters (else nearest pixel)
};
ScalePlan PlanScaling(int outW, int outH, int displayW, int displayH, ScaleMode mode);

// How the window relates to its output: window coordinates (what mouse events
// carry) can differ from output pixels on high-density screens.
struct PointerMap {
    int windowW = 0, windowH = 0;
    int outputW = 0, outputH = 0;
    Letterbox box;
    int displayW = 0, displayH = 0;
};

struct DisplayPoint {
    int x = 0, y = 0;
};

// A window position as a display position. Points on the black bars are held
// to the nearest display edge, as a real screen's pointer cannot leave it.
DisplayPoint WindowToDisplay(const PointerMap &map, int windowX, int windowY);

// The window scale for --scale 0: the largest whole factor (at least 1) at
// which the display fits the usable screen area.
int FittingScale(int usableW, int usableH, int displayW, int displayH);

}  // namespace plat
