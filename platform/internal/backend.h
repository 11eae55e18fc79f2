// Presenting backends of the display. The headless one needs no code: the
// framebuffer keeps its pixels and tests read them.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// How the display's picture is scaled to the window or screen:
//   Sharp   fills as much as the aspect allows; whole-pixel enlargement, then
//           a filtered step down to the size that fits (the default)
//   Integer whole multiples only (black margins where no multiple fills)
//   Smooth  bilinear filtering straight to the size that fits
enum class ScaleMode { Sharp, Integer, Smooth };
// "sharp", "integer", "smooth"; false for another name.
// Thread: any thread.
bool ParseScaleMode(std::string_view name, ScaleMode *out);
const char *ScaleModeName(ScaleMode mode);

struct SdlOptions {
    bool window = false;  // start in a window instead of desktop fullscreen
    int scale = 0;        // window scale factor; 0 picks the largest that fits
    ScaleMode mode = ScaleMode::Sharp;
    // Draw through a renderer even where the window's own surface would do
    // (the way for windows without a usable surface; benchmarks compare).
    bool renderer = false;
};

// Opens the SDL window on a display thread of its own, which presents the
// framebuffer when it changed and turns SDL input into PostInput events.
// False, with a one-line reason in *error, when no display can be opened.
// Started, it may leave one line in *warning (a window scale that does not
// fit the screen and was lowered).
// Thread: host thread, before the program starts.
bool StartSdlBackend(const SdlOptions &options, std::string *error, std::string *warning = nullptr);
void StopSdlBackend();

// The live picture settings; no-ops while the backend is not running.
// Thread: any thread (the host menu); the display thread applies it.
void SetSdlScaleMode(ScaleMode mode);
ScaleMode SdlScaleMode();
void SetSdlFullscreen(bool fullscreen);
bool SdlFullscreen();

}  // namespace plat
