/*
 * Decodes the PNG built into the program with libpng's simplified interface, wraps the pixels in
 * an SDL surface and gives that to the window; a missing picture or a failed step ends the call
 * quietly, leaving the window's icon as it was.
 */
#include "display/sdl/window_icon.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "display/sdl/window_icon_png.h"

namespace plat {

void SetProgramIcon(SDL_Window *window) {
    if (!window || kWindowIconPngSize == 0) return;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, kWindowIconPng, kWindowIconPngSize)) return;
    image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB words on a little-endian machine
    std::vector<uint32_t> pixels(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return;
    }
    // The surface borrows the vector's memory, so `pixels` must outlive it.
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), int(image.width), int(image.height), 32,
                                                              int(image.width) * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace plat
