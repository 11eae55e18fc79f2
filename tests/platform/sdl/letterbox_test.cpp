#include "display/sdl/letterbox.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

struct BoxCase {
    const char *label;
    int outW, outH, displayW, displayH;
    bool integer;
    Letterbox expected;
};

TEST(Letterbox, FitsTheDisplayKeepingItsAspect) {
    const BoxCase cases[] = {
        {"same size", 800, 600, 800, 600, true, {0, 0, 800, 600}},
        {"exact double", 1600, 1200, 800, 600, true, {0, 0, 1600, 1200}},
        {"double with margins", 1700, 1300, 800, 600, true, {50, 50, 1600, 1200}},
        {"wide screen, sharp: only 1x fits", 1920, 1080, 800, 600, true, {560, 240, 800, 600}},
        {"wide screen, smooth: bars left and right", 1920, 1080, 800, 600, false, {240, 0, 1440, 1080}},
        {"tall output, smooth: bars above and below", 600, 1000, 800, 600, false, {0, 275, 600, 450}},
        {"1024x768 display on 1280x1024, sharp", 1280, 1024, 1024, 768, true, {128, 128, 1024, 768}},
        {"1024x768 display on 1280x1024, smooth", 1280, 1024, 1024, 768, false, {0, 32, 1280, 960}},
        {"output smaller than the display shrinks even when sharp", 640, 480, 800, 600, true, {0, 0, 640, 480}},
        {"small output, odd size", 401, 300, 800, 600, true, {0, 0, 400, 300}},
        {"4K, sharp 3x", 3840, 2160, 800, 600, true, {720, 180, 2400, 1800}},
        {"no output", 0, 0, 800, 600, true, {0, 0, 0, 0}},
    };
    for (const BoxCase &c : cases) {
        SCOPED_TRACE(c.label);
        Letterbox box = ComputeLetterbox(c.outW, c.outH, c.displayW, c.displayH, c.integer);
        EXPECT_EQ(box.x, c.expected.x);
        EXPECT_EQ(box.y, c.expected.y);
        EXPECT_EQ(box.w, c.expected.w);
        EXPECT_EQ(box.h, c.expected.h);
    }
}

TEST(Letterbox, HugeSizesDoNotOverflow) {
    Letterbox box = ComputeLetterbox(60000, 40000, 50000, 50000, false);
    EXPECT_EQ(box.w, 40000);
    EXPECT_EQ(box.h, 40000);
    EXPECT_EQ(box.x, 10000);
}

PointerMap MapFor(int windowW, int windowH, int outputW, int outputH, int displayW, int displayH, bool integer) {
    PointerMap map;
    map.windowW = windowW;
    map.windowH = windowH;
    map.outputW = outputW;
    map.outputH = outputH;
    map.displayW = displayW;
    map.displayH = displayH;
    map.box = ComputeLetterbox(outputW, outputH, displayW, displayH, integer);
    return map;
}

struct PointCase {
    const char *label;
    int wx, wy;
    int ex, ey;
};

void CheckPoints(const PointerMap &map, std::initializer_list<PointCase> cases) {
    for (const PointCase &c : cases) {
        SCOPED_TRACE(c.label);
        DisplayPoint p = WindowToDisplay(map, c.wx, c.wy);
        EXPECT_EQ(p.x, c.ex);
        EXPECT_EQ(p.y, c.ey);
    }
}

TEST(WindowToDisplay, SharpDoubleScale) {
    CheckPoints(MapFor(1600, 1200, 1600, 1200, 800, 600, true), {
                                                                    {"origin", 0, 0, 0, 0},
                                                                    {"second pixel of the first square", 1, 1, 0, 0},
                                                                    {"next square", 2, 3, 1, 1},
                                                                    {"centre", 800, 600, 400, 300},
                                                                    {"last pixel", 1599, 1199, 799, 599},
                                                                });
}

TEST(WindowToDisplay, LetterboxedFullscreenHoldsBarsToTheEdges) {
    // 800x600 at 1x in the middle of 1920x1080: the picture starts at (560, 240).
    CheckPoints(MapFor(1920, 1080, 1920, 1080, 800, 600, true),
                {
                    {"picture origin", 560, 240, 0, 0},
                    {"picture centre", 960, 540, 400, 300},
                    {"picture corner", 1359, 839, 799, 599},
                    {"left bar", 100, 500, 0, 260},
                    {"just left and above", 559, 239, 0, 0},
                    {"bottom right of the screen", 1919, 1079, 799, 599},
                    {"off the window (negative)", -5, -5, 0, 0},
                });
}

TEST(WindowToDisplay, SmoothScaleUsesTheFractionalFactor) {
    // 800x600 stretched to 1440x1080 at x 240: 1.8 output pixels a display pixel.
    CheckPoints(MapFor(1920, 1080, 1920, 1080, 800, 600, false), {
                                                                     {"picture origin", 240, 0, 0, 0},
                                                                     {"centre", 960, 540, 400, 300},
                                                                     {"inside the first pixel", 241, 1, 0, 0},
                                                                     {"second pixel", 242, 2, 1, 1},
                                                                     {"last pixel", 1679, 1079, 799, 599},
                                                                     {"right bar", 1800, 10, 799, 5},
                                                                 });
}

TEST(WindowToDisplay, HighDensityOutputScalesWindowCoordinates) {
    // A window of 800x600 points drawn with 1600x1200 pixels: 2x integer scale.
    CheckPoints(MapFor(800, 600, 1600, 1200, 800, 600, true), {
                                                                  {"origin", 0, 0, 0, 0},
                                                                  {"centre", 400, 300, 400, 300},
                                                                  {"last point", 799, 599, 799, 599},
                                                              });
}

TEST(WindowToDisplay, EmptyMapGivesOrigin) {
    DisplayPoint p = WindowToDisplay(PointerMap{}, 100, 100);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

TEST(FittingScale, LargestWholeFactorAtLeastOne) {
    struct Case {
        int usableW, usableH, displayW, displayH, expected;
    } cases[] = {
        {1920, 1040, 800, 600, 1}, {1600, 1200, 800, 600, 2}, {2560, 1400, 800, 600, 2},
        {3840, 2100, 800, 600, 3}, {640, 480, 800, 600, 1},   {1024, 768, 320, 240, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.usableW << "x" << c.usableH);
        EXPECT_EQ(FittingScale(c.usableW, c.usableH, c.displayW, c.displayH), c.expected);
    }
}

}  // namespace
}  // namespace plat
