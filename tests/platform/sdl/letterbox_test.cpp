/*
 * Checks the arithmetic that fits a display into an output of another size, and the arithmetic
 * that leads a window point back to a display pixel. Most cases are rows of numbers walked in a
 * loop, with a trace label so that a failure names its row. The pointer tests build a PointerMap
 * whose box comes from ComputeLetterbox or PlanScaling and hand it to WindowToDisplay, so an error
 * in the placement shows up there as well.
 */
#include "display/sdl/letterbox.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

// The expected box is written as x, y, width, height in output pixels; integer asks for whole
// factors.
struct BoxCase {
    const char *label;
    int outW, outH, displayW, displayH;
    bool integer;
    Letterbox expected;
};

// The smaller of the two axis ratios sets the size and the space left over is halved. For
// 1700x1300 the ratios are 2.125 and about 2.17, so the factor is 2, the box 1600x1200 and each
// margin 50. Below 1x the whole-factor rule gives way: 401x300 yields 400x300, and the one spare
// column halves to x = 0.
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

// Products of these sides, such as 60000 * 50000 = 3,000,000,000, exceed a 32-bit int. The height
// is the tight side, so the box is 40000 square and the 20000 spare columns put it at x = 10000.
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
    // The box is in output pixels, so it comes from the output size; the window size only serves
    // to convert the pointer.
    map.box = ComputeLetterbox(outputW, outputH, displayW, displayH, integer);
    return map;
}

struct PointCase {
    const char *label;
    int wx, wy;
    int ex, ey;
};

// The row's label adds to a trace already open in the caller, and EXPECT lets the remaining points
// run after a mismatch.
void CheckPoints(const PointerMap &map, std::initializer_list<PointCase> cases) {
    for (const PointCase &c : cases) {
        SCOPED_TRACE(c.label);
        DisplayPoint p = WindowToDisplay(map, c.wx, c.wy);
        EXPECT_EQ(p.x, c.ex);
        EXPECT_EQ(p.y, c.ey);
    }
}

// Each display pixel is a 2x2 square and the remainder is dropped: 3 / 2 = 1 and 1599 / 2 = 799.
TEST(WindowToDisplay, SharpDoubleScale) {
    CheckPoints(MapFor(1600, 1200, 1600, 1200, 800, 600, true), {
                                                                    {"origin", 0, 0, 0, 0},
                                                                    {"second pixel of the first square", 1, 1, 0, 0},
                                                                    {"next square", 2, 3, 1, 1},
                                                                    {"centre", 800, 600, 400, 300},
                                                                    {"last pixel", 1599, 1199, 799, 599},
                                                                });
}

// Each axis is clamped on its own. In the left bar x is held at 0 while y still follows the
// pointer: 500 - 240 = 260.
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

// Offsets into the picture are divided by 1.8 and rounded down: column 241 gives 1 / 1.8 = 0.55,
// pixel 0, and column 242 gives 2 / 1.8 = 1.1, pixel 1.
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

// One window point is two output pixels, so point 799 is output pixel 1598, and 1598 / 2 is 799
// again. Without that conversion the centre would land on 200, 150.
TEST(WindowToDisplay, HighDensityOutputScalesWindowCoordinates) {
    // A window of 800x600 points drawn with 1600x1200 pixels: 2x integer scale.
    CheckPoints(MapFor(800, 600, 1600, 1200, 800, 600, true), {
                                                                  {"origin", 0, 0, 0, 0},
                                                                  {"centre", 400, 300, 400, 300},
                                                                  {"last point", 799, 599, 799, 599},
                                                              });
}

// A map with nothing filled in still has to yield a point.
TEST(WindowToDisplay, EmptyMapGivesOrigin) {
    DisplayPoint p = WindowToDisplay(PointerMap{}, 100, 100);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

// Where no whole factor fits exactly, Sharp rounds the factor up for the stage and filters the
// stage down to the box: 1080p needs 1.8, so a 2x stage of 1600x1200 shrinks to 1440x1080; 4K
// needs 3.6 and gets 4x.
TEST(PlanScaling, EachModeOnTheScreensUsersHave) {
    // A stage of 0, 0 means there is no intermediate image. linear is false where the picture is
    // an exact whole multiple, even for Smooth at 1x.
    struct Case {
        const char *label;
        int outW, outH;
        ScaleMode mode;
        Letterbox box;
        int stageW, stageH;
        bool linear;
    } cases[] = {
        // 1080p: sharp fills the height through a 2x stage; integer stays 1x.
        {"1080p sharp", 1920, 1080, ScaleMode::Sharp, {240, 0, 1440, 1080}, 1600, 1200, true},
        {"1080p integer", 1920, 1080, ScaleMode::Integer, {560, 240, 800, 600}, 0, 0, false},
        {"1080p smooth", 1920, 1080, ScaleMode::Smooth, {240, 0, 1440, 1080}, 0, 0, true},
        {"1280x1024 sharp", 1280, 1024, ScaleMode::Sharp, {0, 32, 1280, 960}, 1600, 1200, true},
        {"1280x1024 integer", 1280, 1024, ScaleMode::Integer, {240, 212, 800, 600}, 0, 0, false},
        // A whole factor fits: sharp is integer scaling, with no stage.
        {"1600x1200 sharp", 1600, 1200, ScaleMode::Sharp, {0, 0, 1600, 1200}, 0, 0, false},
        {"800x600 sharp", 800, 600, ScaleMode::Sharp, {0, 0, 800, 600}, 0, 0, false},
        {"800x600 smooth", 800, 600, ScaleMode::Smooth, {0, 0, 800, 600}, 0, 0, false},
        // 4K: 2880x2160 from a 4x stage.
        {"4K sharp", 3840, 2160, ScaleMode::Sharp, {480, 0, 2880, 2160}, 3200, 2400, true},
        // Smaller than the display: every mode filters down from the display.
        {"640x480 sharp", 640, 480, ScaleMode::Sharp, {0, 0, 640, 480}, 0, 0, true},
        {"640x480 integer", 640, 480, ScaleMode::Integer, {0, 0, 640, 480}, 0, 0, true},
        {"no output", 0, 0, ScaleMode::Sharp, {0, 0, 0, 0}, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ScalePlan plan = PlanScaling(c.outW, c.outH, 800, 600, c.mode);
        EXPECT_EQ(plan.box.x, c.box.x);
        EXPECT_EQ(plan.box.y, c.box.y);
        EXPECT_EQ(plan.box.w, c.box.w);
        EXPECT_EQ(plan.box.h, c.box.h);
        EXPECT_EQ(plan.stageW, c.stageW);
        EXPECT_EQ(plan.stageH, c.stageH);
        EXPECT_EQ(plan.linear, c.linear);
        // The stage is a whole multiple that covers the picture.
        if (plan.stageW) {
            EXPECT_EQ(plan.stageW % 800, 0);
            // Equal factors on both axes keep the stage's pixels square.
            EXPECT_EQ(plan.stageW / 800, plan.stageH / 600);
            EXPECT_GE(plan.stageW, plan.box.w);
            // One factor less must be too narrow: at 1080p, 1600 - 800 = 800 is below 1440.
            EXPECT_LT(plan.stageW - 800, plan.box.w) << "not the smallest such multiple";
        }
    }
}

TEST(WindowToDisplay, EdgesOfThePictureInEveryModeAndScreen) {
    // The first and last output pixel of the picture map to the first and last
    // display pixel, the pixels beside it to the nearest edge.
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1280, 1024}}) {
        for (ScaleMode mode : {ScaleMode::Sharp, ScaleMode::Integer, ScaleMode::Smooth}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " " << ScaleModeName(mode));
            PointerMap map;
            map.windowW = map.outputW = w;
            map.windowH = map.outputH = h;
            map.displayW = 800;
            map.displayH = 600;
            map.box = PlanScaling(w, h, 800, 600, mode).box;
            const Letterbox &b = map.box;
            // Both are inclusive, hence the - 1: a box at 240 with width 1440 ends at column 1679.
            const int right = b.x + b.w - 1, bottom = b.y + b.h - 1;
            CheckPoints(map, {
                                 {"top left", b.x, b.y, 0, 0},
                                 {"bottom right", right, bottom, 799, 599},
                                 {"top right", right, b.y, 799, 0},
                                 {"bottom left", b.x, bottom, 0, 599},
                                 {"beyond top left", b.x - 1, b.y - 1, 0, 0},
                                 {"beyond bottom right", right + 1, bottom + 1, 799, 599},
                                 {"screen corner", w - 1, h - 1, 799, 599},
                             });
            // Every display column is reached and in order: no pixel skipped.
            int last = -1, missed = 0;
            for (int x = b.x; x <= right; ++x) {
                int d = WindowToDisplay(map, x, b.y).x;
                // A column may repeat, since the picture is no smaller than the display here, or
                // advance by one; a jump or a step back counts as missed. Starting last at -1 lets
                // column 0 come first without being counted.
                if (d != last && d != last + 1) ++missed;
                last = d;
            }
            EXPECT_EQ(missed, 0);
            EXPECT_EQ(last, 799);
        }
    }
}

TEST(ScaleModeNames, RoundTrip) {
    for (ScaleMode m : {ScaleMode::Sharp, ScaleMode::Integer, ScaleMode::Smooth}) {
        ScaleMode back = ScaleMode::Sharp;
        ASSERT_TRUE(ParseScaleMode(ScaleModeName(m), &back));
        EXPECT_EQ(back, m);
    }
    // A refused name must leave the result alone. Starting from Smooth, a parser that took "Sharp"
    // for the Sharp mode would be noticed.
    ScaleMode unchanged = ScaleMode::Smooth;
    EXPECT_FALSE(ParseScaleMode("Sharp", &unchanged));
    EXPECT_FALSE(ParseScaleMode("", &unchanged));
    EXPECT_EQ(unchanged, ScaleMode::Smooth);
}

// The tighter axis decides and fractions are dropped: 2560x1400 allows 3.2 across but 2.33 down,
// so 2. The floor is 1, which 640x480 gets although 800x600 does not fit there.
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
