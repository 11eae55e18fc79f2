// The ways the framebuffer reaches the user, chosen by name from one table.
#pragma once
#include <string>
#include <string_view>

#include "internal/backend.h"

namespace plat {

struct DisplayBackend {
    const char *name;
    // Whether the user sees a picture (the host menu's scaling and full
    // screen mean something, sound goes to a real device).
    bool shows;
    // Whether the backend can run on this machine; false with a one-line
    // reason.
    bool (*probe)(std::string *reason);
    // Starts presenting (see StartSdlBackend for the warning).
    bool (*start)(const SdlOptions &options, std::string *error, std::string *warning);
    void (*stop)();
};

// "headless" (the framebuffer in memory only) or "sdl"; null for another name.
const DisplayBackend *FindDisplayBackend(std::string_view name);

}  // namespace plat
