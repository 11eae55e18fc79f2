// Presenting backends of the display. The headless one needs no code: the
// framebuffer keeps its pixels and tests read them.
#pragma once
#include <string>

namespace plat {

struct SdlOptions {
    bool window = false;  // start in a window instead of desktop fullscreen
    int scale = 0;        // window scale factor; 0 picks the largest that fits
    bool smooth = false;  // smooth scaling instead of sharp integer scaling
};

// Opens the SDL window on a display thread of its own, which presents the
// framebuffer when it changed and turns SDL input into PostInput events.
// False, with a one-line reason in *error, when no display can be opened.
bool StartSdlBackend(const SdlOptions &options, std::string *error);
void StopSdlBackend();

}  // namespace plat
