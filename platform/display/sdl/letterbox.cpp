#include "display/sdl/letterbox.h"

#include <algorithm>
#include <cstdint>

namespace plat {

Letterbox ComputeLetterbox(int outW, int outH, int displayW, int displayH, bool integerScale) {
    Letterbox box;
    if (outW <= 0 || outH <= 0 || displayW <= 0 || displayH <= 0) return box;
    if (integerScale) {
        int n = std::min(outW / displayW, outH / displayH);
        if (n >= 1) {
            box.w = displayW * n;
            box.h = displayH * n;
            box.x = (outW - box.w) / 2;
            box.y = (outH - box.h) / 2;
            return box;
        }
        // An output smaller than the display cannot take a whole factor:
        // shrink to fit like smooth scaling does.
    }
    // Compare the aspects in 64 bits: outW * displayH overflows int for large
    // outputs and displays.
    if (int64_t(outW) * displayH <= int64_t(outH) * displayW) {
        box.w = outW;
        box.h = int(int64_t(outW) * displayH / displayW);
    } else {
        box.h = outH;
        box.w = int(int64_t(outH) * displayW / displayH);
    }
    box.w = std::max(box.w, 1);
    box.h = std::max(box.h, 1);
    box.x = (outW - box.w) / 2;
    box.y = (outH - box.h) / 2;
    return box;
}

DisplayPoint WindowToDisplay(const PointerMap &map, int windowX, int windowY) {
    DisplayPoint p;
    if (map.box.w <= 0 || map.box.h <= 0 || map.displayW <= 0 || map.displayH <= 0) return p;
    // Window coordinates to output pixels (equal unless the screen is high-density).
    int64_t ox = windowX, oy = windowY;
    if (map.windowW > 0 && map.outputW > 0 && map.windowW != map.outputW) ox = ox * map.outputW / map.windowW;
    if (map.windowH > 0 && map.outputH > 0 && map.windowH != map.outputH) oy = oy * map.outputH / map.windowH;
    // Output pixels to display pixels; floor division keeps the left bar left of 0.
    int64_t rx = ox - map.box.x, ry = oy - map.box.y;
    int64_t dx = rx >= 0 ? rx * map.displayW / map.box.w : -1;
    int64_t dy = ry >= 0 ? ry * map.displayH / map.box.h : -1;
    p.x = int(std::clamp<int64_t>(dx, 0, map.displayW - 1));
    p.y = int(std::clamp<int64_t>(dy, 0, map.displayH - 1));
    return p;
}

int FittingScale(int usableW, int usableH, int displayW, int displayH) {
    if (displayW <= 0 || displayH <= 0) return 1;
    return std::max(1, std::min(usableW / displayW, usableH / displayH));
}

}  // namespace plat
