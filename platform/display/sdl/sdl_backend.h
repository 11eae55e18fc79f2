// The SDL backend's own interface beyond StartSdlBackend/StopSdlBackend: where
// its input goes, and what it has presented (for tests and the latency bench).
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "internal/backend.h"
#include "internal/input.h"

namespace plat {

// Where translated input goes: plat::PostInput unless replaced (tests listen
// here). An empty function restores PostInput. Called on the display thread.
void SetSdlInputSink(std::function<void(const InputEvent &)> sink);

struct SdlPresentStats {
    uint64_t frames = 0;      // frames presented since the backend started
    uint64_t generation = 0;  // display generation the last frame showed
    std::chrono::steady_clock::time_point lastPresent{};
    double refreshMs = 0;  // the monitor's refresh interval
    bool vsync = false;    // the renderer waits for the vertical blank itself
    bool fullscreen = false;
    ScaleMode mode = ScaleMode::Sharp;        // the scaling of the last frame
    double workMs = 0;                        // the last frame's upload, scaling and present, in real ms
    CursorShape cursor = CursorShape::Arrow;  // the cursor the window shows
    int outputW = 0, outputH = 0;             // the window's drawable size
    size_t uploadedPixels = 0;                // display pixels the last frame uploaded
    size_t presentedPixels = 0;               // output pixels the last frame handed to the window system
    bool windowSurface = false;               // frames go through the window's surface, not a renderer
    uint64_t wakeups = 0;                     // times the display thread woke
};
SdlPresentStats CurrentSdlPresentStats();

// Waits until a frame showing display generation `generation` or a later one
// has been presented; false on timeout (real milliseconds) or when the backend
// is not running.
bool WaitSdlPresented(uint64_t generation, int timeoutMs);

// The next frame the display thread renders, read back from the renderer as
// 0x00RRGGBB output pixels, top-down (black bars included).
bool CaptureSdlFrame(std::vector<uint32_t> *rgb, int *width, int *height, int timeoutMs);

}  // namespace plat
