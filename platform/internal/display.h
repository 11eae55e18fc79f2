// The one display: a framebuffer in the display's pixel format. Every window is
// a rectangle of it; backends present it, tests read it.
#pragma once
#include <pixman.h>

#include <cstdint>
#include <string>
#include <vector>

#include "internal/region.h"

namespace plat {

// Called once by the host before the program starts (default 800 x 600 x 32).
// bits: 8, 15, 16, 24 or 32. Writes into display-format surfaces at 15 or 16
// bits lose colour exactly as that hardware would.
// Thread: host thread, before the program starts.
void CreateDisplay(int width, int height, int bits);
// Thread: any thread.
int DisplayWidth();
int DisplayHeight();
int DisplayBits();
// The pixman format of the framebuffer and of compatible bitmaps.
pixman_format_code_t DisplayFormat();
// The framebuffer itself; use under WorldLock.
// Thread: any thread; use the image under the world lock.
pixman_image_t *DisplayImage();

// Bumped after every write into the framebuffer; presenters redraw on change.
// Thread: any thread.
uint64_t DisplayGeneration();
// A write into the framebuffer: anywhere in it, or within `area`.
// Thread: any thread; usually with the world lock held.
void MarkDisplayChanged();
void MarkDisplayChanged(const IntRect &area);
// What was written since the last call, as a few rectangles that cover it
// (the whole display after a write of unknown extent); empty when nothing
// was. Each call starts a new record.
// Thread: the presenter (display thread).
std::vector<IntRect> TakeDisplayDamage();

// The presenter's wake-up: called after every change a presenter shows (the
// framebuffer, the cursor, the window tree and titles, the host menu), so a
// presenter may sleep until then. `wake` must be safe to call from any
// thread; null removes it.
// Thread: the presenter, when it starts and stops.
void SetPresenterWake(void (*wake)());
// Thread: any thread.
void WakePresenter();

// The colour a pixel of the display shows, as 0x00RRGGBB (after quantisation,
// expanded to 8 bits per channel). Out of range reads give 0.
// Thread: any thread; takes the world lock.
uint32_t ReadDisplayPixel(int x, int y);
// The whole display as 0x00RRGGBB rows, top-down.
// Thread: any thread; takes the world lock.
std::vector<uint32_t> CopyDisplayRgb();
// Writes the display as a PNG file; false on failure.
// Thread: any thread; takes the world lock.
bool SaveDisplayPng(const std::string &path);
// Writes any 0x00RRGGBB top-down image as PNG.
// Thread: any thread.
bool SavePng(const std::string &path, int width, int height, const uint32_t *rgb);

}  // namespace plat
