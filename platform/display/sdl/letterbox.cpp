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

ScalePlan PlanScaling(int outW, int outH, int displayW, int displayH, ScaleMode mode) {
    ScalePlan plan;
    plan.box = ComputeLetterbox(outW, outH, displayW, displayH, mode == ScaleMode::Integer);
    const Letterbox &box = plan.box;
    if (box.w <= 0 || box.h <= 0) return plan;
    const bool exact = box.w % displayW == 0 && box.h % displayH == 0 && box.w / displayW == box.h / displayH;
    if (mode == ScaleMode::Smooth || (mode == ScaleMode::Integer && !exact)) {
        // Integer scaling that had to shrink filters like smooth scaling.
        plan.linear = !(box.w == displayW && box.h == displayH);
        return plan;
    }
    if (exact) return plan;  // a whole factor: nearest pixel is already sharp
    const int n = std::max((box.w + displayW - 1) / displayW, (box.h + displayH - 1) / displayH);
    plan.linear = true;
    if (n > 1) {
        plan.stageW = displayW * n;
        plan.stageH = displayH * n;
    }
    return plan;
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

bool ParseScaleMode(std::string_view name, ScaleMode *out) {
    static constexpr ScaleMode kModes[] = {ScaleMode::Sharp, ScaleMode::Integer, ScaleMode::Smooth};
    for (ScaleMode m : kModes)
        if (name == ScaleModeName(m)) {
            *out = m;
            return true;
        }
    return false;
}

const char *ScaleModeName(ScaleMode mode) {
    switch (mode) {
        case ScaleMode::Integer:
            return "integer";
        case ScaleMode::Smooth:
            return "smooth";
        default:
            return "sharp";
    }
}

int FittingScale(int usableW, int usableH, int displayW, int displayH) {
    if (displayW <= 0 || displayH <= 0) return 1;
    return std::max(1, std::min(usableW / displayW, usableH / displayH));
}

}  // namespace plat
