// The host's command-line options. The program itself takes none: everything
// here configures the layer around it.
#pragma once
#include <string>

#include "internal/backend.h"

namespace plat {

// The clock's speed factor: slow enough to watch a transition frame by frame,
// fast enough for the tests; beyond, the program would seem frozen or its
// timers could not keep up.
constexpr double kMinSpeed = 0.01, kMaxSpeed = 1000;

struct HostOptions {
    std::string disc;  // folder to run from (the disc root); empty: stay
    int width = 800, height = 600, bits = 32;
    bool headless = false;
    bool window = false;  // SDL: start in a window instead of fullscreen
    int scale = 0;        // SDL window scale; 0 picks the largest that fits
    ScaleMode scaleMode = ScaleMode::Sharp;
    double speed = 1.0;  // platform clock factor, kMinSpeed..kMaxSpeed
    std::string screenshot;
    std::string soundFont;
    std::string trace;
    std::string script;
    std::string message;  // UTF-8: show it in a message box and end (the launcher's)
    bool help = false;
};

// Parses argv[1..]. False with a one-line message in *error for an unknown
// option, a missing value, a value out of range or an option given twice.
// Both "--opt VALUE" and "--opt=VALUE" are accepted.
bool ParseHostOptions(int argc, const char *const *argv, HostOptions *out, std::string *error);
// The --help text.
std::string HostUsage(const char *program);

}  // namespace plat
