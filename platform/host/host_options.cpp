/*
 * Turns the command line into a HostOptions value in one pass from left to right, and builds the
 * help text. The pass fills a local copy that starts with the defaults and is handed over only
 * after the last argument was accepted, so a refused line leaves *out untouched and puts its
 * reason in *error. Each argument is split into name and inline value, checked for repetition,
 * then matched in a chain of comparisons where two lambdas handle switches and options with a
 * value. The number helpers accept a text only if the whole of it is a number.
 */
#include "host/host_options.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

namespace plat {
namespace {

// from_chars stops at the first character that doesn't fit, so the comparison with end is what
// refuses "16x" or "1.5"; a number too large for int comes back in ec. For "16x" *out has already
// become 16 although the result is false, so callers must not use it after a failure.
bool ParseInt(std::string_view s, int *out) {
    if (s.empty()) return false;
    const char *end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, *out);
    return ec == std::errc() && p == end;
}

// Also accepts "inf" and "nan", which from_chars reads as numbers; a caller that needs a finite
// value has to check for it.
bool ParseDouble(std::string_view s, double *out) {
    if (s.empty()) return false;
    const char *end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, *out);
    return ec == std::errc() && p == end;
}

// "WIDTHxHEIGHTxBITS", e.g. 1024x768x16.
bool ParseDisplay(std::string_view s, HostOptions *o) {
    size_t a = s.find('x');
    if (a == std::string_view::npos) return false;
    size_t b = s.find('x', a + 1);
    if (b == std::string_view::npos) return false;
    int w = 0, h = 0, bits = 0;
    // For "1024x768x16" a is 4 and b is 8, which gives the pieces "1024", "768" and "16". A
    // further 'x' stays in the last piece, where ParseInt refuses it.
    if (!ParseInt(s.substr(0, a), &w) || !ParseInt(s.substr(a + 1, b - a - 1), &h) || !ParseInt(s.substr(b + 1), &bits))
        return false;
    // The framebuffer is one allocation; keep it to sizes a monitor could show.
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
    // Stored only after every check has passed, so a refused size changes none of the three
    // fields.
    o->width = w;
    o->height = h;
    o->bits = bits;
    return true;
}

}  // namespace

bool ParseHostOptions(int argc, const char *const *argv, HostOptions *out, std::string *error) {
    HostOptions o;
    // Each option once: a second --disc silently winning would run another
    // disc than the one the user sees first on the line.
    std::set<std::string, std::less<>> given;
    // Starts at 1 because argv[0] is the program's name. The value lambda below also moves i when
    // it takes the following argument.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view name = arg, inlineValue;
        bool hasInline = false;
        // Only the first '=' splits, so "--trace=a=b" has the value "a=b". An argument without
        // leading dashes stays whole.
        if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
            hasInline = true;
        }
        // --smooth is a short way of saying --scale-mode smooth.
        std::string_view key = name == "-h" ? "--help" : name == "--smooth" ? "--scale-mode" : name;
        // The set holds the key, not the spelling: "-h --help" counts as a repeat, and so does
        // "--smooth --scale-mode sharp", which would otherwise leave the last one in force.
        if (key.starts_with("--") && !given.insert(std::string(key)).second) {
            *error = key == "--scale-mode" ? std::string("--scale-mode (or --smooth) is given more than once")
                                           : std::string(key) + " is given more than once";
            return false;
        }
        auto flag = [&](bool *target) {
            if (hasInline) {
                *error = std::string(name) + " takes no value";
                return false;
            }
            *target = true;
            return true;
        };
        // An inline value comes first; otherwise the next argument is consumed as it stands, even
        // if it begins with dashes, and the loop doesn't see it again.
        auto value = [&](std::string_view *v) {
            if (hasInline) {
                *v = inlineValue;
            } else if (i + 1 < argc) {
                *v = argv[++i];
            } else {
                *error = std::string(name) + " needs a value";
                return false;
            }
            // Catches both "--disc=" and an empty next argument, so an empty string in the options
            // still means that the option was not given.
            if (v->empty()) {
                *error = std::string(name) + " needs a value";
                return false;
            }
            return true;
        };
        std::string_view v;
        if (name == "--help" || name == "-h") {
            // Help doesn't end the pass: a bad option after it still makes the whole line fail.
            if (!flag(&o.help)) return false;
        } else if (name == "--headless") {
            if (!flag(&o.headless)) return false;
        } else if (name == "--window") {
            if (!flag(&o.window)) return false;
        } else if (name == "--smooth") {
            // The result is thrown away; the call is there so that "--smooth=1" is refused like a
            // value on other switches.
            bool smooth = false;
            if (!flag(&smooth)) return false;
            o.scaleMode = ScaleMode::Smooth;
        } else if (name == "--scale-mode") {
            if (!value(&v)) return false;
            if (!ParseScaleMode(v, &o.scaleMode)) {
                *error = "--scale-mode wants sharp, integer or smooth (got \"" + std::string(v) + "\")";
                return false;
            }
        } else if (name == "--disc") {
            if (!value(&v)) return false;
            o.disc = v;
        } else if (name == "--display") {
            if (!value(&v)) return false;
            if (!ParseDisplay(v, &o)) {
                *error =
                    "--display wants WIDTHxHEIGHTxBITS with bits 8, 15, 16, 24 or 32 (got \"" + std::string(v) + "\")";
                return false;
            }
        } else if (name == "--scale") {
            if (!value(&v)) return false;
            // 0 is the default and means the largest scale that fits, but it can't be asked for by
            // number; leaving the option out selects it. A refused number may already be in
            // o.scale, which doesn't matter because o is dropped.
            if (!ParseInt(v, &o.scale) || o.scale < 1 || o.scale > 16) {
                *error = "--scale wants a whole number from 1 to 16 (got \"" + std::string(v) + "\")";
                return false;
            }
        } else if (name == "--speed") {
            if (!value(&v)) return false;
            // isfinite is needed for "nan": it compares false with both limits and would pass the
            // range check alone.
            if (!ParseDouble(v, &o.speed) || !std::isfinite(o.speed) || o.speed < kMinSpeed || o.speed > kMaxSpeed) {
                *error = "--speed wants a number from 0.01 to 1000 (got \"" + std::string(v) + "\")";
                return false;
            }
        } else if (name == "--screenshot") {
            if (!value(&v)) return false;
            o.screenshot = v;
        } else if (name == "--soundfont") {
            if (!value(&v)) return false;
            o.soundFont = v;
        } else if (name == "--trace") {
            if (!value(&v)) return false;
            o.trace = v;
        } else if (name == "--script") {
            if (!value(&v)) return false;
            o.script = v;
        } else if (name == "--show-message") {
            if (!value(&v)) return false;
            o.message = v;
        } else {
            *error = "unknown option \"" + std::string(arg) + "\"";
            // Plain words without dashes end here too, since no option takes them.
            return false;
        }
    }
    *out = std::move(o);
    return true;
}

// The defaults and limits in this text are written out by hand, so a change to HostOptions or to
// the checks in ParseHostOptions has to be repeated here. The program pointer must not be null, as
// a std::string is built from it.
std::string HostUsage(const char *program) {
    std::string p = program;
    return "Usage: " + p +
           " [OPTIONS]\n"
           "\n"
           "  --disc DIR              run from the content tree in DIR, or in the disc\n"
           "                          image DIR names (.iso, .bin or .cue)\n"
           "  --display WxHxBITS      size and depth of the display (default 800x600x32;\n"
           "                          bits 8, 15, 16, 24 or 32)\n"
           "  --headless              no window: the display is kept in memory only\n"
           "  --window                start in a window instead of fullscreen\n"
           "  --scale N               window scale factor, 1 to 16 (default: the largest\n"
           "                          that fits the screen)\n"
           "  --scale-mode MODE       sharp (default: fills the screen, sharp edges),\n"
           "                          integer (whole multiples only) or smooth (bilinear)\n"
           "  --smooth                the same as --scale-mode smooth\n"
           "  --speed N               run the clock N times faster, 0.01 to 1000\n"
           "  --screenshot FILE       write the display as PNG when the program ends\n"
           "  --soundfont FILE        General MIDI SoundFont for music\n"
           "  --trace FILE            log missing files, message boxes and MCI commands\n"
           "  --script FILE           drive the program from a script (see README)\n"
           "  --show-message TEXT     show TEXT in a message box and end, without the\n"
           "                          program (the launcher's way to tell why it stops)\n"
           "  --help                  show this text\n";
}

}  // namespace plat
