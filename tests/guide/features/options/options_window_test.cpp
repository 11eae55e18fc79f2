// The options window's rows under the pointer: three 25-pixel bands of the
// 200 x 75 window; every other point, the captured rest of the display
// included, is no row.
#include "features/options/options_window.h"

#include <gtest/gtest.h>

namespace {

LPARAM At(int x, int y) { return MAKELPARAM(WORD(x), WORD(y)); }

TEST(OptionsRowAt, BandsOfTheWindowAndEverythingOutside) {
    struct {
        int x, y;
        LONG row;
    } const cases[] = {
        {0, 0, kOptionsMusicRow},     {199, 24, kOptionsMusicRow},  {100, 12, kOptionsMusicRow},
        {0, 25, kOptionsSpeechRow},   {199, 49, kOptionsSpeechRow}, {5, 50, kOptionsVolumeRow},
        {199, 74, kOptionsVolumeRow}, {200, 10, kOptionsNoRow},     {10, 75, kOptionsNoRow},
        {200, 75, kOptionsNoRow},     {-1, 10, kOptionsNoRow},      {10, -1, kOptionsNoRow},
        {-496, -503, kOptionsNoRow},  {800, 600, kOptionsNoRow},
    };
    for (const auto &c : cases) EXPECT_EQ(OptionsRowAt(At(c.x, c.y)), c.row) << c.x << "," << c.y;
}

// Each row's highlight lies inside its band, so lighting a row never paints
// over its neighbour.
TEST(OptionsRowAt, HighlightsLieInTheirOwnBands) {
    for (LONG row : {kOptionsMusicRow, kOptionsSpeechRow, kOptionsVolumeRow}) {
        const RECT &r = kOptionsRects[row];
        EXPECT_EQ(OptionsRowAt(At(r.left, r.top)), row);
        EXPECT_EQ(OptionsRowAt(At(r.right - 1, r.bottom - 1)), row);
    }
}

}  // namespace
