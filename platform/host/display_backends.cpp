/*
 * Looks up a display by exact name in a constant table of functions; the headless entry's do
 * nothing and succeed, so a caller runs probe, start and stop alike for both.
 */
#include "host/display_backends.h"

#include <SDL.h>

#include <iterator>

namespace plat {
namespace {

bool AlwaysThere(std::string *) { return true; }
bool NothingToStart(const SdlOptions &, std::string *, std::string *) { return true; }
void NothingToStop() {}

bool SdlHasVideo(std::string *reason) {
    // Counts the drivers built into the library, which works before SDL is started.
    if (SDL_GetNumVideoDrivers() > 0) return true;
    *reason = "this SDL library has no video driver";
    return false;
}

constexpr DisplayBackend kBackends[] = {
    {"headless", false, AlwaysThere, NothingToStart, NothingToStop},
    {"sdl", true, SdlHasVideo, StartSdlBackend, StopSdlBackend},
};

}  // namespace

const DisplayBackend *FindDisplayBackend(std::string_view name) {
    for (const DisplayBackend &b : kBackends)
        if (name == b.name) return &b;
    return nullptr;
}

}  // namespace plat
