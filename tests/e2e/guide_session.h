// Helpers of the end-to-end tests: the program on the generated sample disc,
// colours read back at the disc's probe points, and the MCI command log.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "internal/clock.h"
#include "probe_points.h"
#include "testing/driver.h"

namespace e2e {

inline plat::testing::DriverOptions OnDisc(int width = 800, int height = 600, int bits = 32, double speed = 10) {
    plat::testing::DriverOptions options;
    options.width = width;
    options.height = height;
    options.bits = bits;
    options.speed = speed;
    options.disc = E2E_DISC_DIR;
    return options;
}

inline uint32_t Rgb(disc::probe::Colour c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }

// Within `tolerance` per channel.
inline bool Near(uint32_t a, uint32_t b, int tolerance = disc::probe::kJpegTolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// Where the screen area starts on a display of that size.
struct Origin {
    int x, y;
};
inline Origin ScreenOrigin(int width, int height) { return Origin{(width - 800) / 2, (height - 600) / 2}; }

inline bool ShowsMainScreen(const plat::testing::Driver &app, Origin o = {0, 0}) {
    return Near(app.Pixel(o.x + disc::probe::kScreenPoint.x, o.y + disc::probe::kScreenPoint.y),
                Rgb(disc::probe::kMainScreen));
}

// MCI commands as sent, with " -> result" cut off.
inline std::vector<std::string> Commands(const plat::testing::Driver &app) {
    std::vector<std::string> out;
    for (const std::string &line : app.TraceLines("mci")) out.push_back(line.substr(0, line.find(" -> ")));
    return out;
}

inline int CountLines(const plat::testing::Driver &app, const std::string &line) {
    int n = 0;
    for (const std::string &l : app.TraceLines("mci")) n += l == line;
    return n;
}

// Index of the first command line at or after `from` equal to `command`; -1 when none.
inline int Find(const std::vector<std::string> &commands, const std::string &command, int from = 0) {
    for (int i = from; i < int(commands.size()); ++i)
        if (commands[i] == command) return i;
    return -1;
}

// Waits until the program is on its main screen after both intros.
inline bool WaitMainScreen(plat::testing::Driver &app, Origin o = {0, 0}, int timeoutMs = 60000) {
    return app.WaitUntil([&] { return ShowsMainScreen(app, o); }, timeoutMs);
}

}  // namespace e2e
